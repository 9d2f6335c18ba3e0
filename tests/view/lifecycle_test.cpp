// NPP_New and NPP_Destroy: parameters and fonts, saved data, allocation
// failures, and instanceList after destroying head, middle and tail.
#include "tests/view/view_fixture.h"

namespace {

struct LifecycleTest : ViewTest {};

TEST_F(LifecycleTest, DefaultsWithoutParameters)
{
    NPP_t& instance = newInstance();
    const prz::ViewInstance* v = view(instance);
    EXPECT_EQ(v->fontChoice, 1);
    EXPECT_EQ(v->fontSize, 24);
    EXPECT_EQ(v->text[0], 0);
    static const fake::Call fonts[] = {
        {"CreateFontA", "", "-24,0,0,0,400,0,0,0,1,4,0,0,2,\"Kavandi\""},
        {"CreateFontA", "", "-20,0,0,0,400,0,0,0,1,4,0,0,2,\"Arial\""},
    };
    EXPECT_TRUE(fake::sameCalls(fonts, fake::calls()));
}

}  // namespace
