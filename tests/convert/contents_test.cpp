// What the bytes given as a document hold, as przhost, prz-convert --to-utf8
// and PRZ Reader tell: the plug-in's own encoding passes, UTF-8 text and
// binary data are told apart so that each can say what to do about them.
#include "convert/convert.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace prz::convert {
namespace {

// One case of contents_cases.txt, the table the web viewer's copy of the
// rule is held to as well.
struct Case {
    std::string what;
    std::string bytes;
    ContentKind expected;
};

std::vector<Case> readCases()
{
    std::ifstream in(PRZ_CONTENTS_CASES);
    EXPECT_TRUE(in) << PRZ_CONTENTS_CASES;
    std::vector<Case> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t bar = line.find(" | "), last = line.rfind(" | ");
        std::istringstream kind(line.substr(0, bar)), hex(line.substr(bar + 3, last - bar - 3));
        Case row{line.substr(last + 3), "", ContentKind::Document};
        std::string name;
        kind >> name;
        row.expected = name == "binary" ? ContentKind::Binary
                       : name == "utf8" ? ContentKind::Utf8Text
                                        : ContentKind::Document;
        for (std::string byte; hex >> byte;) {
            const size_t star = byte.find('*');
            row.bytes.append(star == std::string::npos ? 1 : std::stoul(byte.substr(star + 1)),
                             char(std::stoul(byte.substr(0, 2), nullptr, 16)));
        }
        cases.push_back(row);
    }
    return cases;
}

TEST(ContentsTest, TellsDocumentsFromUtf8TextAndBinaryData)
{
    using namespace std::string_literals;
    const std::vector<Case> cases = readCases();
    EXPECT_GE(cases.size(), 10u);
    for (const Case& row : cases) {
        const Contents found = contentsOf(reinterpret_cast<const unsigned char*>(row.bytes.data()), row.bytes.size());
        EXPECT_EQ(row.expected, found.kind) << row.what;
    }
    const std::string binary = "ab"s + '\0' + "\x01\x02" + '\0';
    const Contents found = contentsOf(reinterpret_cast<const unsigned char*>(binary.data()), binary.size());
    EXPECT_EQ(2u, found.firstNul) << "where the first NUL stands";
    EXPECT_EQ(2u, found.controls) << "NULs are not counted as control bytes";
}

}  // namespace
}  // namespace prz::convert
