// The GDI calls of one paint, counted by przhost's benchmark mode in the
// real DLL: two width queries, one metrics query, TextOutA for the words of
// the lines that lie in the window and for no other, and no font selection
// beyond the measuring, one per drawn word and the one that puts the
// device context's font back. Times are the benchmark's business, not this.
#include "engine/engine.h"
#include "engine/page_layout.h"
#include "standin/benchmark.h"
#include "standin/benchmark_document.h"
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <string>

namespace {

int wordsIn(const std::string& document)
{
    const auto* text = reinterpret_cast<const unsigned char*>(document.c_str());
    unsigned char word[prz::MaxWordLength + 1];
    int16_t length = 0;
    int32_t readPos = 0;
    int words = 0;
    for (; text[readPos]; ++words) prz::nextWord(word, length, text, readPos);
    return words;
}

void callsPerPaint()
{
    const std::string document = standin::benchmarkDocument();
    const std::string path = harness::writeTempFile("prz-paint-calls.prz", document);
    const int words = wordsIn(document);
    const int step = harness::lineStep("Kavandi", 24);  // an instance without parameters
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    const struct {
        int width, height;
    } windows[] = {{800, 600}, {400, 150}, {250, 700}};
    HWND frame = standin::createFrame("paint calls", 800, 700);
    for (const auto& w : windows) {
        const std::string at = std::to_string(w.width) + " x " + std::to_string(w.height) + ": ";
        const standin::Benchmark b = standin::runBenchmark(plugin, frame, path, w.width, w.height, 3);
        if (!CHECK_EQ(std::string(), b.error, at + "benchmark ran")) continue;
        const standin::PaintCalls& c = b.calls;
        CHECK(b.steady, at + "every paint makes the same calls");
        CHECK_EQ(2, c.charWidths, at + "GetCharWidthA: one table per font");
        CHECK_EQ(2, c.textMetrics, at + "GetTextMetricsA: one per font");
        CHECK_EQ(0, c.drawnOutside, at + "TextOutA outside the window");
        CHECK_EQ((w.height - prz::FirstLineY) / step + 1, c.linesDrawn,
                 at + "lines drawn: every line top in the window");
        CHECK(c.textOuts < words, at + "TextOutA for the visible words only: " + std::to_string(c.textOuts) + " of " +
                                      std::to_string(words));
        CHECK(c.selects >= 4 && c.selects <= 4 + c.textOuts, at + "SelectObject: " + std::to_string(c.selects) +
                                                                 " for " + std::to_string(c.textOuts) + " words drawn");
    }
    standin::destroyFrame(frame);
    harness::stopPlugin(plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv, {{"GDI calls per paint", callsPerPaint}});
}
