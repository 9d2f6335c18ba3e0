// przhost's reading of a page: which tags count, their attributes as written
// and in order, where their documents lie and how big they are; and what a
// DLL's registration entries claim.
#include "standin/page.h"
#include "standin/registration.h"

#include <gtest/gtest.h>

namespace standin {

// Compares name and value byte by byte, so a Params comparison checks spelling, letter case and
// order together. It stands outside the unnamed namespace, where argument-dependent lookup from
// inside std::vector's comparison can find it.
bool operator==(const Param& a, const Param& b)
{
    return a.name == b.name && a.value == b.value;
}

// GoogleTest finds this through the argument's namespace and prints a failed Param as name="value"
// instead of raw bytes.
void PrintTo(const Param& p, std::ostream* out)
{
    *out << p.name << "=\"" << p.value << "\"";
}

namespace {

using Params = std::vector<Param>;

TEST(PageTest, AttributesAsWrittenInTheirOrder)
{
    const Page page = parsePage(
        "<html><body>\n"
        "<EMBED SRC=\"One.prz\" pcFont='2' width=400\theight = \"300\" hidden pcsize=\"\" pcfont=\"3\">\n"
        "<embed src=\"two.prz\"/><embed src=three.prz/>\n"
        "</body></html>");
    ASSERT_EQ(3u, page.embeds.size());
    // Nothing is merged or folded: pcFont and pcfont both stay, each in its place. A bare hidden
    // and pcsize="" both give an empty value, so the list alone can't tell them apart.
    EXPECT_EQ((Params{{"SRC", "One.prz"},
                      {"pcFont", "2"},
                      {"width", "400"},
                      {"height", "300"},
                      {"hidden", ""},
                      {"pcsize", ""},
                      {"pcfont", "3"}}),
              page.embeds[0].attributes);
    // Lines count from 1, and the html and body tags take the first.
    EXPECT_EQ(2, page.embeds[0].line);
    EXPECT_EQ((Params{{"src", "two.prz"}}), page.embeds[1].attributes) << "a self-closing slash is no attribute";
    EXPECT_EQ((Params{{"src", "three.prz/"}}), page.embeds[2].attributes) << "an unquoted value ends at a blank or '>'";
    // Stops the test before the next line would dereference a null result.
    ASSERT_NE(nullptr, attribute(page.embeds[0], "src"));
    EXPECT_EQ("One.prz", *attribute(page.embeds[0], "src"));
    EXPECT_EQ("2", *attribute(page.embeds[0], "PCFONT")) << "the first of a name, letter case aside";
    EXPECT_EQ(nullptr, attribute(page.embeds[1], "type"));
}

TEST(PageTest, OnlyTagsThatShowCount)
{
    // Four decoys hold an embed that must not count: in a comment, in a script string, in a quoted
    // attribute value, and as the start of the longer tag name embedded. The "< 3" must not open a
    // tag that swallows what follows.
    const Page page = parsePage(
        "<!DOCTYPE html><title> A &amp; B\n page </title>\n"
        "<!-- <embed src=\"commented.prz\"> -->\n"
        "<script>document.write('<embed src=\"scripted.prz\">')</script>\n"
        "<style>embed { }</style>\n"
        "<p title=\"<embed src=quoted.prz>\">text < 3</p>\n"
        "<embedded src=\"other.prz\"><embed src=\"shown.prz\">");
    // The reference is decoded, the blanks at both ends go, and the line break with its
    // neighbouring blank shrinks to one blank.
    EXPECT_EQ("A & B page", page.title);
    ASSERT_EQ(1u, page.embeds.size());
    EXPECT_EQ("shown.prz", page.embeds[0].attributes.at(0).value);
    EXPECT_EQ(7, page.embeds[0].line);
}

TEST(PageTest, CharacterReferencesInValues)
{
    // Decimal 65 is A and hexadecimal 42 is B. An unknown name, code 0, a code too big for one
    // byte and a lone ampersand stay as written.
    const Page page = parsePage("<embed a=\"x&amp;y&lt;&gt;&quot;&apos;\" b='&#65;&#x42;' c=\"&nbsp;&#0;&#300;&\">");
    ASSERT_EQ(1u, page.embeds.size());
    EXPECT_EQ((Params{{"a", "x&y<>\"'"}, {"b", "AB"}, {"c", "&nbsp;&#0;&#300;&"}}), page.embeds[0].attributes);
}

TEST(PageTest, UnclosedTagsEndTheText)
{
    // The text ends in turn inside a value, after the equals sign, after the tag name, after a
    // bare attribute and in a comment. Whether an unfinished tag counts is left open here, except
    // for the first case, checked below.
    for (const char* html : {"<embed src=\"a.prz", "<embed src=", "<embed", "<embed a='b' c", "<!-- <embed>"}) {
        const Page page = parsePage(html);
        EXPECT_LE(page.embeds.size(), 1u) << html;
    }
    EXPECT_EQ((Params{{"src", "a.prz"}}), parsePage("<embed src=\"a.prz").embeds.at(0).attributes);
}

// A page may hold any number of embeds; it is read up to the first past the
// limit, each embed with its line.
TEST(PageTest, EmbedsUpToTheLimit)
{
    std::string html = "<title>many</title>\n";
    for (int i = 0; i < 166000; ++i) html += "<p>\n<embed src=\"" + std::to_string(i) + ".prz\">\n";
    const Page page = parsePage(html, 1000);
    ASSERT_EQ(1000u, page.embeds.size());
    EXPECT_TRUE(page.moreEmbeds);
    EXPECT_EQ("999.prz", page.embeds.back().attributes.at(0).value);
    EXPECT_EQ(3 + 2 * 999, page.embeds.back().line);
    EXPECT_EQ("many", page.title);

    const Page exact = parsePage("<embed src=a.prz><embed src=b.prz>", 2);
    EXPECT_EQ(2u, exact.embeds.size());
    EXPECT_FALSE(exact.moreEmbeds) << "as many as the limit: none past it";
    EXPECT_FALSE(parsePage(html).moreEmbeds) << "no limit: every embed";
}

TEST(PageTest, SourceExtension)
{
    // Query and fragment are cut before the extension is sought, so "x=1.html" doesn't win over
    // "prz". A dot in a folder name doesn't count, with either kind of slash.
    const struct {
        const char* src;
        const char* extension;
    } cases[] = {
        {"doc.prz", "prz"},         {"DIR/Doc.PRZ", "prz"},    {"doc.prz?x=1.html", "prz"},
        {"doc.prz#top", "prz"},     {"a.b\\doc", ""},          {"doc", ""},
        {"file:///C:/x/doc.prz", "prz"}, {"http://h/doc.txt", "txt"}, {"doc.", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.extension, sourceExtension(c.src)) << c.src;
}

TEST(PageTest, LocalPath)
{
    // A path from the root keeps only the drive of the page's folder, and ".." is left in place,
    // not resolved.
    const struct {
        const char* src;
        const char* path;  // empty: refused
    } cases[] = {
        {"doc.prz", "Z:\\pages\\doc.prz"},
        {"sub/my%20doc.prz", "Z:\\pages\\sub\\my doc.prz"},
        {"../doc.prz?x#y", "Z:\\pages\\..\\doc.prz"},
        {"/top/doc.prz", "Z:\\top\\doc.prz"},
        {"C:\\docs\\doc.prz", "C:\\docs\\doc.prz"},
        {"c:/docs/doc.prz", "c:\\docs\\doc.prz"},
        {"file:///C:/docs/doc.prz", "C:\\docs\\doc.prz"},
        {"file:///C|/docs/doc.prz", "C:\\docs\\doc.prz"},
        {"file://localhost/C:/d.prz", "C:\\d.prz"},
        {"FILE:doc.prz", "Z:\\pages\\doc.prz"},
        {"\\\\server\\share\\d.prz", "\\\\server\\share\\d.prz"},
        {"http://example.org/doc.prz", ""},
        {"file://elsewhere/doc.prz", ""},
        {"sub/", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(c.path, localPath("Z:\\pages", c.src, error)) << c.src;
        // An empty path and a message go together: a refusal must give a reason, and a success
        // must leave error empty.
        EXPECT_EQ(*c.path == '\0', !error.empty()) << c.src << ": " << error;
    }
}

TEST(PageTest, LengthValue)
{
    // Percentages are taken of 800, so 50% gives 400; 77 is the fallback for missing, negative or
    // non-numeric values. Zero is a valid length, fractions are cut off, and the huge number stops
    // at 8192.
    const struct {
        const char* value;  // null: no attribute
        int pixels;
    } cases[] = {
        {nullptr, 77}, {"400", 400}, {" 400px", 400}, {"50%", 400}, {"0", 0},   {"-5", 77},
        {"wide", 77},  {"", 77},     {"12.7", 12},    {"99999999999", 8192},      {"1000%", 8000},
    };
    for (const auto& c : cases) {
        const std::string value = c.value ? c.value : "";
        EXPECT_EQ(c.pixels, lengthValue(c.value ? &value : nullptr, 800, 77)) << (c.value ? c.value : "(none)");
    }
}

TEST(RegistrationTest, TypesAndTheirExtensions)
{
    const Registration one = parseRegistration("plugin/prz", "prz");
    EXPECT_TRUE(claimsType(one, "plugin/prz"));
    EXPECT_TRUE(claimsType(one, " Plugin/PRZ "));
    EXPECT_FALSE(claimsType(one, "plugin/pr"));
    EXPECT_FALSE(claimsType(one, ""));
    EXPECT_EQ("plugin/prz", typeForExtension(one, "PRZ"));
    EXPECT_EQ("", typeForExtension(one, "txt"));
    EXPECT_EQ("", typeForExtension(one, ""));
    EXPECT_EQ("\"plugin/prz\" (extension .prz)", describe(one));

    // A bar separates the types and, in the same order, their extension groups; a comma separates
    // extensions within a group, and a leading dot is dropped. So x2 belongs to the first type and
    // y1 to the second.
    const Registration two = parseRegistration("a/x|b/y", "x1,.x2|y1");
    EXPECT_EQ("a/x", typeForExtension(two, "x2"));
    EXPECT_EQ("b/y", typeForExtension(two, "y1"));
    EXPECT_TRUE(claimsType(two, "b/y"));

    // Types without extensions are still claimed by name; only the lookup by extension comes back
    // empty.
    const Registration none = parseRegistration("a/x|b/y", "");
    EXPECT_EQ("", typeForExtension(none, "x"));
    EXPECT_TRUE(claimsType(none, "a/x"));
    EXPECT_EQ("nothing", describe(parseRegistration("", "prz")));
}

}  // namespace
}  // namespace standin
