#include "bench/callgrind_counts.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace prz::bench {
namespace {

// Ir, Bc, Bcm, Bi and Bim in the order the dump's "events:" line names them.
Counts countsOf(const std::vector<std::string>& events, std::istringstream& values)
{
    std::map<std::string, double> byEvent;
    for (const std::string& event : events) values >> byEvent[event];
    return {byEvent["Ir"] / CountRuns, (byEvent["Bc"] + byEvent["Bi"]) / CountRuns,
            (byEvent["Bcm"] + byEvent["Bim"]) / CountRuns};
}

void add(Counts& to, const Counts& c)
{
    to.instructions += c.instructions;
    to.branches += c.branches;
    to.mispredicted += c.mispredicted;
}

// One dump: its pass, its totals and each function's own costs. A cost line
// right after "calls=" is what a call cost, counted with the callee.
void readDump(const std::filesystem::path& file, std::map<std::string, PassCounts>& byPass)
{
    const std::string trigger = "desc: Trigger: Client Request: ";
    std::ifstream in(file);
    std::string line, pass, function;
    std::vector<std::string> events;
    std::map<std::string, std::string> names;  // "(12)" -> the name it stood for first
    std::map<std::string, Counts> own;
    PassCounts counts;
    bool callCost = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (line.rfind(trigger, 0) == 0) {
            pass = line.substr(trigger.size());
        } else if (key == "events:") {
            for (std::string e; fields >> e;) events.push_back(e);
        } else if (key == "totals:" || key == "summary:") {
            counts.total = countsOf(events, fields);
        } else if (line.rfind("fn=", 0) == 0 || line.rfind("cfn=", 0) == 0) {
            // Names are compressed: "(12) name" the first time, "(12)" after, callers and callees alike.
            const size_t open = line.find('('), close = line.find(')');
            const std::string id = line.substr(open, close - open + 1);
            if (close + 1 < line.size()) names[id] = line.substr(close + 2);
            if (line[0] == 'f') function = names[id];
        } else if (line.rfind("calls=", 0) == 0) {
            callCost = true;
        } else if (!line.empty() &&
                   (std::isdigit((unsigned char)line[0]) || line[0] == '+' || line[0] == '-' || line[0] == '*')) {
            if (!callCost) add(own[function], countsOf(events, fields));
            callCost = false;
        }
    }
    if (pass.empty()) return;
    counts.byFunction.assign(own.begin(), own.end());
    std::sort(counts.byFunction.begin(), counts.byFunction.end(),
              [](const auto& a, const auto& b) { return a.second.instructions > b.second.instructions; });
    byPass[pass] = counts;
}

}  // namespace

void countUnderCallgrind(const std::vector<Pass>& passes)
{
    for (const Pass& pass : passes) {
        benchmark::DoNotOptimize(pass.run());  // warm caches and lazy set-up outside the counts
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < CountRuns; ++i) benchmark::DoNotOptimize(pass.run());
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(pass.name);
    }
}

std::map<std::string, PassCounts> readCallgrindDumps(const std::string& dir)
{
    std::map<std::string, PassCounts> byPass;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("callgrind.out.", 0) == 0) readDump(entry.path(), byPass);
    return byPass;
}

}  // namespace prz::bench
