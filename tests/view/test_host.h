// The browser's side of a view test: a service table whose allocator counts
// its calls, can refuse the Nth one and knows every block still held, and
// instances made and destroyed the way a browser does it.
#pragma once

#include "host/npapi.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace testhost {

// Points hostFuncs at the test table and forgets earlier counts.
void install();
// The Nth allocation from now (1 for the next) returns null; 0 refuses none.
void failAllocation(int nth);
int allocationCalls();
std::size_t liveBlocks();
bool isLive(const void* block);
// Releases what the browser keeps after NPP_Destroy.
void releaseSaved(NPSavedData* saved);

using Params = std::vector<std::pair<std::string, std::string>>;

// NPP_New with an embed tag's attributes.
NPError create(NPP_t& instance, const Params& params = {}, NPSavedData* saved = nullptr);

}  // namespace testhost
