// What przhost makes of the bytes it is given as a document: the plug-in's
// own encoding passes, UTF-8 text and binary data are told apart so that it
// can say what to do about them.
#include "standin/document_contents.h"

#include <gtest/gtest.h>

#include <string>

namespace standin {
namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(DocumentContentsTest, TellsDocumentsFromUtf8TextAndBinaryData)
{
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string bytes;
        Contents expected;
    } rows[] = {
        {"empty", "", Contents::Document},
        {"ASCII only: valid UTF-8, but no multi-byte sequence", "PRZ 1996\r\n\tok\f", Contents::Document},
        {"Persian in the plug-in's encoding", "\xC8\xE6\xEA\xA0\xC2\xCF\xE5\n\xF7\xE7\xA0\xCF\xD1", Contents::Document},
        {"Persian as UTF-8", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 PRZ\n", Contents::Utf8Text},
        {"three- and four-byte sequences", "\xE2\x80\x8C a \xF0\x9F\x98\x80", Contents::Utf8Text},
        {"a lead byte cut off at the end", "\xD8\xB3\xD9", Contents::Document},
        {"an overlong form", "\xD8\xB3\xC0\xAF", Contents::Document},
        {"a surrogate", "\xD8\xB3\xED\xA0\x80", Contents::Document},
        {"past U+10FFFF", "\xD8\xB3\xF4\x90\x80\x80", Contents::Document},
        {"a stray continuation byte", "\xD8\xB3\x80", Contents::Document},
        {"a NUL", "\xC8\xE6"s + '\0' + "\xEA", Contents::Binary},
        {"UTF-16 (its NULs)", "\xFF\xFEP\0R\0Z\0"s, Contents::Binary},
        {"one control byte in sixteen", "\x01" + repeated("a", 15), Contents::Document},
        {"more than one in sixteen", "\x01\x1B" + repeated("a", 14), Contents::Binary},
        {"DEL counts as a control byte", "\x7F\x7F" + repeated("\xC8", 14), Contents::Binary},
    };
    for (const auto& row : rows) EXPECT_EQ(row.expected, contentsOf(row.bytes)) << row.what;
}

}  // namespace
}  // namespace standin
