"""The document encoding of the plug-in: what every byte stands for, and the
conversion between Unicode text and documents.

`BYTES` is the one table that says which Unicode text a document byte stands
for. The font generator (tools/fonts) draws each byte's letter from it, and
the converter (tools/prz-convert, tools/convert/prz_convert.py) reads and writes documents with it.

How the plug-in shows a document, and so how text is written:
  - bytes below 0x80 are Latin words, drawn left to right with "Arial";
    a word of them that ends in an ASCII digit is drawn with the Persian font,
    whose codes 48..57 are Persian digits;
  - bytes from 0x80 up (except 0xA0) are Persian words: shaped, reversed for
    display, each with a blank at its left end;
  - 0xA0 ends a word and has no width; 0x0A and 0x0D each end a line;
  - words are laid out right to left, each directly left of the one before.
"""

import sys
import unicodedata
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import format_facts  # noqa: E402  the format as the engine holds it

WRITE = "write"  # the converter writes this byte for its text
READ = "read"    # read back only: another byte is written for this text, or
                 # the byte shows another byte's glyph (its code is shared)

ZWNJ = "\u200c"

# byte, the text it stands for, WRITE or READ. Bytes not listed stand for
# nothing (0xDC, 0xDD, 0xDE: signs without a Unicode meaning).
BYTES = [
    # Signs shown as a blank, and the word separator.
    *[(b, " ", READ) for b in range(0x81, 0xA0)],
    (0x80, " ", WRITE),  # a blank inside a Persian word, where a gap needs width
    (0xA0, " ", WRITE),  # the word separator: no width of its own
    # Persian punctuation: as a rule the ASCII sign of the byte minus 0x80.
    (0xA1, "!", WRITE),
    (0xA2, '"', WRITE),
    (0xA3, "#", WRITE),
    (0xA4, "$", WRITE),
    (0xA5, "%", WRITE),
    (0xA6, "&", READ),   # code 38 is 0xAF's slash
    (0xA7, "'", READ),   # code 97 is hah's isolated form
    (0xA8, "(", WRITE),  # code 41: mirrored for right-to-left
    (0xA9, ")", WRITE),
    (0xAA, "*", WRITE),
    (0xAB, "+", WRITE),
    (0xAC, "\u060c", WRITE),  # Arabic comma
    (0xAD, "-", WRITE),
    (0xAE, ".", WRITE),  # code 47
    (0xAF, "/", WRITE),  # code 38
    *[(0xB0 + d, chr(0x06F0 + d), WRITE) for d in range(10)],  # Persian digits
    (0xBA, ":", WRITE),
    (0xBB, "\u061b", WRITE),  # Arabic semicolon
    (0xBC, "\u00ab", WRITE),  # opening guillemet: code 62, mirrored
    (0xBD, "=", WRITE),
    (0xBE, "\u00bb", WRITE),  # closing guillemet: code 60
    (0xBF, "\u061f", WRITE),  # Arabic question mark
    (0xC0, "@", READ),   # code 42 is 0xAA's asterisk
    # Arabic letters at their ISO 8859-6 positions.
    (0xC1, "\u0621", WRITE),  # hamza
    (0xC2, "\u0622", WRITE),  # alef with madda above
    (0xC3, "\u0623", WRITE),  # alef with hamza above
    (0xC4, "\u0624", WRITE),  # waw with hamza above
    (0xC5, "\u0625", WRITE),  # alef with hamza below
    (0xC6, "\u0626", WRITE),  # yeh with hamza above
    (0xC7, "\u0627", WRITE),  # alef
    (0xC8, "\u0628", WRITE),  # beh
    (0xC9, "\u0629", WRITE),  # teh marbuta
    (0xCA, "\u062a", WRITE),  # teh
    (0xCB, "\u062b", WRITE),  # theh
    (0xCC, "\u062c", WRITE),  # jeem
    (0xCD, "\u062d", WRITE),  # hah
    (0xCE, "\u062e", WRITE),  # khah
    (0xCF, "\u062f", WRITE),  # dal
    (0xD0, "\u0630", WRITE),  # thal
    (0xD1, "\u0631", WRITE),  # reh
    (0xD2, "\u0632", WRITE),  # zain
    (0xD3, "\u0633", WRITE),  # seen
    (0xD4, "\u0634", WRITE),  # sheen
    (0xD5, "\u0635", WRITE),  # sad
    (0xD6, "\u0636", WRITE),  # dad
    (0xD7, "\u0637", WRITE),  # tah
    (0xD8, "\u0638", WRITE),  # zah
    (0xD9, "\u0639", WRITE),  # ain
    (0xDA, "\u063a", WRITE),  # ghain
    (0xDB, ZWNJ, WRITE),      # breaks the joining, draws nothing (code 67)
    (0xDF, " ", READ),
    (0xE0, "\u0640", WRITE),  # tatweel
    (0xE1, "\u0641", WRITE),  # feh
    (0xE2, "\u0642", WRITE),  # qaf
    (0xE3, "\u0643", WRITE),  # Arabic kaf
    (0xE4, "\u0644", WRITE),  # lam
    (0xE5, "\u0645", WRITE),  # meem
    (0xE6, "\u0646", WRITE),  # noon
    (0xE7, "\u0647", WRITE),  # heh
    (0xE8, "\u0648", WRITE),  # waw
    (0xE9, "\u0649", WRITE),  # alef maksura
    (0xEA, "\u06cc", WRITE),  # Persian yeh: dotted joined, dotless at the end
    # Vowel signs: zero-width marks that join nothing.
    (0xEB, "\u064b", WRITE),  # fathatan
    (0xEC, "\u064c", READ),   # dammatan: code 89 is hamza's
    (0xED, "\u064d", WRITE),  # kasratan
    (0xEE, "\u064e", WRITE),  # fatha
    (0xEF, "\u064f", WRITE),  # damma
    (0xF0, "\u0650", WRITE),  # kasra
    (0xF1, "\u0651", WRITE),  # shadda
    (0xF2, "\u0652", WRITE),  # sukun: shown as a blank
    # Persian letters in the positions ISO 8859-6 leaves free; the order of
    # their glyph codes puts each beside its family (tools/fonts/README.md).
    (0xF3, "\u067e", WRITE),  # peh: after theh, before jeem
    (0xF4, " ", READ),
    (0xF5, "\u0686", WRITE),  # tcheh: after khah
    (0xF6, "\u06c1", WRITE),  # heh goal: the forms of heh
    (0xF7, "\u06a9", WRITE),  # keheh, the Persian kaf: after qaf, before kaf
    (0xF8, "\u06af", WRITE),  # gaf: after kaf, before lam
    (0xF9, " ", READ),
    (0xFA, " ", READ),
    (0xFB, ZWNJ, READ),
    (0xFC, " ", READ),
    (0xFD, ZWNJ, READ),
    (0xFE, "\u0698", WRITE),  # jeh: after zain, with the joining of reh
    (0xFF, " ", READ),
]

BYTE_TEXT = {b: text for b, text, _ in BYTES}

# heh followed by hamza is shown as one glyph, heh with yeh above: read back
# as heh with hamza above, as Persian writes it; the letter U+06C0 is written
# the same way.
HEH_HAMZA = bytes([0xE7, 0xC1])
HEH_HAMZA_TEXT = "\u0647\u0654"

# Text written as the byte of what draws like it; it reads back as that, and
# the converter reports every such character.
SUBSTITUTES = {
    "\u064a": 0xEA,  # Arabic yeh: the Persian yeh
    "\u06be": 0xF6,  # heh doachashmee: heh goal
    "\u06d5": 0xE7,  # ae: heh
    "\u0654": 0xC1,  # hamza above: hamza (after heh the pair is heh with yeh above)
    "\u06c0": HEH_HAMZA,  # heh with yeh above
    "\u066a": 0xA5,  # Arabic percent sign
    "\u066b": 0xAF,  # Arabic decimal separator: the slash Persian writes decimals with
    "\u066c": 0xAC,  # Arabic thousands separator: the Arabic comma
    **{chr(0x0660 + d): 0xB0 + d for d in range(10)},  # Arabic-Indic digits
}
# Punctuation of word processors, written as the ASCII signs that draw like
# it; they then take their side like any ASCII sign.
TYPOGRAPHIC = {
    "\u2010": "-",    # hyphen
    "\u2011": "-",    # non-breaking hyphen
    "\u2013": "-",    # en dash
    "\u2014": "-",    # em dash
    "\u2212": "-",    # minus sign
    "\u2026": "...",  # ellipsis
    "\u2018": "'", "\u2019": "'",    # single quotation marks
    "\u201c": '"', "\u201d": '"',    # double quotation marks
}
SPACES = "\t\u00a0\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u202f\u205f\u3000"
# Directional and joining marks: the plug-in lays text out by its own rules.
LEFT_OUT = "\ufeff\u200d\u200e\u200f\u061c\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069"

PERSIAN_WRITTEN = {text: bytes([b]) for b, text, how in BYTES if how == WRITE and text != " "}
PERSIAN_SUBSTITUTES = {text: b if isinstance(b, bytes) else bytes([b]) for text, b in SUBSTITUTES.items()}

# Within a Persian word a number is stored reversed, so that the reversal of
# the word shows it left to right. A number: digits, and single signs between them.
DIGIT_BYTES = frozenset(range(0xB0, 0xBA))
NUMBER_SIGN_BYTES = frozenset([0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xBA])

GAP_BYTE = 0x80   # a blank inside a Persian word
(SEPARATOR,) = format_facts.bytes_of_class("separator")
LINE_BREAK = 0x0A  # of the two line-break bytes, the one written (0x0D 0x0A shows an empty line)
assert LINE_BREAK in format_facts.bytes_of_class("lineBreak")
MAX_DOCUMENT = format_facts.facts()["maxDocumentBytes"]  # the plug-in reads no more
MAX_WORD = format_facts.facts()["maxWordLength"]         # longer words lose bytes in the plug-in
PERSIAN_BYTES = frozenset(format_facts.bytes_of_class("persian"))


def is_persian_byte(b):
    return b in PERSIAN_BYTES


class ConversionError(Exception):
    """Text or bytes that cannot be converted; says where and what."""


def _position(line, column):
    return f"line {line}, column {column}"


def _describe(ch):
    name = unicodedata.name(ch, "unnamed character")
    return f"U+{ord(ch):04X} {name} {ch!r}"


@dataclass
class Change:
    """A character of the text that the document does not hold as itself:
    written as other text, left out ("") or, not writable, dealt with as the
    caller chose. Counted, with where it first stands."""
    char: str
    written: str
    writable: bool
    line: int
    column: int
    count: int = 1

    def __str__(self):
        where = f"{self.count} time{'s' if self.count > 1 else ''}, " \
                f"{'first ' if self.count > 1 else ''}at {_position(self.line, self.column)}"
        if not self.writable:
            done = {"": ", left out", "?": ", written as '?'"}.get(self.written, "")
            return f"cannot encode {_describe(self.char)}{done}: {where}"
        if not self.written:
            return f"left out {_describe(self.char)}: {where}"
        return f"wrote {_describe(self.char)} as {self.written!r}: {where}"


class Report:
    """Every change of one conversion, in the order they first occur."""

    def __init__(self):
        self._changes = {}

    def note(self, char, written, line, column, writable=True):
        key = (char, written, writable)
        if key in self._changes:
            self._changes[key].count += 1
        else:
            self._changes[key] = Change(char, written, writable, line, column)

    @property
    def changes(self):
        return list(self._changes.values())

    @property
    def unwritable(self):
        return [c for c in self._changes.values() if not c.writable]


# --- Unicode text to document ---------------------------------------------------

def _characters(text, report):
    """(char, line, column) of the text in encoding order: line ends made
    single, presentation forms unfolded, typographic punctuation made ASCII,
    combining marks composed where a letter of their own exists."""
    out = []
    line, column = 1, 0
    i = 0
    while i < len(text):
        ch = text[i]
        i += 1
        column += 1
        if ch == "\r":
            if i < len(text) and text[i] == "\n":
                i += 1
            ch = "\n"
        if ch == "\n":
            out.append(("\n", line, column))
            line, column = line + 1, 0
            continue
        if ch in LEFT_OUT:
            report.note(ch, "", line, column)
            continue
        if ch in SPACES:
            pieces = " "
        elif 0xFB50 <= ord(ch) <= 0xFDFF or 0xFE70 <= ord(ch) <= 0xFEFF:
            pieces = unicodedata.normalize("NFKC", ch)
        else:
            pieces = TYPOGRAPHIC.get(ch, ch)
        if pieces != ch:
            report.note(ch, pieces, line, column)
        for piece in pieces:
            if out and unicodedata.combining(piece):
                composed = unicodedata.normalize("NFC", out[-1][0] + piece)
                if len(composed) == 1:
                    out[-1] = (composed, out[-1][1], out[-1][2])
                    continue
            out.append((piece, line, column))
    return out


# Token kinds.
PERSIAN, LATIN, NEUTRAL, SPACE, BREAK = "P", "L", "N", "S", "B"


def _tokens(chars, unencodable, report):
    """Every character as [kind, bytes]; neutrals are ASCII signs whose side
    is decided by their neighbours."""
    tokens = []
    for ch, line, column in chars:
        if ch == "\n":
            tokens.append([BREAK, [LINE_BREAK]])
        elif ch == " ":
            tokens.append([SPACE, []])
        elif "\x21" <= ch <= "\x7e":
            kind = LATIN if ch.isalnum() else NEUTRAL
            tokens.append([kind, [ord(ch)]])
        elif ch in PERSIAN_WRITTEN:
            tokens.append([PERSIAN, list(PERSIAN_WRITTEN[ch])])
        elif ch in PERSIAN_SUBSTITUTES:
            written = PERSIAN_SUBSTITUTES[ch]
            # Hamza above after heh reads back as itself, with the heh.
            if not (ch == "\u0654" and tokens and tokens[-1][1][-1:] == [HEH_HAMZA[0]]):
                report.note(ch, decode(written), line, column)
            tokens.append([PERSIAN, list(written)])
        else:
            written = {"drop": "", "replace": "?"}.get(unencodable)
            report.note(ch, written, line, column, writable=False)
            if written:
                tokens.append([NEUTRAL, [ord(written)]])
    return tokens


OPENING = {")": "(", "]": "[", "}": "{"}


def _strong(tokens, k, step):
    """The kind of the nearest letter from k on in direction step; BREAK at
    a line end."""
    while 0 <= k < len(tokens) and tokens[k][0] in (SPACE, NEUTRAL):
        k += step
    return tokens[k][0] if 0 <= k < len(tokens) else BREAK


def _hugs_latin(tokens, i, j):
    """Whether a closing bracket in tokens[i:j] closes a bracket opened
    before with no Persian text between."""
    for k in range(i, j):
        opening = OPENING.get(chr(tokens[k][1][0]))
        if not opening:
            continue
        for m in range(i - 1, -1, -1):
            kind, data = tokens[m]
            if kind in (PERSIAN, BREAK):
                break
            if kind == LATIN and data == [ord(opening)]:
                return True
    return False


def _resolve_neutrals(tokens):
    """Decides for every run of ASCII signs whether it belongs to the Latin
    text or to the Persian text beside it (as its Persian byte where one
    shows it). A Latin word is drawn left to right as one piece, a sign in a
    Persian word takes its place right to left:
      - signs that lead into Latin text ("$5", "(A4", "-x") are Latin;
      - signs after Latin text are Latin when a bracket closes there that
        opened before the Latin text, or when no Persian text follows;
      - signs between blanks are Latin only between Latin text;
      - everything else goes with the Persian text."""
    n = len(tokens)
    i = 0
    while i < n:
        if tokens[i][0] != NEUTRAL:
            i += 1
            continue
        j = i
        while j < n and tokens[j][0] == NEUTRAL:
            j += 1
        before = tokens[i - 1][0] if i > 0 else BREAK
        after = tokens[j][0] if j < n else BREAK
        if after == LATIN:
            persian = False
        elif before == LATIN:
            persian = not _hugs_latin(tokens, i, j) and _strong(tokens, j, 1) == PERSIAN
        else:
            persian = LATIN not in (_strong(tokens, i - 1, -1), _strong(tokens, j, 1)) or \
                PERSIAN in (before, after)
        for k in range(i, j):
            ch = chr(tokens[k][1][0])
            if persian and ch in PERSIAN_WRITTEN:
                tokens[k] = [PERSIAN, list(PERSIAN_WRITTEN[ch])]
            else:
                tokens[k][0] = LATIN
        i = j


LATIN_GUARD = 0x20


def _needs_guard(word):
    """A Latin word ending in a digit is drawn with the Persian font, where
    most Latin letters are Persian ones: such a word with letters in it gets
    a blank after it so that it stays Latin. The blank stands for nothing in
    the text; decode leaves it out."""
    return bool(word) and chr(word[-1]).isdigit() and any(chr(b).isalpha() for b in word)


def _lay_spaces(tokens):
    """Bytes for every run of blanks, by the words on either side. After a
    Persian word its own leading blank makes the gap: 0xA0 only ends the
    word, further blanks are 0x80 in it. Between Latin words a blank is 0x20.
    Between a Latin word and a Persian one it is 0x80 at the start of the
    Persian word. At the end of a line blanks are 0xA0, at its start 0x80."""
    out = []
    n = len(tokens)
    i = 0
    while i < n:
        if tokens[i][0] != SPACE:
            out.append(tuple(tokens[i]))
            i += 1
            continue
        j = i
        while j < n and tokens[j][0] == SPACE:
            j += 1
        count = j - i
        i = j
        before = out[-1][0] if out else BREAK
        after = tokens[j][0] if j < n else BREAK
        if after == BREAK:
            out.append((BREAK, [SEPARATOR] * count))
        elif before == PERSIAN:
            out.append((PERSIAN, [GAP_BYTE] * (count - 1)))
            out.append((BREAK, [SEPARATOR]))
        elif before == LATIN and after == LATIN:
            out.append((LATIN, [0x20] * count))
        else:  # before a Persian word after a Latin one, or an indent
            out.append((PERSIAN, [GAP_BYTE] * count))
    return out


def _guard_latin_words(chunks):
    """The chunks with a guard blank after every Latin word that needs one."""
    out = []
    for i, (kind, data) in enumerate(chunks):
        out.append((kind, data))
        ends_word = i + 1 == len(chunks) or chunks[i + 1][0] != LATIN
        if kind == LATIN and ends_word and _needs_guard(_latin_tail(out)):
            out.append((LATIN, [LATIN_GUARD]))
    return out


def _latin_tail(out):
    """The bytes of the Latin word that ends out."""
    word = []
    for kind, data in reversed(out):
        if kind != LATIN:
            break
        word[:0] = data
    return word


def _reverse_numbers(word):
    """Reverses every number of a Persian word in place (its own inverse)."""
    i = 0
    n = len(word)
    while i < n:
        if word[i] not in DIGIT_BYTES:
            i += 1
            continue
        j = i
        while j < n and (word[j] in DIGIT_BYTES or
                         (word[j] in NUMBER_SIGN_BYTES and j + 1 < n and word[j + 1] in DIGIT_BYTES
                          and word[j - 1] in DIGIT_BYTES)):
            j += 1
        word[i:j] = word[i:j][::-1]
        i = j


def _persian_words(data, action):
    """Applies action to every Persian word (a bytearray slice) of data."""
    out = bytearray(data)
    i = 0
    while i < len(out):
        if not is_persian_byte(out[i]):
            i += 1
            continue
        j = i
        while j < len(out) and is_persian_byte(out[j]):
            j += 1
        word = out[i:j]
        action(word)
        out[i:j] = word
        i = j
    return bytes(out)


def convert(text, unencodable="error"):
    """UTF-8 text (as str) to document bytes, and the Report of every
    character written as something else or not writable. unencodable: what
    becomes of a character without a byte: "error" writes no document
    (None), "drop" leaves it out, "replace" writes "?" for it."""
    report = Report()
    tokens = _tokens(_characters(text, report), unencodable, report)
    if unencodable == "error" and report.unwritable:
        return None, report
    _resolve_neutrals(tokens)
    data = bytearray()
    for _, chunk in _guard_latin_words(_lay_spaces(tokens)):
        data.extend(chunk)
    return _persian_words(data, _reverse_numbers), report


def encode(text, unencodable="error"):
    """The document of convert; ConversionError names every character
    without a byte when unencodable is "error"."""
    document, report = convert(text, unencodable)
    if document is None:
        raise ConversionError("; ".join(map(str, report.unwritable)))
    return document


def warnings(document):
    """What of a document the plug-in will not show as it stands."""
    found = []
    if len(document) > MAX_DOCUMENT:
        found.append(f"{len(document)} bytes: the plug-in shows the first {MAX_DOCUMENT} only")
    for number, line in enumerate(document.split(b"\n"), 1):
        for word in _words(line):
            if len(word) > MAX_WORD:
                found.append(f"line {number}: a word of {len(word)} bytes; the plug-in shows {MAX_WORD} of them")
    return found


def _words(line):
    """The words of a line as the plug-in's tokenizer cuts them."""
    word = bytearray()
    for b in line:
        if b in (0x0D, SEPARATOR) or (word and is_persian_byte(b) != is_persian_byte(word[-1])):
            yield bytes(word)
            word = bytearray()
        if b not in (0x0D, SEPARATOR):
            word.append(b)
    yield bytes(word)


# --- Document to Unicode text ---------------------------------------------------

def decode(document, undecodable="error"):
    """Document bytes to text (str). The text ends at the first NUL, as in the
    plug-in. undecodable: "error" raises ConversionError at the first byte that
    stands for nothing, "drop" leaves it out, "replace" writes U+FFFD."""
    end = document.find(b"\0")
    data = _persian_words(document[:end] if end >= 0 else document, _reverse_numbers)
    out = []
    line, column = 1, 0
    i = 0
    while i < len(data):
        b = data[i]
        column += 1
        if data[i:i + 2] == HEH_HAMZA:
            out.append(HEH_HAMZA_TEXT)
            i += 2
            continue
        i += 1
        if b in (0x0A, 0x0D):
            out.append("\n")
            line, column = line + 1, 0
        elif b == LATIN_GUARD and _is_guard(data, i - 1):
            continue
        elif b < 0x80:
            out.append(chr(b))
        elif b in BYTE_TEXT:
            out.append(BYTE_TEXT[b])
        elif undecodable == "drop":
            continue
        elif undecodable == "replace":
            out.append("\ufffd")
        else:
            raise ConversionError(f"{_position(line, column)}: byte 0x{b:02X} stands for no character")
    return "".join(out)


def _is_guard(data, i):
    """Whether the blank at data[i] is the guard after a Latin word (_needs_guard)."""
    if i + 1 < len(data) and data[i + 1] < 0x80 and data[i + 1] not in (0x0A, 0x0D):
        return False  # the Latin word goes on
    start = i
    while start > 0 and data[start - 1] < 0x80 and data[start - 1] not in (0x0A, 0x0D):
        start -= 1
    return _needs_guard(data[start:i])
