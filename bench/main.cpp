// The benchmark: every figure in one run, so that the ratios hold, ending
// with a table of each figure against the floor, FriBidi and HarfBuzz.
//
//   prz-bench [--callgrind-dir=DIR] [Google Benchmark options]
//       checks our passes against the plain code, times every pass and
//       prints the table; with the dumps of a counting run in DIR, the table
//       also holds instructions, branches and mispredictions, and where
//       paintPage's go
//   prz-bench --counts
//       the counting run (see callgrind_counts.h)
#include "bench/allocation_count.h"
#include "bench/callgrind_counts.h"
#include "bench/passes.h"
#include "standin/benchmark_document.h"

#include "engine/engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace prz::bench;
using namespace standin;

constexpr int Repetitions = 10;
// The file must be readable in every mode, the counting run included: main builds all passes
// first, and harfbuzzPass ends the program without it.
const char* const persianFontFile = "/usr/share/fonts/truetype/farsiweb/nazli.ttf";

// The targets for a whole paint of the document (a first paint, also of the
// densest document), and for a paint of a page laid out already.
constexpr double MostTimesFloor = 10;
constexpr double LeastTimesFasterThanFribidi = 15;
constexpr double LaidOutMostTimesFloor = 1;

// The order here is also the order of the checks, of the counting run and of the table's rows. The
// table looks passes up by name, so a name changed in a pass must be changed in printTable too.
std::vector<Pass> makePasses(const std::string& document)
{
    const std::vector<std::u32string> lines = unicodeLines(document);
    return {floorPass(document),
            tokenizeShapePass(document),
            paintPass(document),
            laidOutPaintPass(document),
            densePaintPass(denseDocument()),
            fribidiPass(lines),
            harfbuzzPass(lines, persianFontFile)};
}

// Counts whatever nextWord returns, of any class, so the per-word figures are per token and not
// per Persian word.
int wordCount(const std::string& document)
{
    const auto* text = reinterpret_cast<const unsigned char*>(document.c_str());
    unsigned char word[prz::MaxWordLength + 1];
    int words = 0;
    for (int32_t readPos = 0; text[readPos] != 0; ++words) {
        int16_t length;
        prz::nextWord(word, length, text, readPos);
    }
    return words;
}

// Keeps the best time of one run of every pass, over all its repetitions (on
// a busy machine the other runs only add what other work took), while the
// console shows the runs.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    // Both maps are keyed by pass name, filled while the benchmarks run and read by printTable
    // afterwards.
    std::map<std::string, double> seconds;
    std::map<std::string, double> allocations;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Only the "min" statistic registered in main is taken. It is computed over the
            // repetitions for each counter as well, so bests of 210, 205 and 208 us arrive as 205
            // and are stored as 0.000205 seconds.
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "min") continue;
            const std::string name = run.run_name.function_name;
            seconds[name] = run.counters.at("best_us").value / 1e6;
            allocations[name] = run.counters.at("allocs").value;
        }
    }
};

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

void printWhereTheTimeGoes(const PassCounts& paint, int words)
{
    std::printf("\npaintPage per paint, by function (own counts; per word: %d words)\n", words);
    std::printf("  %-52s %12s %6s %11s %6s\n", "function", "instructions", "/word", "mispredicts", "/word");
    for (const auto& [function, c] : paint.byFunction) {
        // The functions come sorted by instructions, so the first one below a hundredth of the
        // total ends the list: with 500000 instructions per paint, nothing under 5000 is shown.
        if (c.instructions < paint.total.instructions / 100) break;
        std::printf("  %-52.52s %12.0f %6.1f %11.0f %6.2f\n", function.c_str(), c.instructions, c.instructions / words,
                    c.mispredicted, c.mispredicted / words);
    }
}

void printTable(const std::vector<Pass>& passes, const FigureReporter& figures,
                const std::map<std::string, PassCounts>& counts, int words)
{
    const auto& t = figures.seconds;
    // Every pass must have been timed before this point, since at() throws for a name that is
    // missing.
    const double floor = t.at("floor"), fribidi = t.at("FriBidi"), harfbuzz = t.at("HarfBuzz");
    // The floor's dump decides whether the counted columns appear, because each row's instruction
    // ratio divides by the floor's total.
    const bool counted = counts.count("floor") != 0;
    if (counts.count("paintPage")) printWhereTheTimeGoes(counts.at("paintPage"), words);

    std::printf("\n%zu document bytes, %d words; times are the best single run of each\n", DocumentBytes, words);
    std::printf("%-18s %10s %8s %7s %8s %8s %9s", "figure", "time", "MB/s", "allocs", "x floor", "FriBidi/",
                "HarfBuzz/");
    if (counted) std::printf(" %12s %8s %11s %7s", "instructions", "x floor", "mispredicts", "/word");
    std::printf("\n");
    for (const Pass& pass : passes) {
        const double s = t.at(pass.name);
        // With a floor of 20 us, a pass of 100 us and FriBidi at 2000 us, the row shows 5.0 under
        // "x floor" and 20.0 under "FriBidi/". The first is better when small, the other two when
        // large.
        std::printf("%-18s %7.1f us %8.1f %7.0f %8.1f %8.1f %9.1f", pass.name, s * 1e6, DocumentBytes / s / 1e6,
                    figures.allocations.at(pass.name), ratio(s, floor), ratio(fribidi, s), ratio(harfbuzz, s));
        // A pass without a dump of its own keeps its timing columns and leaves the counted ones
        // off.
        if (counted && counts.count(pass.name)) {
            const Counts& c = counts.at(pass.name).total;
            std::printf(" %12.0f %8.1f %11.0f %7.2f", c.instructions,
                        ratio(c.instructions, counts.at("floor").total.instructions), c.mispredicted,
                        c.mispredicted / words);
        }
        std::printf("\n");
    }
    std::printf("x floor: time over the floor's; FriBidi/, HarfBuzz/: their time over this one's\n");

    const double paint = t.at("paintPage");
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    // The verdicts compare the unrounded times, not the printed ratios: a paint at 10.04 times the
    // floor prints as 10.0x and still counts as missed.
    std::printf("targets for paintPage: within %.0fx the floor: %.1fx, %s; %.0fx faster than FriBidi: %.1fx, %s; "
                "no allocation: %.0f, %s\n",
                MostTimesFloor, ratio(paint, floor), verdict(paint <= MostTimesFloor * floor),
                LeastTimesFasterThanFribidi, ratio(fribidi, paint),
                verdict(fribidi >= LeastTimesFasterThanFribidi * paint), figures.allocations.at("paintPage"),
                verdict(figures.allocations.at("paintPage") == 0));
    const double dense = t.at("paintPage.dense"), laidOut = t.at("paintPage.laidOut");
    std::printf("first paint of the densest document (%d words): %.2fx floor, within %.0fx: %s\n",
                wordCount(denseDocument()), ratio(dense, floor), MostTimesFloor,
                verdict(dense <= MostTimesFloor * floor));
    // Unlike the other limits this one is strict, so a laid-out paint exactly as slow as the floor
    // misses it.
    std::printf("laid-out paint: %.2fx floor (target below %.0fx: %s)\n", ratio(laidOut, floor), LaidOutMostTimesFloor,
                verdict(laidOut < LaidOutMostTimesFloor * floor));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string document = benchmarkDocument();
    // Must outlive the benchmark run and stay unchanged, since the registered functions hold
    // references to its elements.
    const std::vector<Pass> passes = makePasses(document);

    // Repetitions of all passes interleaved, so that a busy spell of the
    // machine does not fall on one figure alone.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::string callgrindDir;
    // The program name stays first, where Initialize expects it, and the interleaving flag comes
    // ahead of the options from the command line.
    std::vector<char*> args = {argv[0], interleave};
    for (int i = 1; i < argc; ++i) {
        // The counting run starts as soon as this option is met, so it does no checks or timing
        // and ignores whatever follows.
        if (std::strcmp(argv[i], "--counts") == 0) {
            countUnderCallgrind(passes);
            return 0;
        }
        // 16 is the length of "--callgrind-dir=", so the rest of the argument is the directory.
        // The option is kept out of args because the library would report it as unrecognized.
        if (std::strncmp(argv[i], "--callgrind-dir=", 16) == 0)
            callgrindDir = argv[i] + 16;
        else
            args.push_back(argv[i]);
    }
    int benchArgc = int(args.size());
    benchmark::Initialize(&benchArgc, args.data());
    // Initialize has removed the options it knows and lowered benchArgc; anything left besides the
    // program name ends the run.
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data())) return 2;

    // An empty string from a check means agreement. The first fault stops the program before any
    // timing, so no figures are printed for a pass whose output differs.
    for (const Pass& pass : passes) {
        if (!pass.check) continue;
        const std::string fault = pass.check();
        if (!fault.empty()) {
            std::fprintf(stderr, "%s: %s\n", pass.name, fault.c_str());
            return 1;
        }
        std::printf("%s: same output as the plain code\n", pass.name);
    }

    for (const Pass& pass : passes) {
        benchmark::RegisterBenchmark(
            pass.name,
            [&pass](benchmark::State& state) {
                // The counter covers the whole timing loop, and kAvgIterations divides the
                // difference by the iterations: 2000 allocations in 1000 runs show as 2.
                const long before = allocationCount();
                double best = 1e9;
                for (auto _ : state) {
                    // Each run is timed by itself because the library reports an average over the
                    // iterations, which cannot show the fastest single run. The starting 1e9
                    // seconds gives way to the first run's time.
                    const auto start = std::chrono::steady_clock::now();
                    benchmark::DoNotOptimize(pass.run());
                    best =
                        std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                }
                state.counters["allocs"] =
                    benchmark::Counter(double(allocationCount() - before), benchmark::Counter::kAvgIterations);
                // Stored in microseconds for the console; ReportRuns divides by 1e6 to get seconds
                // back.
                state.counters["best_us"] = best * 1e6;
                state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DocumentBytes));
            })
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2)
            ->Repetitions(Repetitions)
            ->ComputeStatistics("min",
                                [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
            ->ReportAggregatesOnly(true);
    }
    FigureReporter figures(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&figures);
    // Without a directory the map is empty, and the table then holds times and allocations only.
    const std::map<std::string, PassCounts> counts =
        callgrindDir.empty() ? std::map<std::string, PassCounts>{} : readCallgrindDumps(callgrindDir);
    printTable(passes, figures, counts, wordCount(document));
    return 0;
}
