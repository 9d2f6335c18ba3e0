// Instruction and branch counts of every pass, from callgrind: repeatable on
// a busy machine, where times are not.
#pragma once

#include "bench/passes.h"

#include <map>
#include <string>
#include <vector>

namespace prz::bench {

constexpr int CountRuns = 10;  // runs of each pass counted together

struct Counts {
    double instructions = 0, branches = 0, mispredicted = 0;  // per run
};

struct PassCounts {
    Counts total;
    std::vector<std::pair<std::string, Counts>> byFunction;  // each function's own, most instructions first
};

// Under valgrind --tool=callgrind --collect-atstart=no: CountRuns runs of
// each pass with collection on, then a dump named after the pass.
void countUnderCallgrind(const std::vector<Pass>& passes);

// The dumps in `dir` by pass name.
std::map<std::string, PassCounts> readCallgrindDumps(const std::string& dir);

}  // namespace prz::bench
