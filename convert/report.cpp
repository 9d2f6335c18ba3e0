/*
 * Gathers the changes a conversion makes to a text and words each as one message. Changes come in
 * one at a time; repeats are folded into an entry that keeps a count and the first place, and the
 * entries are put into words only when the messages are asked for, the early ones before the late
 * ones. Characters are spelled with code, name and quoted form, so that one that does not print
 * can still be recognised.
 */
#include "convert/report.h"

#include "convert/tables.h"
#include "convert/unicode_names.h"

#include <cstdio>

namespace prz::convert {

std::string utf8(const std::u32string& text)
{
    std::string out;
    unsigned char bytes[4];
    for (char32_t c : text) out.append(reinterpret_cast<const char*>(bytes), writeUtf8(c, bytes));
    return out;
}

std::string quoted(const std::u32string& text)
{
    // Single quotes unless the text has a ' and no ": it's comes out in double quotes, while a
    // text with both kinds stays in single quotes and has its ' escaped below.
    const bool single = text.find(U'\'') == std::u32string::npos || text.find(U'"') != std::u32string::npos;
    const char quote = single ? '\'' : '"';
    std::string out(1, quote);
    for (char32_t c : text) {
        char escape[16] = "";
        if (c == char32_t(quote) || c == U'\\')
            std::snprintf(escape, sizeof escape, "\\%c", char(c));
        else if (c == U'\t')
            std::snprintf(escape, sizeof escape, "\\t");
        else if (c == U'\n')
            std::snprintf(escape, sizeof escape, "\\n");
        else if (c == U'\r')
            std::snprintf(escape, sizeof escape, "\\r");
        else if (c < 0x20 || c == 0x7F)
            std::snprintf(escape, sizeof escape, "\\x%02x", unsigned(c));
        else if (c >= 0x80 && !names::printable(c))
            std::snprintf(escape, sizeof escape,
                          c < 0x100     ? "\\x%02x"
                          : c < 0x10000 ? "\\u%04x"
                                        : "\\U%08x",
                          unsigned(c));
        // An empty escape means the character stands for itself; NUL does not end up here, as it
        // was spelled \x00 above.
        if (*escape)
            out += escape;
        else
            out += utf8(std::u32string(1, c));
    }
    return out + quote;
}

std::string describe(char32_t c)
{
    char code[16];
    // Padded to four digits at least: U+0041, but U+1F600.
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    const std::string name = names::nameOf(c);
    return std::string(code) + " " + (name.empty() ? "unnamed character" : name) + " " + quoted(std::u32string(1, c));
}

void Report::note(const Change& change)
{
    const bool hasWritten = change.written != nullptr;
    // Null and empty are told apart: for an unwritable character, null adds nothing to the message
    // and empty says it was left out. The text is copied here, so messages() never goes back to
    // the change's own pointer.
    const std::u32string written = hasWritten ? std::u32string(change.written, change.writtenLength) : U"";
    if (change.kind == ChangeKind::Unwritable) unwritable_ = true;
    const Key key{int(change.kind), change.character, written, hasWritten};
    const auto found = index_.find(key);
    std::vector<Entry>& list = change.early ? early_ : late_;
    if (found != index_.end()) {
        ++list[found->second].count;
        return;
    }
    index_.emplace(key, list.size());
    // The entry keeps the first change whole, so its line and column are those of the first
    // occurrence; later ones only raise the count.
    list.push_back({change, written, hasWritten, 1});
}

std::vector<std::string> Report::messages() const
{
    std::vector<std::string> out;
    for (const std::vector<Entry>* list : {&early_, &late_}) {
        for (const Entry& e : *list) {
            char where[96];
            std::snprintf(where, sizeof where, "%llu time%s, %sat line %u, column %u", (unsigned long long)e.count,
                          e.count > 1 ? "s" : "", e.count > 1 ? "first " : "", e.change.line, e.change.column);
            const std::string what = describe(e.change.character);
            switch (e.change.kind) {
            case ChangeKind::Unwritable: {
                const char* done = !e.hasWritten ? "" : e.written.empty() ? ", left out" : ", written as '?'";
                out.push_back("cannot encode " + what + done + ": " + where);
                break;
            }
            case ChangeKind::LeftOut: out.push_back("left out " + what + ": " + where); break;
            case ChangeKind::Respelled:
                out.push_back("wrote " + what + " as " + quoted(e.written) + ": " + where);
                break;
            case ChangeKind::Shared: {
                char byte[8];
                std::snprintf(byte, sizeof byte, "0x%02X", unsigned(e.change.drawnAs));
                out.push_back("wrote " + what + ", which the plug-in draws as " +
                              describe(tables::byteText[e.change.drawnAs]) + " (its byte " + byte + "): " + where);
                break;
            }
            }
        }
    }
    return out;
}

}  // namespace prz::convert
