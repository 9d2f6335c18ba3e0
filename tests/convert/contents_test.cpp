// What the bytes given as a document hold, as przhost, prz-convert --to-utf8
// and PRZ Reader tell: the plug-in's own encoding passes, UTF-8 text and
// binary data are told apart so that each can say what to do about them.
#include "convert/convert.h"

#include <gtest/gtest.h>

#include <string>

namespace prz::convert {
namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(ContentsTest, TellsDocumentsFromUtf8TextAndBinaryData)
{
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string bytes;
        ContentKind expected;
    } rows[] = {
        {"empty", "", ContentKind::Document},
        {"ASCII only: valid UTF-8, but no multi-byte sequence", "PRZ 1996\r\n\tok\f", ContentKind::Document},
        {"Persian in the plug-in's encoding", "\xC8\xE6\xEA\xA0\xC2\xCF\xE5\n\xF7\xE7\xA0\xCF\xD1",
         ContentKind::Document},
        {"Persian as UTF-8", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 PRZ\n", ContentKind::Utf8Text},
        {"three- and four-byte sequences", "\xE2\x80\x8C a \xF0\x9F\x98\x80", ContentKind::Utf8Text},
        {"a lead byte cut off at the end", "\xD8\xB3\xD9", ContentKind::Document},
        {"an overlong form", "\xD8\xB3\xC0\xAF", ContentKind::Document},
        {"a surrogate", "\xD8\xB3\xED\xA0\x80", ContentKind::Document},
        {"past U+10FFFF", "\xD8\xB3\xF4\x90\x80\x80", ContentKind::Document},
        {"a stray continuation byte", "\xD8\xB3\x80", ContentKind::Document},
        {"a NUL", "\xC8\xE6"s + '\0' + "\xEA", ContentKind::Binary},
        {"UTF-16 (its NULs)", "\xFF\xFEP\0R\0Z\0"s, ContentKind::Binary},
        {"one control byte in sixteen", "\x01" + repeated("a", 15), ContentKind::Document},
        {"more than one in sixteen", "\x01\x1B" + repeated("a", 14), ContentKind::Binary},
        {"DEL counts as a control byte", "\x7F\x7F" + repeated("\xC8", 14), ContentKind::Binary},
    };
    for (const auto& row : rows) {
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
