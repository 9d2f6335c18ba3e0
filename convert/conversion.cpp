/*
 * Converts text to a document and a document to text, and gathers the messages and status that go
 * with the result. Towards a document, TextReader decodes the input character by character, a
 * LineEncoder collects a line's characters, and the line's bytes are appended when the line ends;
 * the size limit is watched on the way. Towards text, each line is decoded by itself, and
 * RoundTrip encodes it again to find bytes that would change. A result that is refused, too long
 * or unreadable leaves the outcome's parts empty, so callers must look at the status before they
 * use them.
 */
#include "convert/conversion.h"

#include "convert/number_order.h"
#include "convert/report.h"

#include <cstdio>
#include <map>

namespace prz::convert {
namespace {

// The arguments are all unsigned long long, so patterns must use %llu or %llX; those a pattern
// does not name are ignored. snprintf cuts a message at 159 characters.
std::string format(const char* pattern, unsigned long long a, unsigned long long b = 0, unsigned long long c = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// Reads the characters of text in one encoding, as they come.
class TextReader {
public:
    // The source is held by reference and must outlive the reader. The options are copied, since
    // the byte-order mark may change the encoding.
    TextReader(const Source& source, const TextOptions& options) : source_(source), options_(options) {}

    // The next character: true, or false at the end or at bytes that are no
    // text of the encoding (fault() says which).
    bool next(char32_t& c)
    {
        // The common case first: a UTF-8 character with the bytes of the next ones at hand.
        if (!first_ && options_.encoding == TextEncoding::Utf8 && end_ - start_ >= 4) {
            const Utf8Read read = readUtf8(buffer_, end_, start_);
            if (!read.length) return fail();
            c = read.character;
            advance(read.length);
            return true;
        }
        // False with failed() unset is the plain end of the text. Empty input ends here too, even
        // when UTF-16 was asked for, before a byte-order mark is required.
        if (!fill(4)) return false;
        if (first_) {
            first_ = false;
            if (!skipByteOrderMark()) return false;
            // Skipping the mark used up some of the bytes held, so the buffer is topped up before
            // the first character is read.
            if (!fill(4)) return false;
        }
        const unsigned char* at = buffer_ + start_;
        const size_t held = end_ - start_;
        switch (options_.encoding) {
        case TextEncoding::Utf8: {
            // Fewer than four bytes may be left here, at the end of the input. A character cut off
            // there has length 0 and is a fault.
            const Utf8Read read = readUtf8(buffer_, end_, start_);
            if (!read.length) return fail();
            c = read.character;
            advance(read.length);
            return true;
        }
        case TextEncoding::Utf16LittleEndian:
        case TextEncoding::Utf16BigEndian: {
            // A single byte left over at the end is half a unit.
            if (held < 2) return fail();
            const char32_t unit = unit16(at);
            // A low surrogate can only follow a high one, which takes it along below; met here, it
            // stands alone.
            if (unit >= 0xDC00 && unit <= 0xDFFF) return fail();
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // With no second unit at hand, low is 0 and fails the range test, so a pair cut
                // off at the end is a fault. A whole pair joins as 0xD83D, 0xDE00: 0x10000 +
                // 0xF400 + 0x200 = U+1F600.
                const char32_t low = held >= 4 ? unit16(at + 2) : 0;
                if (low < 0xDC00 || low > 0xDFFF) return fail();
                c = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                advance(4);
                return true;
            }
            c = unit;
            advance(2);
            return true;
        }
        default:
            c = codePageCharacter(options_.encoding, *at);
            // 0 means that the byte stands for no character, except for byte 0, which is the
            // character 0 itself.
            if (!c && *at) return fail();
            advance(1);
            return true;
        }
    }

    bool failed() const { return failed_; }
    int readError() const { return readError_; }
    size_t faultOffset() const { return offset_; }
    bool startsAsUtf16() const { return startsAsUtf16_; }

private:
    char32_t unit16(const unsigned char* at) const
    {
        return options_.encoding == TextEncoding::Utf16LittleEndian ? char32_t(at[0] | (at[1] << 8))
                                                                    : char32_t((at[0] << 8) | at[1]);
    }

    bool skipByteOrderMark()
    {
        const unsigned char* at = buffer_ + start_;
        const size_t held = end_ - start_;
        // Noted whatever encoding was asked for, so that a refusal can suggest -f utf-16.
        startsAsUtf16_ = held >= 2 && ((at[0] == 0xFF && at[1] == 0xFE) || (at[0] == 0xFE && at[1] == 0xFF));
        if (options_.utf16) {
            if (!startsAsUtf16_) return fail();
            // The mark is FF FE or FE FF at this point, so its first byte settles the byte order.
            options_.encoding = at[0] == 0xFF ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian;
            advance(2);
        } else if (options_.encoding == TextEncoding::Utf8 && held >= 3 && at[0] == 0xEF && at[1] == 0xBB &&
                   at[2] == 0xBF) {
            advance(3);
        }
        return true;
    }

    // Holds at least want bytes, or all that are left.
    bool fill(size_t want)
    {
        // Once the source has ended it is not asked again, and fewer than want bytes may be held;
        // callers check how many there are.
        if (end_ - start_ >= want || ended_) return end_ > start_;
        // The unread bytes move to the front to make room behind them. Pointers into the buffer
        // taken before a fill are no longer good after it.
        std::memmove(buffer_, buffer_ + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
        // A source may give fewer bytes than asked for, as a pipe does, so it is read until want
        // is reached or it ends.
        while (end_ < want && !ended_) {
            const long got = source_(buffer_ + end_, sizeof buffer_ - end_);
            if (got < 0) {
                readError_ = errno;
                failed_ = true;
                return false;
            }
            if (got == 0) ended_ = true;
            end_ += size_t(got);
        }
        return end_ > start_;
    }

    void advance(size_t count)
    {
        // The offset moves only past characters that were accepted, and past the mark. After a
        // fault it therefore names the first byte of the bad character.
        start_ += count;
        offset_ += count;
    }

    bool fail()
    {
        failed_ = true;
        return false;
    }

    const Source& source_;
    TextOptions options_;
    unsigned char buffer_[1 << 16];
    size_t start_ = 0, end_ = 0, offset_ = 0;
    bool ended_ = false, first_ = true, failed_ = false, startsAsUtf16_ = false;
    int readError_ = 0;
};

const char* encodingName(const TextOptions& options)
{
    if (options.utf16) return "UTF-16";
    switch (options.encoding) {
    case TextEncoding::Windows1256: return "Windows-1256";
    case TextEncoding::Iso8859_6: return "ISO 8859-6";
    default: return "UTF-8";
    }
}

// The words of a document line as the plug-in's tokenizer cuts them: the
// warnings of those longer than it shows.
void warnLongWords(const unsigned char* line, size_t size, size_t lineNumber, std::vector<std::string>& out)
{
    constexpr unsigned char Separator = 0xA0;
    size_t word = 0;
    auto end = [&] {
        // Only a word longer than MaxWord is told; one of exactly MaxWord bytes is shown whole.
        if (word > MaxWord)
            out.push_back(format("warning: line %llu: a word of %llu bytes; the plug-in shows %llu of them", lineNumber,
                                 word, MaxWord));
        word = 0;
    };
    for (size_t i = 0; i < size; ++i) {
        const unsigned char b = line[i];
        // A word also ends where Persian and other bytes meet. word is above 0 only after an
        // earlier byte was counted, so line[i - 1] exists.
        if (b == 0x0D || b == Separator || (word && isPersianByte(b) != isPersianByte(line[i - 1]))) end();
        if (b != 0x0D && b != Separator) ++word;
    }
    // The last word has no separator after it to end it.
    end();
}

}  // namespace

Outcome textToDocument(const Source& source, const TextOptions& options)
{
    Outcome outcome;
    Report report;
    std::vector<Token> tokens(1024);
    // The encoder keeps a bare pointer to the tokens, so it must be given the new address and
    // capacity whenever the vector grows.
    LineEncoder e = lineEncoder(options.mode, report.sink(), tokens.data(), tokens.size());
    std::string document;
    std::vector<unsigned char> line;
    std::vector<std::string> longWords;
    size_t lines = 0;
    bool overLimit = false;
    auto finishLine = [&](bool lineBreak) {
        // The one extra token is for a character the encoder may still be holding. With 10 tokens,
        // 23 bytes are needed, and a shorter buffer grows to 46.
        if (line.size() < lineBytesAtMost(e.count + 1)) line.resize(2 * lineBytesAtMost(e.count + 1));
        const size_t size = endLine(e, lineBreak, line.data());
        if (e.refused) return;  // nothing will be written: only the reports count
        // The line break is not part of a word, so its byte is left off.
        warnLongWords(line.data(), lineBreak ? size - 1 : size, ++lines, longWords);
        document.append(reinterpret_cast<const char*>(line.data()), size);
    };
    // With --allow-long or --split a long document is wanted, so reading must go on to the end.
    const bool limited = !options.allowLong && !options.split;

    TextReader reader(source, options);
    bool afterReturn = false;
    for (char32_t c; reader.next(c);) {
        if (c == U'\r' || c == U'\n') {
            // CR LF is one line break: the LF right after a CR is passed over. CR LF LF makes two,
            // since the passed LF clears afterReturn.
            if (!(c == U'\n' && afterReturn)) finishLine(true);
            afterReturn = c == U'\r';
        } else {
            afterReturn = false;
            if (roomNeeded(e)) {
                tokens.resize(tokens.size() * 2);
                e.tokens = tokens.data();
                e.capacity = tokens.size();
            }
            putCharacter(e, c);
        }
        // Tested after each character, so even one endless line stops soon after the limit.
        // lineBytesSoFar is a lower bound, so a document is not stopped here for bytes it might
        // not have.
        if (limited && !e.refused && document.size() + lineBytesSoFar(e) > MaxDocument) {
            overLimit = true;
            break;
        }
    }
    // Asked before failed(), which is true after a read error as well and would blame the text for
    // it.
    if (reader.readError()) {
        outcome.status = FileFailed;
        outcome.readError = reader.readError();
        return outcome;
    }
    if (reader.failed()) {
        outcome.status = Refused;
        std::string told =
            std::string("not ") + encodingName(options) + " text at byte " + std::to_string(reader.faultOffset());
        if (reader.startsAsUtf16() && !options.utf16)
            told += ": it begins as UTF-16 text does; -f utf-16 reads it";
        else
            told += "; -f names the text's encoding (-f windows-1256, -f iso-8859-6, -f utf-16)";
        outcome.messages.push_back(told);
        return outcome;
    }
    // Ends the last line without adding a break. Past the limit nothing will be written, so the
    // open line is left.
    if (!overLimit) finishLine(false);

    outcome.messages = report.messages();
    // The reports are already in the messages, so a refusal still tells which characters caused
    // it.
    if (report.unwritable() && options.mode == Unconvertible::Refuse) {
        outcome.status = Refused;
        outcome.messages.push_back("refused; --drop leaves out what cannot be written, --replace writes '?' for it");
        return outcome;
    }
    if (overLimit)
        outcome.messages.push_back(
            format("warning: over %llu bytes by line %llu: the plug-in shows the first %llu only", MaxDocument, e.line,
                   MaxDocument));
    else if (document.size() > MaxDocument && !options.split)
        outcome.messages.push_back(
            format("warning: %llu bytes: the plug-in shows the first %llu only", document.size(), MaxDocument));
    outcome.messages.insert(outcome.messages.end(), longWords.begin(), longWords.end());
    if (overLimit) {
        outcome.status = TooLong;
        outcome.messages.push_back("refused; --allow-long writes it, --split writes it in parts");
        return outcome;
    }
    if (options.split && document.size() > MaxDocument) {
        outcome.parts = splitDocument(document);
        outcome.messages.push_back(
            format("%llu bytes: split at word boundaries into %llu documents", document.size(), outcome.parts.size()));
    } else {
        outcome.parts.push_back(std::move(document));
    }
    return outcome;
}

std::vector<std::string> splitDocument(const std::string& document)
{
    std::vector<std::string> parts;
    size_t at = 0;
    // Every cut lies at least one byte after at, so no part made here is empty and the loop always
    // moves on.
    while (document.size() - at > MaxDocument) {
        const size_t last = at + MaxDocument;  // the part ends before this
        // The search starts at last - 1 because the line break stays in the part. With a limit of
        // 10, a break at index 9 gives a part of exactly 10 bytes.
        size_t cut = document.rfind('\n', last - 1);
        size_t skip = 0;
        if (cut == std::string::npos || cut < at) {
            // The search may start at last itself, since the separator belongs to neither part:
            // skip passes over it. One at the very start of the part is no use, as the part would
            // be empty.
            cut = document.rfind('\xA0', last);
            skip = 1;
            if (cut == std::string::npos || cut <= at) {
                // No word boundary of the plug-in's in reach: a change of script, or the limit.
                cut = last;
                // Looks backwards for the nearest place where Persian and other bytes meet. With
                // at 0 and a limit of 10, if bytes 0 to 6 are Persian and 7 to 9 are not, k = 8
                // finds the change and cut is 7.
                for (size_t k = last; k > at + 1; --k) {
                    if (isPersianByte(static_cast<unsigned char>(document[k - 1])) !=
                        isPersianByte(static_cast<unsigned char>(document[k - 2]))) {
                        cut = k - 1;
                        break;
                    }
                }
                skip = 0;
            }
        } else {
            ++cut;  // the line break ends the part
        }
        parts.push_back(document.substr(at, cut - at));
        at = cut + skip;
    }
    parts.push_back(document.substr(at));
    return parts;
}

// The tests run from the surest sign to the weakest: a NUL, then too many control bytes, then
// UTF-8. Empty data passes them all and returns an empty string.
std::string notADocument(const std::string& data)
{
    const size_t nul = data.find('\0');
    if (nul != std::string::npos) return format("byte %llu is NUL: binary data, not a document", nul);
    size_t controls = 0;
    bool ascii = true;
    for (unsigned char b : data) {
        controls += (b >= 0x01 && b <= 0x08) || b == 0x0B || (b >= 0x0E && b <= 0x1F) || b == 0x7F;
        ascii &= b < 0x80;
    }
    // Multiplied rather than divided, so nothing is rounded: 2 control bytes in 32 pass, 3 do not.
    if (controls * 16 > data.size())
        return format("%llu of its %llu bytes are control bytes: binary data, not a document", controls, data.size());
    // ASCII reads the same as a document and as UTF-8, so there is nothing to warn of.
    if (ascii) return "";
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    for (size_t at = 0; at < data.size();) {
        const Utf8Read read = readUtf8(bytes, data.size(), at);
        // One sequence that is not UTF-8 is enough to take the data for a document.
        if (!read.length) return "";
        at += read.length;
    }
    return "this is UTF-8 text, not a document: convert it without --to-utf8 to make one";
}

namespace {

// Which bytes of a document its text would not bring back, and why, each
// once with its count and where it first stands.
class RoundTrip {
public:
    // One line of the document (no line break) and its text.
    void check(const unsigned char* line, size_t size, const char32_t* text, size_t length, size_t lineNumber)
    {
        // The encoder's own reports are not wanted here: it tells them when the text goes back.
        const ChangeSink sink = {[](void*, const Change&) {}, nullptr};
        // The buffers are kept from line to line and only grow.
        if (tokens_.empty()) tokens_.resize(1024);
        LineEncoder e = lineEncoder(Unconvertible::Replace, sink, tokens_.data(), tokens_.size());
        for (size_t k = 0; k < length; ++k) {
            if (roomNeeded(e)) {
                tokens_.resize(tokens_.size() * 2);
                e.tokens = tokens_.data();
                e.capacity = tokens_.size();
            }
            putCharacter(e, text[k]);
        }
        if (back_.size() < lineBytesAtMost(e.count + 1)) back_.resize(2 * lineBytesAtMost(e.count + 1));
        const size_t backSize = endLine(e, false, back_.data());
        if (backSize == size && std::memcmp(back_.data(), line, size) == 0) return;
        for (size_t k = 0; k < size || k < backSize; ++k) {
            // -1 stands for the end of the shorter line and differs from every byte, which is why
            // these are ints.
            const int was = k < size ? line[k] : -1, is = k < backSize ? back_[k] : -1;
            if (was == is) continue;
            // A blank that the encoder put after an ASCII digit, where the document has something
            // else or ends.
            const bool guard = is == GuardBlank && k > 0 && isAsciiDigit(back_[k - 1]);
            if (was >= 0 && isRespelledByte(static_cast<unsigned char>(was))) {
                // The encoder tells of this one itself when the text goes back.
            } else if (guard) {
                add("a Latin word ending in a digit, which the plug-in shows with the Persian font, converts back "
                    "with a blank after it (0x20) that shows it Latin",
                    lineNumber, k);
            } else if (was >= 0 && !tables::byteText[was] && was >= 0x80) {
                add(format("byte 0x%02llX stands for no character and cannot convert back", was), lineNumber, k);
            } else if (was >= 0 && is >= 0 && size == backSize) {
                // With equal sizes the positions still match, so each byte that differs is told by
                // itself. What it became goes in the separate last argument and does not split the
                // count.
                add(format("byte 0x%02llX", was) + " reads as " + quoted(std::u32string(1, readsAs(was))) +
                        ", which converts back as another byte",
                    lineNumber, k, format(" (first 0x%02llX)", is));
            } else {
                add(was >= 0 ? format("byte 0x%02llX does not convert back as itself (the rest of its line moves)", was)
                             : std::string("the end of a line does not convert back as it stands"),
                    lineNumber, k);
            }
            // From here on the bytes are shifted against each other, and comparing further would
            // report ones that only moved.
            if (size != backSize || guard) break;
        }
    }

    void tell(std::vector<std::string>& out) const
    {
        for (const Entry& e : entries_)
            out.push_back("warning: " + e.what + e.first + format(": %llu time", e.count) +
                          (e.count > 1 ? "s, first" : ",") + format(" at line %llu, column %llu", e.line, e.column));
    }

private:
    struct Entry {
        std::string what, first;
        unsigned long long count, line, column;
    };

    static char32_t readsAs(int b) { return b < 0x80 ? char32_t(b) : tables::byteText[b]; }

    // Whether the byte's character is one the encoder writes as other text or leaves out. The
    // caller adds no warning for these.
    static bool isRespelledByte(unsigned char b)
    {
        const char32_t c = readsAs(b);
        const uint8_t kind = tables::ruleOf(c).kind & tables::KindMask;
        return c && (kind == tables::Respelled || kind == tables::LeftOut);
    }

    // Finds are grouped by what alone; line, column and first stay those of the first one. index_
    // holds positions in entries_ rather than pointers, which growth would break, and entries_
    // keeps the order in which things were found.
    void add(const std::string& what, size_t line, size_t index, const std::string& first = "")
    {
        const auto found = index_.find(what);
        if (found != index_.end()) {
            ++entries_[found->second].count;
            return;
        }
        index_.emplace(what, entries_.size());
        entries_.push_back({what, first, 1, line, index + 1});
    }

    std::vector<Token> tokens_;
    std::vector<unsigned char> back_;
    std::map<std::string, size_t> index_;
    std::vector<Entry> entries_;
};

void appendText(std::string& out, const char32_t* text, size_t length, bool utf16)
{
    unsigned char bytes[4];
    for (size_t k = 0; k < length; ++k) {
        const char32_t c = text[k];
        if (!utf16) {
            out.append(reinterpret_cast<const char*>(bytes), writeUtf8(c, bytes));
            continue;
        }
        // Low byte first, to match the little-endian mark that documentToText puts before the
        // text.
        auto unit = [&](char32_t u) {
            out += char(u & 0xFF);
            out += char(u >> 8);
        };
        if (c < 0x10000) {
            unit(c);
        } else {
            // The reverse of the pair that TextReader joins: the upper ten bits go in the first
            // unit, the lower ten in the second.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
}

}  // namespace

Outcome documentToText(const std::string& document, const DocumentOptions& options)
{
    Outcome outcome;
    const std::string looks = notADocument(document);
    // Only a warning: the conversion goes on whatever the data looks like.
    if (!looks.empty()) outcome.messages.push_back("warning: " + looks);

    const auto* bytes = reinterpret_cast<const unsigned char*>(document.data());
    const size_t nul = document.find('\0');
    // The text ends at the first NUL; bytes after it are not converted.
    const size_t size = nul == std::string::npos ? document.size() : nul;
    std::string text = options.utf16 ? "\xFF\xFE" : "";
    std::vector<unsigned char> work;
    std::vector<char32_t> characters;
    RoundTrip roundTrip;
    size_t lineNumber = 1;
    for (size_t start = 0; start < size;) {
        // 0x0D ends a line just as 0x0A does, so CR LF in a document counts as two lines in the
        // messages.
        size_t end = start;
        while (end < size && bytes[end] != 0x0A && bytes[end] != 0x0D) ++end;
        // The line break is decoded along with its line, which is how it gets into the text.
        const size_t withBreak = end < size ? end + 1 : end;
        work.resize(withBreak - start);
        characters.resize(withBreak - start + 1);
        const Decoded d =
            decodeDocument(bytes + start, withBreak - start, options.mode, work.data(), characters.data(), nullptr);
        // Happens only under Refuse. The decoder sees one line at a time, so its column is right
        // but the line number must come from here. The text made so far is dropped.
        if (d.fault.found) {
            outcome.status = Refused;
            outcome.messages.push_back(format("line %llu, column %llu: byte 0x%02llX stands for no character",
                                              lineNumber, d.fault.column, d.fault.byte) +
                                       "; --replace writes U+FFFD for it, --drop leaves it out");
            return outcome;
        }
        appendText(text, characters.data(), d.textLength, options.utf16);
        const bool lineBreak = end < size;
        // RoundTrip compares lines without their break, so the break is taken off both the bytes
        // and the text.
        if (options.roundTrip)
            roundTrip.check(bytes + start, end - start, characters.data(), d.textLength - (lineBreak ? 1 : 0),
                            lineNumber);
        ++lineNumber;
        start = withBreak;
    }
    // Without the round trip nothing was gathered, and this adds no message.
    roundTrip.tell(outcome.messages);
    outcome.parts.push_back(std::move(text));
    return outcome;
}

}  // namespace prz::convert
