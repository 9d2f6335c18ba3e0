// The browser's side of a view test: the counting allocator's host table
// installed as the plug-in's, and instances made the way a browser makes them.
#pragma once

#include "npapi/npapi.h"
#include "standin/counting_allocator.h"

#include <string>
#include <utility>
#include <vector>

namespace testhost {

// Points hostFuncs at the counting allocator's table and releases the blocks
// of earlier cases.
void install();

using Params = std::vector<std::pair<std::string, std::string>>;

// NPP_New with an embed tag's attributes.
NPError create(NPP_t& instance, const Params& params = {}, NPSavedData* saved = nullptr);

}  // namespace testhost
