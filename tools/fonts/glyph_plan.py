"""What every glyph code of the Persian display fonts shows.

The plan follows from the glyph-form table and the shaper's merged codes (as
the engine holds them: engine/format.json, through tools/format_facts.py)
and the letter each document byte stands for (convert/encoding.txt, through
tools/encoding_table.py).
"""

import unicodedata
from dataclasses import dataclass

from tools import encoding_table, format_facts

BYTE_TEXT = encoding_table.byte_text()
PERSIAN_BYTES = frozenset(format_facts.bytes_of_class("persian"))

# The forms' names here, in the order of format_facts.MEMBERS.
MEMBERS = ("init", "isol", "medi", "fina")

# Codes the shaper makes by merging two letters; none stands in the table.
MERGED = {
    130: ("\u06c0", "isol"),  # heh with hamza above, standing alone (heh_hamza.py)
    233: ("\u06c0", "fina"),  # the same, joined before
    234: ("\u0644\u0627", "isol"),  # lam with alef, standing alone
    235: ("\u0644\u0627", "fina"),  # lam with alef, joined before
}

# Where bytes of different letters share a code, the byte named here keeps
# its glyph there: as a rule the letter whose row owns the code.
SHARED_CODE_OWNERS = {
    32: 0x80,  # the blank; also sukun 0xF2 and the other blank signs
    38: 0xAF,  # slash, for dates; 0xA6 (ampersand) shows it too
    42: 0xAA,  # asterisk; 0xC0
    67: 0xDB,  # zero-width non-joiner; 0xFB, 0xFD
    89: 0xC1,  # hamza; dammatan 0xEC
    97: 0xCD,  # hah; 0xA7
    108: 0xD6,  # dad; teh marbuta 0xC9 isolated
    121: 0xE7,
    157: 0xE7,
    193: 0xE7,
    228: 0xE7,  # heh; heh goal 0xF6
    135: 0xCB,  # theh; teh marbuta initial
    158: 0xEA,
    195: 0xEA,
    231: 0xEA,  # Persian yeh; alef maksura 0xE9
    165: 0xCA,  # teh; teh marbuta medial
}

MIRRORED = {"(": ")", ")": "(", "\u00ab": "\u00bb", "\u00bb": "\u00ab", "<": ">", ">": "<"}


@dataclass(frozen=True)
class Glyph:
    """kind: "letter" (text in form), "mark" (zero advance, over the glyph to
    its right), "sign" (punctuation or digit), "ascii" (the plain shape of a
    code no Persian form uses), "blank" (a space), "empty" (zero width)."""

    kind: str
    text: str
    form: str = "isol"


def read_glyph_table():
    """{byte: {member: code}}, the engine's glyph-form table; the merged codes
    it knows must be the ones MERGED draws."""
    if sorted(format_facts.merged_codes()) != sorted(MERGED):
        raise ValueError(f"the engine merges into {format_facts.merged_codes()}, MERGED draws {sorted(MERGED)}")
    return {
        b: {ours: forms[theirs] for ours, theirs in zip(MEMBERS, format_facts.MEMBERS)}
        for b, forms in format_facts.glyph_forms().items()
    }


def _glyph_for(byte, member):
    text = BYTE_TEXT.get(byte)
    if text is None:
        return None
    if text == " ":
        return Glyph("blank", " ")
    if text == encoding_table.ZWNJ:
        return Glyph("empty", text)
    category = unicodedata.category(text)
    if category == "Mn":
        return Glyph("mark", text)
    if category == "Lo" or text == "\u0640":
        return Glyph("letter", text, member)
    return Glyph("sign", MIRRORED.get(text, text))


def plan(table):
    """{code: Glyph} for every code the plug-in can send to a Persian font."""
    claims = {}
    for byte in range(0x80, 0x100):
        if byte not in PERSIAN_BYTES:
            continue
        for member, code in table[byte].items():
            glyph = _glyph_for(byte, member)
            if code and glyph:
                claims.setdefault(code, {})[byte] = glyph
    result = {}
    for code, by_byte in claims.items():
        glyphs = set(by_byte.values())
        if code in SHARED_CODE_OWNERS:
            result[code] = by_byte[SHARED_CODE_OWNERS[code]]
        elif len(glyphs) == 1:
            result[code] = glyphs.pop()
        else:
            raise ValueError(f"code {code} is shared by bytes {sorted(hex(b) for b in by_byte)}: name its owner")
    for code, (text, form) in MERGED.items():
        if code in result:
            raise ValueError(f"merged code {code} is also in the table")
        result[code] = Glyph("letter", text, form)
    # Digits words reach the font with their ASCII bytes as they stand.
    for code in range(33, 128):
        result.setdefault(code, Glyph("ascii", chr(code)))
    result[32] = Glyph("blank", " ")
    return dict(sorted(result.items()))
