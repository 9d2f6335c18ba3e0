// NPP_Print: full-page printing is left to the browser; embedded printing
// draws the grey frame with a pen of its own and gives the old pen back.
#include "tests/view/view_fixture.h"

#include <cstddef>
#include <cstring>

namespace {

enum class Layout {
    Drawable,  // NPWindow with `type` 2, as browsers pass it for printing
    Window,    // `type` 1
    Unset,     // `type` left 0 by the browser
    Older,     // interface-0.6 browsers: no `type`, the DC in its place
};

struct PrintCase {
    const char* name;
    uint16_t mode;
    Layout layout;
};

// clang-format off
const PrintCase printCases[] = {
    {"embedded",           NP_EMBED,    Layout::Drawable},
    {"type_window",        NP_EMBED,    Layout::Window},
    {"type_unset",         NP_EMBED,    Layout::Unset},
    {"mode_0",             0,           Layout::Drawable},
    {"mode_7",             7,           Layout::Drawable},
    {"older_record",       NP_EMBED,    Layout::Older},
};
// clang-format on

void PrintTo(const PrintCase& c, std::ostream* out)
{
    *out << c.name;
}

struct PrintingTest : ViewTest, ::testing::WithParamInterface<PrintCase> {
    HDC printer = nullptr;
    HDC decoy = nullptr;  // stands where the record's layout puts no DC
    NPP_t* instance = nullptr;

    void SetUp() override
    {
        ViewTest::SetUp();
        printer = fake::createDC("printer");
        decoy = fake::createDC("decoy");
        instance = &newInstance();
        fake::clearCalls();
    }

    NPPrint record(uint16_t mode, Layout layout)
    {
        NPPrint print = {};
        print.mode = mode;
        NPEmbedPrint& embed = print.print.embedPrint;
        embed.window.x = 100;
        embed.window.y = 200;
        embed.window.width = 300;
        embed.window.height = 150;
        if (layout == Layout::Older) {
            std::memcpy(&embed.window.type, &printer, sizeof printer);
            embed.platformPrint = decoy;
        } else {
            embed.window.type = layout == Layout::Window ? 1 : layout == Layout::Unset ? 0 : 2;
            embed.platformPrint = printer;
        }
        return print;
    }
};

TEST_P(PrintingTest, FrameIsDrawnWithItsOwnPen)
{
    NPPrint print = record(GetParam().mode, GetParam().layout);
    NPP_Print(instance, &print);
    static const fake::Call expected[] = {
        {"ExtCreatePen", "", "0x0,1,0,0x808080,0,0,null"},  // cosmetic solid, 1 unit, grey 128
        {"SelectObject", "printer", "pen1"},
        {"Rectangle", "printer", "100,200,400,350"},
        {"SelectObject", "printer", "BLACK_PEN"},
        {"DeleteObject", "", "pen1"},
    };
    EXPECT_TRUE(fake::sameCalls(expected, fake::calls()));
    EXPECT_EQ(fake::selectedPen(printer), fake::stockPen());
    EXPECT_EQ(fake::liveObjects(), 2);  // the instance's two fonts only
}

INSTANTIATE_TEST_SUITE_P(Modes, PrintingTest, ::testing::ValuesIn(printCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FullPagePrintingTest : PrintingTest {};

TEST_F(FullPagePrintingTest, LeftToTheBrowser)
{
    NPPrint print = {};
    print.mode = NP_FULL;
    print.print.fullPrint.pluginPrinted = true;
    print.print.fullPrint.printOne = true;
    print.print.fullPrint.platformPrint = printer;
    NPP_Print(instance, &print);
    EXPECT_FALSE(print.print.fullPrint.pluginPrinted);
    EXPECT_TRUE(print.print.fullPrint.printOne);
    EXPECT_TRUE(fake::calls().empty());
}

TEST_F(FullPagePrintingTest, NoRecordOrNoInstanceDrawsNothing)
{
    NPP_Print(instance, nullptr);
    NPP_Print(nullptr, nullptr);
    NPPrint print = record(NP_EMBED, Layout::Drawable);
    NPP_Print(nullptr, &print);
    EXPECT_TRUE(fake::calls().empty());
}

}  // namespace
