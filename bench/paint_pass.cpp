// paintPage over a document with the recording fake in its counting-only
// mode: what a WM_PAINT of an instance costs, less Windows' own drawing.
// Before it is timed, a recorded paint is held against the plain layout, and
// a counted paint must allocate nothing.
#include "bench/allocation_count.h"
#include "bench/passes.h"

#include "npapi/host_services.h"
#include "standin/counting_allocator.h"
#include "tests/fake_win32/fake_win32.h"
#include "tests/support/plain_layout.h"
#include "view/painter.h"

#include <cstring>
#include <memory>

namespace prz::bench {
namespace {

// A window of 600 by 400 pixels; fonts of about the sizes of "pcsize" 24,
// with widths that differ from code to code.
constexpr uint32_t WindowWidth = 600, WindowHeight = 400;
constexpr LONG LineHeight = 30;
const char* const persianFace = "Kavandi";
const char* const latinFace = "Arial";
int persianWidth(int code)
{
    return 6 + code * 7 % 9;
}
int latinWidth(int code)
{
    return 5 + code % 8;
}

struct PaintSetup {
    std::vector<unsigned char> text;
    NPWindow record;
    ViewInstance instance;
    HDC dc;
};

NPNetscapeFuncs host;

// The fake's fonts, set once for all passes.
void setUpFonts()
{
    static bool done = false;
    if (done) return;
    done = true;
    fake::reset();
    for (int code = 0; code < 256; ++code) {
        fake::setCharWidth(persianFace, (unsigned char)code, persianWidth(code));
        fake::setCharWidth(latinFace, (unsigned char)code, latinWidth(code));
    }
    fake::setTextMetrics(persianFace, LineHeight, 2);
    host = standin::hostTable();
    hostFuncs = &host;
}

// An instance showing the document, with room for its layout.
std::shared_ptr<PaintSetup> setUp(const std::string& document)
{
    setUpFonts();
    auto s = std::make_shared<PaintSetup>();
    s->text.assign(TextBufferSize, 0);
    std::memcpy(s->text.data(), document.data(), document.size());
    s->record = NPWindow{};
    s->record.width = WindowWidth;
    s->record.height = WindowHeight;
    s->instance = ViewInstance{};
    s->instance.window = &s->record;
    s->instance.text = s->text.data();
    s->instance.textLength = int32_t(document.size());
    s->instance.persianFont = prz::createPageFont(-24, persianFace);
    s->instance.latinFont = prz::createPageFont(-20, latinFace);
    s->instance.scrollBar = fake::createWindow("scrollbar");
    s->dc = fake::createDC("screen");
    prepareLayout(&s->instance);
    fake::setRecording(false);
    return s;
}

// One recorded paint against the plain layout, then one counted paint
// that must not allocate.
std::string check(PaintSetup& s, const char* name)
{
    int persianWidths[256], latinWidths[256];
    for (int code = 0; code < 256; ++code) {
        persianWidths[code] = persianWidth(code);
        latinWidths[code] = latinWidth(code);
    }
    const plain::Layout expected = plain::layOut({s.text.data(), WindowWidth, WindowHeight, s.instance.scrollOffset,
                                                  persianWidths, latinWidths, LineHeight + 2});

    fake::setRecording(true);
    fake::clearCalls();
    paintPage(&s.instance, s.dc);
    const std::vector<fake::TextOut>& drawn = fake::textOuts();
    const std::string what = name;
    if (drawn.size() != expected.drawn.size()) return what + " drew a different number of words";
    for (size_t i = 0; i < drawn.size(); ++i) {
        const plain::DrawnWord& e = expected.drawn[i];
        const HGDIOBJ font = e.latinFont ? s.instance.latinFont : s.instance.persianFont;
        if (drawn[i].x != e.x || drawn[i].y != e.y || drawn[i].text != e.bytes || drawn[i].font != font)
            return what + " drew word " + std::to_string(i) + " differently";
    }
    if (s.instance.documentHeight != expected.documentHeight) return what + " ended the layout elsewhere";

    fake::setRecording(false);
    const long before = allocationCount();
    paintPage(&s.instance, s.dc);
    if (allocationCount() != before) return what + " allocated";
    return "";
}

// A first paint: the layout made anew (and kept), the window's lines drawn.
Pass firstPaintPass(const char* name, const std::string& document)
{
    std::shared_ptr<PaintSetup> s = setUp(document);
    auto run = [s] {
        s->instance.layout->lineCount = -1;  // as a new document leaves it
        paintPage(&s->instance, s->dc);
        return int64_t(s->instance.documentHeight);
    };
    return {name, run, [s, name] {
                s->instance.layout->lineCount = -1;
                return check(*s, name);
            }};
}

}  // namespace

Pass paintPass(const std::string& document)
{
    return firstPaintPass("paintPage", document);
}

Pass densePaintPass(const std::string& document)
{
    return firstPaintPass("paintPage.dense", document);
}

Pass laidOutPaintPass(const std::string& document)
{
    std::shared_ptr<PaintSetup> s = setUp(document);
    paintPage(&s->instance, s->dc);  // the first paint lays the page out
    s->instance.scrollOffset = s->instance.documentHeight / 2;
    return {"paintPage.laidOut",
            [s] {
                paintPage(&s->instance, s->dc);
                return int64_t(s->instance.documentHeight);
            },
            [s] { return check(*s, "the laid-out paint"); }};
}

}  // namespace prz::bench
