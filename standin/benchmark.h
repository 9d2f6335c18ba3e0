// przhost's benchmark mode: one full-page instance in a real window, painted
// over and over as a browser has it repainted (InvalidateRect, UpdateWindow).
// It times each paint and counts the GDI calls the plug-in makes in it, by
// routing the DLL's imports of those calls through counting stand-ins.
#pragma once

#include "standin/browser.h"

#include <string>

namespace standin {

// The plug-in's GDI calls in one paint.
struct PaintCalls {
    int charWidths = 0;    // GetCharWidthA
    int textMetrics = 0;   // GetTextMetricsA
    int textOuts = 0;      // TextOutA
    int selects = 0;       // SelectObject
    int linesDrawn = 0;    // distinct y of the TextOutA calls in the Persian font: the lines' tops
    int drawnOutside = 0;  // of those, the ones whose y lies outside the window (0 to its height)
};

// The slot of `module`'s import address table through which it calls
// `function` of `dll`; null if it does not import it by name.
void** importSlot(HMODULE module, const char* dll, const char* function);
// Stores `value` in a slot of a read-only table; what it held.
void* exchange(void** slot, void* value);

struct Benchmark {
    std::string error;    // empty when it ran
    int paints = 0;       // timed paints
    double medianMs = 0;  // per paint
    double fastestMs = 0;
    double slowestMs = 0;
    double medianInCallsMs = 0;  // of a paint, inside the counted calls
    PaintCalls calls;            // of the first timed paint
    bool steady = false;         // every timed paint made the same calls
};

// Loads the document at `path` (a Windows path) into one instance of the
// started plug-in in a window of width × height at the top left of `frame`
// (createFrame), then times `paints` paints after a few untimed ones. The
// window goes afterwards, the frame stays.
Benchmark runBenchmark(Plugin& plugin, HWND frame, const std::string& path, int width, int height, int paints);

// przhost --bench: starts the plug-in at `pluginPath`, runs the benchmark on
// `document` (empty: the 31999-byte document of the native benchmarks,
// standin/benchmark_document.h) and prints the figures; przhost's exit status.
int benchmarkMain(const std::string& pluginPath, const std::string& document, int width, int height, int paints);

}  // namespace standin
