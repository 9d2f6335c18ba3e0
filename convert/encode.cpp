// Text to documents, a line at a time. Each character is first read as what
// the document can hold (blanks, unfolded forms and typographic signs
// respelled, marks composed with the letter before them), then made a token
// of its kind; at the line's end the ASCII signs take a side, the blanks
// become the bytes the words around them need, Latin words ending in a digit
// get their guard blank and the numbers of Persian words are stored
// reversed.
#include "convert/convert.h"
#include "convert/number_order.h"
#include "convert/tables.h"

namespace prz::convert {
namespace {

using tables::CharRule;

// Token kinds. Break stands for the line's ends.
constexpr uint8_t Persian = 0, Latin = 1, Neutral = 2, Space = 3, Break = 4;

constexpr unsigned char GapByte = 0x80;    // a blank inside a Persian word
constexpr unsigned char Separator = 0xA0;  // ends a word, no width of its own
constexpr unsigned char LineBreakByte = 0x0A;

void note(LineEncoder& e, ChangeKind kind, bool early, char32_t c, const char32_t* written, uint8_t writtenLength,
          uint32_t line, uint32_t column, unsigned char drawnAs = 0)
{
    e.changes.note(e.changes.context, {kind, early, c, written, writtenLength, drawnAs, line, column});
}

void push(LineEncoder& e, uint8_t kind, unsigned char byte)
{
    e.tokens[e.count++] = {kind, byte, 0};
}

// The token of one character read.
void tokenize(LineEncoder& e, char32_t c, uint32_t line, uint32_t column)
{
    static constexpr char32_t dropped[1] = {0};
    static constexpr char32_t replaced[1] = {ReplacementByte};
    const CharRule& rule = c < tables::DirectRules ? tables::directRules[c] : tables::ruleOf(c);
    // The most common first: a letter of its own byte.
    if ((rule.kind & tables::KindMask) == tables::Persian) {
        push(e, Persian, rule.bytes[0]);
        return;
    }
    switch (rule.kind & tables::KindMask) {
    case tables::Latin: push(e, Latin, static_cast<unsigned char>(c)); return;
    case tables::Neutral: push(e, Neutral, static_cast<unsigned char>(c)); return;
    case tables::Space: push(e, Space, ' '); return;
    case tables::Persian: push(e, Persian, rule.bytes[0]); return;
    case tables::Shared:
        note(e, ChangeKind::Shared, false, c, nullptr, 0, line, column, rule.bytes[1]);
        push(e, Persian, rule.bytes[0]);
        return;
    case tables::Substitute: {
        // Hamza above after heh reads back as itself, with the heh.
        const bool afterHeh =
            e.count > 0 && e.tokens[e.count - 1].kind == Persian && e.tokens[e.count - 1].byte == tables::pair[0];
        if (!(c == tables::pairText[1] && afterHeh))
            note(e, ChangeKind::Respelled, false, c, tables::ruleText + rule.text, rule.textLength, line, column);
        push(e, Persian, rule.bytes[0]);
        if (rule.bytes[1]) push(e, Persian, rule.bytes[1]);
        return;
    }
    default:
        // What has no byte, and what reads as other text only when read
        // (an unfolded piece is looked up again as itself).
        if (e.mode == Unconvertible::Refuse) {
            note(e, ChangeKind::Unwritable, false, c, nullptr, 0, line, column);
            e.refused = true;
        } else if (e.mode == Unconvertible::Drop) {
            note(e, ChangeKind::Unwritable, false, c, dropped, 0, line, column);
        } else {
            note(e, ChangeKind::Unwritable, false, c, replaced, 1, line, column);
            push(e, Neutral, ReplacementByte);
        }
    }
}

// One character as read: a combining mark joins the letter before it where
// the two make one character.
void read(LineEncoder& e, char32_t c)
{
    if (e.holding && tables::isCombining(c)) {
        const char32_t composite = tables::composed(e.held, c);
        if (composite) {
            e.held = composite;
            return;
        }
    }
    if (e.holding) tokenize(e, e.held, e.heldLine, e.heldColumn);
    e.held = c;
    e.holding = true;
    e.heldLine = e.line;
    e.heldColumn = e.column;
}

// ---- The line's end: signs, blanks, guards, numbers ----

// Decides for every run of ASCII signs whether it belongs to the Latin text
// or to the Persian text beside it (as its Persian byte where one shows
// it). A Latin word is drawn left to right as one piece, a sign in a Persian
// word takes its place right to left:
//   - signs that lead into Latin text ("$5", "(A4", "-x") are Latin;
//   - signs after Latin text are Latin when a bracket closes there that
//     opened before the Latin text, or when no Persian text follows;
//   - signs between blanks are Latin only between Latin text;
//   - everything else goes with the Persian text.
void resolveSigns(Token* t, size_t n)
{
    // The kind of the nearest letter from each token on, Break at the end.
    uint8_t next = Break;
    for (size_t k = n; k-- > 0;) {
        if (t[k].kind != Space && t[k].kind != Neutral) next = t[k].kind;
        t[k].next = next;
    }
    uint8_t previous = Break;  // the nearest letter before, signs decided
    // The Latin opening brackets since the last Persian token.
    bool opened[3] = {false, false, false};
    auto see = [&](const Token& token) {
        if (token.kind == Persian) opened[0] = opened[1] = opened[2] = false;
        if (token.kind == Latin) {
            opened[0] |= token.byte == '(';
            opened[1] |= token.byte == '[';
            opened[2] |= token.byte == '{';
        }
        if (token.kind != Space) previous = token.kind;
    };
    for (size_t i = 0; i < n;) {
        if (t[i].kind != Neutral) {
            see(t[i++]);
            continue;
        }
        size_t j = i;
        while (j < n && t[j].kind == Neutral) ++j;
        const uint8_t before = i > 0 ? t[i - 1].kind : Break;
        const uint8_t after = j < n ? t[j].kind : Break;
        const uint8_t nextLetter = j < n ? t[j].next : Break;
        bool persian;
        if (after == Latin) {
            persian = false;
        } else if (before == Latin) {
            bool hugs = false;
            for (size_t k = i; k < j; ++k)
                hugs |= (t[k].byte == ')' && opened[0]) || (t[k].byte == ']' && opened[1]) ||
                        (t[k].byte == '}' && opened[2]);
            persian = !hugs && nextLetter == Persian;
        } else {
            persian = (previous != Latin && nextLetter != Latin) || before == Persian || after == Persian;
        }
        for (size_t k = i; k < j; ++k) {
            const unsigned char sign = t[k].byte < 0x80 ? tables::persianSign[t[k].byte] : 0;
            if (persian && sign)
                t[k] = {Persian, sign, 0};
            else
                t[k].kind = Latin;
            see(t[k]);
        }
        i = j;
    }
}

// Writes the line's bytes: the blanks by the words on either side, a guard
// blank after every Latin word that needs one.
class LineWriter {
public:
    explicit LineWriter(unsigned char* out) : out_(out) {}

    // Bytes of one kind of chunk; an empty chunk still ends a Latin word.
    void chunk(uint8_t kind, unsigned char byte, size_t count)
    {
        if (kind != Latin) endLatinWord();
        for (size_t k = 0; k < count; ++k) {
            out_[size_++] = byte;
            if (kind == Latin) {
                inLatin_ = true;
                letter_ |= isAsciiLetter(byte);
                lastDigit_ = isAsciiDigit(byte);
            }
        }
        last_ = kind;
    }

    // A Latin word of letters that ends in a digit gets its guard.
    void endLatinWord()
    {
        if (inLatin_ && letter_ && lastDigit_) out_[size_++] = GuardBlank;
        inLatin_ = letter_ = lastDigit_ = false;
    }

    uint8_t last() const { return last_; }
    size_t size() const { return size_; }

private:
    unsigned char* out_;
    size_t size_ = 0;
    uint8_t last_ = Break;
    bool inLatin_ = false, letter_ = false, lastDigit_ = false;
};

// Bytes for every run of blanks, by the words on either side. After a
// Persian word its own leading blank makes the gap: 0xA0 only ends the word,
// further blanks are 0x80 in it. Between Latin words a blank is 0x20. Between
// a Latin word and a Persian one it is 0x80 at the start of the Persian
// word. At the end of a line blanks are 0xA0, at its start 0x80.
size_t layOut(const Token* t, size_t n, unsigned char* out)
{
    LineWriter w(out);
    for (size_t i = 0; i < n;) {
        if (t[i].kind != Space) {
            w.chunk(t[i].kind, t[i].byte, 1);
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && t[j].kind == Space) ++j;
        const size_t count = j - i;
        const uint8_t before = w.last();
        const uint8_t after = j < n ? t[j].kind : Break;
        if (after == Break) {
            w.chunk(Break, Separator, count);
        } else if (before == Persian) {
            w.chunk(Persian, GapByte, count - 1);
            w.chunk(Break, Separator, 1);
        } else if (before == Latin && after == Latin) {
            w.chunk(Latin, ' ', count);
        } else {
            w.chunk(Persian, GapByte, count);
        }
        i = j;
    }
    w.endLatinWord();
    return w.size();
}

}  // namespace

LineEncoder lineEncoder(Unconvertible mode, ChangeSink changes, Token* tokens, size_t capacity)
{
    LineEncoder e = {};
    e.mode = mode;
    e.changes = changes;
    e.tokens = tokens;
    e.capacity = capacity;
    e.line = 1;
    return e;
}

void putCharacter(LineEncoder& e, char32_t c)
{
    ++e.column;
    const CharRule& rule = c < tables::DirectRules ? tables::directRules[c] : tables::ruleOf(c);
    const uint8_t kind = rule.kind & tables::KindMask;
    if (kind == tables::LeftOut) {
        note(e, ChangeKind::LeftOut, true, c, nullptr, 0, e.line, e.column);
        return;
    }
    if (kind != tables::Respelled) {
        read(e, c);
        return;
    }
    const char32_t* pieces = tables::ruleText + rule.text;
    note(e, ChangeKind::Respelled, true, c, pieces, rule.textLength, e.line, e.column);
    for (uint8_t k = 0; k < rule.textLength; ++k) read(e, pieces[k]);
}

size_t endLine(LineEncoder& e, bool lineBreak, unsigned char* out)
{
    if (e.holding) tokenize(e, e.held, e.heldLine, e.heldColumn);
    e.holding = false;
    resolveSigns(e.tokens, e.count);
    size_t size = layOut(e.tokens, e.count, out);
    putNumbersInOrder(out, size);
    if (lineBreak) out[size++] = LineBreakByte;
    e.count = 0;
    e.line += lineBreak ? 1 : 0;
    e.column = 0;
    return size;
}

}  // namespace prz::convert
