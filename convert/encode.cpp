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

// Token kinds are the rule kinds of what they hold; Break stands for the line's ends.
constexpr uint8_t Persian = tables::Persian, Latin = tables::Latin, Neutral = tables::Neutral, Space = tables::Space,
                  Break = tables::LineBreak;
// The kinds a character is one token of, as it stands, telling of no change.
constexpr uint32_t PlainKinds = 1u << Persian | 1u << Latin | 1u << Neutral | 1u << Space;

constexpr unsigned char GapByte = 0x80;    // a blank inside a Persian word
constexpr unsigned char Separator = 0xA0;  // ends a word, no width of its own
constexpr unsigned char LineBreakByte = 0x0A;

bool isPlain(uint8_t kind)
{
    return kind < 32 && (PlainKinds >> kind & 1) != 0;
}

const CharRule& ruleOf(char32_t c)
{
    return c < tables::DirectRules ? tables::directRules[c] : tables::ruleOf(c);
}

void note(LineEncoder& e, ChangeKind kind, bool early, char32_t c, const char32_t* written, uint8_t writtenLength,
          uint32_t column, unsigned char drawnAs = 0)
{
    e.changes.note(e.changes.context, {kind, early, c, written, writtenLength, drawnAs, e.line, column});
}

void push(LineEncoder& e, uint8_t kind, unsigned char byte)
{
    e.tokens[e.count++] = {kind, byte};
}

// The tokens of one character read (its rule is not plain, or it was composed).
void tokenize(LineEncoder& e, char32_t c, uint32_t column)
{
    static constexpr char32_t dropped[1] = {0};
    static constexpr char32_t replaced[1] = {ReplacementByte};
    const CharRule& rule = ruleOf(c);
    const uint8_t kind = rule.kind & tables::KindMask;
    if (isPlain(kind)) {
        push(e, kind, rule.bytes[0]);
        return;
    }
    switch (kind) {
    case tables::Shared:
        note(e, ChangeKind::Shared, false, c, nullptr, 0, column, rule.bytes[1]);
        push(e, Persian, rule.bytes[0]);
        return;
    case tables::Substitute: {
        // Hamza above after heh reads back as itself, with the heh.
        const bool afterHeh =
            e.count > 0 && e.tokens[e.count - 1].kind == Persian && e.tokens[e.count - 1].byte == tables::pair[0];
        if (!(c == tables::pairText[1] && afterHeh))
            note(e, ChangeKind::Respelled, false, c, tables::ruleText + rule.text, rule.textLength, column);
        push(e, Persian, rule.bytes[0]);
        if (rule.bytes[1]) push(e, Persian, rule.bytes[1]);
        return;
    }
    default:
        // What has no byte, and what reads as other text only when read
        // (an unfolded piece is looked up again as itself).
        if (e.mode == Unconvertible::Refuse) {
            note(e, ChangeKind::Unwritable, false, c, nullptr, 0, column);
            e.refused = true;
        } else if (e.mode == Unconvertible::Drop) {
            note(e, ChangeKind::Unwritable, false, c, dropped, 0, column);
        } else {
            note(e, ChangeKind::Unwritable, false, c, replaced, 1, column);
            push(e, Neutral, ReplacementByte);
        }
    }
}

// The character held becomes its tokens, unless they are put already.
void release(LineEncoder& e)
{
    if (e.holding && !e.heldPut) tokenize(e, e.held, e.heldColumn);
    e.holding = false;
}

// One character as read: a combining mark joins the letter before it where
// the two make one character. A plain character's token is put at once (it
// tells of nothing, so nothing is told early); a mark that composes with it
// takes it back.
void read(LineEncoder& e, char32_t c, const CharRule& rule)
{
    const bool combining = c < tables::DirectRules ? (rule.kind & tables::CombiningFlag) != 0 : tables::isCombining(c);
    if (e.holding && combining) {
        const char32_t composite = tables::composed(e.held, c);
        if (composite) {
            if (e.heldPut) --e.count;
            e.held = composite;
            e.heldPut = false;
            return;
        }
    }
    release(e);
    e.held = c;
    e.holding = true;
    e.heldColumn = e.column;
    e.heldPut = isPlain(rule.kind);  // a combining mark's kind has its flag: never plain
    if (e.heldPut) push(e, rule.kind, rule.bytes[0]);
}

// ---- The line's end: signs, blanks, guards, numbers ----

constexpr size_t NotFound = ~size_t(0);

// What deciding a run of signs needs beyond the tokens: where the nearest
// letter after the last run decided stands, and the Latin opening brackets
// decided so far.
struct SignContext {
    size_t letterAt = NotFound;
    size_t opening[3] = {0, 0, 0};  // 1 + the index of the last Latin '(', '[' and '{'; 0 for none
};

// The kind of the nearest letter from j on, signs not yet decided passed
// over: Break at the line's end. Asked from ever later places, each token is
// looked at once.
uint8_t nextLetter(const Token* t, size_t n, size_t j, SignContext& context)
{
    size_t& at = context.letterAt;
    if (at < j || at == NotFound)
        for (at = j; at < n && (t[at].kind == Space || t[at].kind == Neutral);) ++at;
    return at < n ? t[at].kind : Break;
}

// Decides for the run of ASCII signs from t[i] on whether it belongs to the
// Latin text or to the Persian text beside it (as its Persian byte where one
// shows it); the tokens before it are decided. A Latin word is drawn left to
// right as one piece, a sign in a Persian word takes its place right to
// left:
//   - signs that lead into Latin text ("$5", "(A4", "-x") are Latin;
//   - signs after Latin text are Latin when a bracket closes there that
//     opened before the Latin text, or when no Persian text follows;
//   - signs between blanks are Latin only between Latin text;
//   - everything else goes with the Persian text.
//   lastPersian (in) 1 + the index of the last Persian token before, 0 for none
void resolveSigns(Token* t, size_t n, size_t i, size_t lastPersian, SignContext& context)
{
    size_t j = i;
    while (j < n && t[j].kind == Neutral) ++j;
    const uint8_t before = i > 0 ? t[i - 1].kind : Break;
    const uint8_t after = j < n ? t[j].kind : Break;
    bool persian;
    if (after == Latin) {
        persian = false;
    } else if (before == Latin) {
        // The brackets that opened since the last Persian token.
        bool opened[3];
        for (int b = 0; b < 3; ++b) opened[b] = context.opening[b] > lastPersian;
        bool hugs = false;
        for (size_t k = i; k < j; ++k)
            hugs |=
                (t[k].byte == ')' && opened[0]) || (t[k].byte == ']' && opened[1]) || (t[k].byte == '}' && opened[2]);
        persian = !hugs && nextLetter(t, n, j, context) == Persian;
    } else {
        size_t p = i;  // the nearest token before that is no blank (blanks are passed once: one run each)
        while (p > 0 && t[p - 1].kind == Space) --p;
        const uint8_t previous = p > 0 ? t[p - 1].kind : Break;
        const uint8_t next = nextLetter(t, n, j, context);
        persian = (previous != Latin && next != Latin) || before == Persian || after == Persian;
    }
    for (size_t k = i; k < j; ++k) {
        const unsigned char sign = t[k].byte < 0x80 ? tables::persianSign[t[k].byte] : 0;
        if (persian && sign) {
            t[k] = {Persian, sign};
            continue;
        }
        t[k].kind = Latin;
        const unsigned char b = t[k].byte;
        const int bracket = b == '(' ? 0 : b == '[' ? 1 : b == '{' ? 2 : -1;
        if (bracket >= 0) context.opening[bracket] = k + 1;
    }
}

// Writes the line's bytes, each run of signs decided on the way, the blanks
// by the words on either side. After a Persian word its own leading blank
// makes the gap: 0xA0 only ends the word, further blanks are 0x80 in it.
// Between Latin words a blank is 0x20. Between a Latin word and a Persian
// one it is 0x80 at the start of the Persian word. At the end of a line
// blanks are 0xA0, at its start 0x80. A Latin word of letters that ends in
// a digit gets a guard blank after it.
//   digits (out) whether a digit byte was written
size_t layOut(Token* t, size_t n, unsigned char* out, bool& digits)
{
    SignContext signs;
    size_t size = 0, lastPersian = 0;
    uint8_t last = Break;  // the kind of what was written last: a blank of a Persian word is Persian, 0xA0 Break
    uint8_t flags = 0;
    bool inLatin = false, letter = false, lastDigit = false;  // of the Latin word being written
    auto endLatinWord = [&] {
        if (!inLatin) return;
        if (letter && lastDigit) out[size++] = GuardBlank;
        inLatin = letter = lastDigit = false;
    };
    auto put = [&](unsigned char byte, size_t count) {
        for (size_t k = 0; k < count; ++k) out[size++] = byte;
    };
    for (size_t i = 0; i < n;) {
        if (t[i].kind == Neutral) resolveSigns(t, n, i, lastPersian, signs);
        const unsigned char byte = t[i].byte;
        if (t[i].kind == Persian) {
            endLatinWord();
            out[size++] = byte;
            flags |= tables::byteFlags[byte];
            lastPersian = ++i;
            last = Persian;
            continue;
        }
        if (t[i].kind == Latin) {
            out[size++] = byte;
            inLatin = true;
            letter |= isAsciiLetter(byte);
            lastDigit = isAsciiDigit(byte);
            last = Latin;
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && t[j].kind == Space) ++j;
        if (j < n && t[j].kind == Neutral) resolveSigns(t, n, j, lastPersian, signs);
        const uint8_t after = j < n ? t[j].kind : Break;
        const size_t count = j - i;
        if (last == Latin && after == Latin) {
            put(' ', count);
            lastDigit = false;
        } else {
            endLatinWord();
            if (after == Break) {
                put(Separator, count);
                last = Break;
            } else if (last == Persian) {
                put(GapByte, count - 1);
                put(Separator, 1);
                last = Break;
            } else {
                put(GapByte, count);
                last = Persian;
            }
        }
        i = j;
    }
    endLatinWord();
    digits = (flags & tables::DigitByte) != 0;
    return size;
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

namespace {

// Every character but a plain one after another.
[[gnu::noinline]] void putOther(LineEncoder& e, char32_t c, const CharRule& rule)
{
    const uint8_t kind = rule.kind & tables::KindMask;
    if (kind == tables::LeftOut) {
        note(e, ChangeKind::LeftOut, true, c, nullptr, 0, e.column);
        return;
    }
    if (kind != tables::Respelled) {
        read(e, c, rule);
        return;
    }
    const char32_t* pieces = tables::ruleText + rule.text;
    note(e, ChangeKind::Respelled, true, c, pieces, rule.textLength, e.column);
    for (uint8_t k = 0; k < rule.textLength; ++k) read(e, pieces[k], ruleOf(pieces[k]));
}

}  // namespace

void putCharacter(LineEncoder& e, char32_t c)
{
    const uint32_t column = ++e.column;
    const CharRule& rule = ruleOf(c);
    // The most common first, with nothing else to do: a plain character after another.
    if (!isPlain(rule.kind) || (e.holding && !e.heldPut)) return putOther(e, c, rule);
    const size_t count = e.count;
    e.tokens[count] = {rule.kind, rule.bytes[0]};
    e.count = count + 1;
    e.held = c;
    e.holding = e.heldPut = true;
    e.heldColumn = column;
}

size_t endLine(LineEncoder& e, bool lineBreak, unsigned char* out)
{
    release(e);
    bool digits;
    size_t size = layOut(e.tokens, e.count, out, digits);
    if (digits) putNumbersInOrder(out, size);
    if (lineBreak) out[size++] = LineBreakByte;
    e.count = 0;
    e.line += lineBreak ? 1 : 0;
    e.column = 0;
    return size;
}

}  // namespace prz::convert
