// NPP_New and NPP_Destroy: parameters and fonts, saved data, allocation
// failures, and instanceList after destroying head, middle and tail.
#include "tests/view/view_fixture.h"

#include <cstring>

namespace {

// Instances are made through newInstance, or by direct calls where a test needs unusual arguments
// or its own saved block. The tests then read the record behind pdata through view(), the Win32
// calls the fake recorded, and the allocator's counts. An instance joins prz::instanceList through
// NPP_SetWindow, so only the tests about the list and the window procedure attach one. A saved
// block that NPP_Destroy hands back belongs to the caller, which is why tests release it
// themselves.
struct LifecycleTest : ViewTest {};

struct ParameterCase {
    const char* name;
    testhost::Params params;
    // The record keeps the low 16 bits: 65566 is 65536 + 30 and gives 30, as does 4294967326,
    // which is 2^32 + 30. The expected -1 for twenty nines is what the low 16 bits of the largest
    // signed 64-bit value give.
    int16_t fontChoice, fontSize;
    // A choice with no face of its own (0, 5, -1) falls back to Kavandi, while fontChoice still
    // holds the number that was asked for.
    const char* persianFace;
};

// clang-format off
const ParameterCase parameterCases[] = {
    {"none",                  {},                                   1, 24, "Kavandi"},
    {"face 3",                {{"pcfont", "3"}},                    3, 24, "Dalvasi"},
    {"face 0",                {{"pcfont", "0"}},                    0, 24, "Kavandi"},
    {"face 5",                {{"pcfont", "5"}},                    5, 24, "Kavandi"},
    {"face -1",               {{"pcfont", "-1"}},                  -1, 24, "Kavandi"},
    {"size then face",        {{"pcsize", "30"}, {"pcfont", "2"}},  2, 30, "Moravel"},
    {"face then size",        {{"pcfont", "2"}, {"pcsize", "30"}},  2, 30, "Moravel"},
    {"later size wins",       {{"pcsize", "10"}, {"pcsize", "16"}}, 1, 16, "Kavandi"},
    {"size 2",                {{"pcsize", "2"}},                    1,  2, "Kavandi"},
    {"letters only",          {{"pcsize", "big"}},                  1, 24, "Kavandi"},
    {"empty value",           {{"pcsize", ""}},                     1, 24, "Kavandi"},
    {"blanks, sign, unit",    {{"pcsize", "  +18px"}},              1, 18, "Kavandi"},
    {"capital name ignored",  {{"PCFONT", "3"}},                    1, 24, "Kavandi"},
    {"longer name counts",    {{"pcfontface", "4"}},                4, 24, "Sebandar"},
    {"other names ignored",   {{"src", "a.prz"}, {"pcs", "9"}},     1, 24, "Kavandi"},
    {"low 16 bits kept",      {{"pcsize", "65566"}},                1, 30, "Kavandi"},
    {"past 32 bits",          {{"pcsize", "4294967326"}},           1, 30, "Kavandi"},
    {"past 64 bits",          {{"pcsize", "99999999999999999999"}}, 1, -1, "Kavandi"},
};
// clang-format on

TEST_F(LifecycleTest, ParametersChooseFaceAndSize)
{
    for (const ParameterCase& c : parameterCases) {
        fake::clearCalls();
        NPP_t& instance = newInstance(c.params);
        const prz::ViewInstance* v = view(instance);
        EXPECT_EQ(v->fontChoice, c.fontChoice) << c.name;
        EXPECT_EQ(v->fontSize, c.fontSize) << c.name;
        const std::string rest = ",0,0,0,400,0,0,0,1,4,0,0,2,";
        // The Latin font is made second and 4 units smaller: size 24 gives heights -24 and -20.
        // The difference is plain arithmetic with no clamp, so size 2 gives -2 and 2, and size -1
        // gives 1 and 5. The comparison takes all recorded calls, so any further device call in
        // NPP_New fails it.
        const std::vector<fake::Call> fonts = {
            {"CreateFontA", "", std::to_string(-c.fontSize) + rest + "\"" + c.persianFace + "\""},
            {"CreateFontA", "", std::to_string(4 - c.fontSize) + rest + "\"Arial\""},
        };
        EXPECT_TRUE(fake::sameCalls(fonts, fake::calls())) << c.name;
    }
}

TEST_F(LifecycleTest, MissingNamesAndValuesAreSkipped)
{
    char pcfont[] = "pcfont", pcsize[] = "pcsize", three[] = "3";
    // Read in pairs: pcfont has no value, the second value has no name, and only pcsize=3 is
    // whole. The face therefore stays at its default 1 while the size becomes 3, which shows that
    // a skipped pair does not end the scan.
    char* names[] = {pcfont, nullptr, pcsize};
    char* values[] = {nullptr, three, three};
    instances.push_back(NPP_t{});
    ASSERT_EQ(NPP_New(nullptr, &instances.back(), NP_FULL, 3, names, values, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(view(instances.back())->fontChoice, 1);
    EXPECT_EQ(view(instances.back())->fontSize, 3);

    instances.push_back(NPP_t{});
    // The count says 2 but both arrays are null, so the count alone must not lead to a read.
    ASSERT_EQ(NPP_New(nullptr, &instances.back(), NP_EMBED, 2, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(view(instances.back())->fontSize, 24);
}

TEST_F(LifecycleTest, NewRecordStartsEmpty)
{
    NPP_t& instance = newInstance();
    const prz::ViewInstance* v = view(instance);
    EXPECT_EQ(v->window, nullptr);
    EXPECT_EQ(v->hwnd, nullptr);
    EXPECT_EQ(v->next, nullptr);
    EXPECT_EQ(v->textLength, 0);
    // The text buffer exists from creation on and already holds an empty string, so it can be read
    // before any document arrives.
    EXPECT_EQ(v->text[0], 0);
    EXPECT_EQ(v->scrollOffset, 0);
    EXPECT_EQ(v->documentHeight, 0);
    EXPECT_EQ(v->scrollRangeSet, 0);
}

TEST_F(LifecycleTest, NullInstance)
{
    char mimeType[] = "plugin/prz";
    EXPECT_EQ(NPP_New(mimeType, nullptr, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
    // A non-null value that points to no real block; the null instance has to be turned down
    // before anything is done with it.
    NPSavedData* saved = reinterpret_cast<NPSavedData*>(&saved);
    EXPECT_EQ(NPP_Destroy(nullptr, &saved), NPERR_INVALID_INSTANCE_ERROR);
    // Refusals are added so that a request that failed would show up too.
    EXPECT_EQ(standin::allocatorCounts().allocations + standin::allocatorCounts().refusals, 0);
    EXPECT_TRUE(fake::calls().empty());
}

TEST_F(LifecycleTest, DestroyHandsBackNewSavedBlock)
{
    NPP_t& instance = newInstance();
    NPSavedData* saved = nullptr;
    ASSERT_EQ(NPP_Destroy(&instance, &saved), NPERR_NO_ERROR);
    EXPECT_EQ(instance.pdata, nullptr);
    ASSERT_NE(saved, nullptr);
    // 23 characters and the terminating NUL, which the memcmp below also covers.
    ASSERT_EQ(saved->len, 24);
    EXPECT_EQ(std::memcmp(saved->buf, "aSavedInstanceDataBlock", 24), 0);
    standin::releaseSaved(saved);
}

TEST_F(LifecycleTest, DestroyHandsBackTheBrowsersBlock)
{
    // This block lives on the stack, so NPP_Destroy must return this very pointer and not free it;
    // for the same reason nothing is released here.
    NPSavedData browsers = {0, nullptr};
    instances.push_back(NPP_t{});
    ASSERT_EQ(testhost::create(instances.back(), {}, &browsers), NPERR_NO_ERROR);
    NPSavedData* saved = nullptr;
    ASSERT_EQ(NPP_Destroy(&instances.back(), &saved), NPERR_NO_ERROR);
    EXPECT_EQ(saved, &browsers);
}

// A browser that gives no place for saved data gets none, and the block it
// handed in is released rather than lost.
TEST_F(LifecycleTest, DestroyWithoutSavedDataPlace)
{
    // The block has to come from the plugin's own allocator, since the second instance will
    // release it. A first instance is created and destroyed just to obtain one.
    NPSavedData* browsers = nullptr;
    {
        NPP_t scratch = {};
        ASSERT_EQ(testhost::create(scratch), NPERR_NO_ERROR);
        ASSERT_EQ(NPP_Destroy(&scratch, &browsers), NPERR_NO_ERROR);
    }
    instances.push_back(NPP_t{});
    ASSERT_EQ(testhost::create(instances.back(), {}, browsers), NPERR_NO_ERROR);
    EXPECT_EQ(NPP_Destroy(&instances.back(), nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(standin::allocatorCounts().live, 0);
}

TEST_F(LifecycleTest, DestroyGivesFontsBack)
{
    NPP_t& instance = newInstance();
    EXPECT_EQ(fake::liveObjects(), 2);
    // The handles are copied out first, because the record is gone after NPP_Destroy.
    const HFONT persian = view(instance)->persianFont, latin = view(instance)->latinFont;
    NPSavedData* saved = nullptr;
    NPP_Destroy(&instance, &saved);
    standin::releaseSaved(saved);
    EXPECT_TRUE(fake::object(persian)->deleted);
    EXPECT_TRUE(fake::object(latin)->deleted);
}

// Every allocation of NPP_New and NPP_Destroy fails in turn, as expat tests
// its allocator: each path answers as it should and leaves nothing behind.
TEST_F(LifecycleTest, EachAllocationFailureIsClean)
{
    // The loop has no fixed end. With four requests in all, round 4 counts 3 allocations and 1
    // refusal and goes on; round 5 counts 4 and 0, and 5 > 4 ends it after a round in which
    // nothing was refused.
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
        // Each round starts from fresh counts; the exit test compares nth with this round's
        // requests alone.
        fake::reset();
        testhost::install();
        standin::refuseAllocation(nth);
        NPP_t instance = {};
        const NPError created = testhost::create(instance);
        NPSavedData* saved = reinterpret_cast<NPSavedData*>(&instance);  // must be overwritten or kept
        // Called even when creation failed: with no record behind the instance it still answers
        // NPERR_NO_ERROR.
        const NPError destroyed = NPP_Destroy(&instance, &saved);
        EXPECT_EQ(destroyed, NPERR_NO_ERROR);
        EXPECT_EQ(instance.pdata, nullptr);

        if (nth <= 2) {  // the record, then the buffer
            EXPECT_EQ(created, NPERR_OUT_OF_MEMORY_ERROR);
            EXPECT_EQ(saved, reinterpret_cast<NPSavedData*>(&instance)) << "saved-data place written";
            // Both allocations come before the fonts, so a failure there leaves no font to give
            // back.
            EXPECT_EQ(fake::callCount("CreateFontA"), 0u);
        } else {
            EXPECT_EQ(created, NPERR_NO_ERROR);
            if (nth == 3) {  // the NPSavedData
                // The place is set to null, not left with its old value, so the caller cannot take
                // a stale pointer for a block.
                EXPECT_EQ(saved, nullptr);
            } else if (nth == 4) {  // its block
                ASSERT_NE(saved, nullptr);
                // The structure is still handed back, with length and pointer agreeing that it is
                // empty.
                EXPECT_EQ(saved->len, 0);
                EXPECT_EQ(saved->buf, nullptr);
            } else {
                ASSERT_NE(saved, nullptr);
                EXPECT_EQ(saved->len, 24);
            }
            standin::releaseSaved(saved);
        }
        EXPECT_EQ(standin::allocatorCounts().live, 0);
        EXPECT_EQ(fake::liveObjects(), 0);
        if (nth > standin::allocatorCounts().allocations + standin::allocatorCounts().refusals)
            break;  // nothing failed: every path seen
    }
}

struct ListCase {
    const char* name;
    int destroyed;             // index into the three attached instances
    std::vector<int> remains;  // the list afterwards, by index
};

const ListCase listCases[] = {
    {"head", 0, {1, 2}},
    {"middle", 1, {0, 2}},
    {"tail", 2, {0, 1}},
};

// The expected orders also show that attaching appends: the first instance attached is the head.
TEST_F(LifecycleTest, DestroyUnlinksAndKeepsTheOrder)
{
    for (const ListCase& c : listCases) {
        std::vector<NPP_t*> made;
        for (const char* label : {"first", "second", "third"}) {
            NPP_t& instance = newInstance();
            NPP_SetWindow(&instance, &record(fake::createWindow(label)));
            made.push_back(&instance);
        }
        // An instance that never got a window is not on the list; destroying it must leave the
        // three others linked.
        NPP_t& unattached = newInstance();
        NPP_Destroy(&unattached, nullptr);

        NPSavedData* saved = nullptr;
        NPP_Destroy(made[c.destroyed], &saved);
        standin::releaseSaved(saved);
        std::vector<int> order;
        for (const prz::ViewInstance* listed = prz::instanceList; listed; listed = listed->next)
            for (int i = 0; i < 3; ++i)
                if (made[i]->pdata == listed) order.push_back(i);
        EXPECT_EQ(order, c.remains) << c.name;

        // This includes the one already destroyed, whose pdata is null, so the second call does
        // nothing. Emptying the list here lets the next case start clean.
        for (NPP_t* instance : made) NPP_Destroy(instance, nullptr);
        EXPECT_EQ(prz::instanceList, nullptr) << c.name;
    }
}

TEST_F(LifecycleTest, DestroyGivesTheWindowItsProcedureBack)
{
    NPP_t& instance = newInstance();
    const HWND window = fake::createWindow("browser");
    NPP_SetWindow(&instance, &record(window));
    // Without this check the last expectation would also pass if the procedure had never been
    // replaced.
    ASSERT_EQ(fake::window(window)->proc, prz::viewWindowProc);
    // Drops the call by which NPP_SetWindow installed viewWindowProc, leaving only the restoring
    // one to compare. Index -4 is GWLP_WNDPROC.
    fake::clearCalls();
    NPP_Destroy(&instance, nullptr);
    static const fake::Call expected[] = {{"SetWindowLongPtrA", "browser", "-4,browserProc"}};
    EXPECT_TRUE(fake::sameCalls(expected, fake::calls({"SetWindowLongPtrA"})));
    EXPECT_EQ(fake::window(window)->proc, fake::browserProc);
}

}  // namespace
