"""Hinting for the Windows rasterizer: ttfautohint's instructions for the
Arabic script, which keep stems and dots on whole pixels at small sizes and
leave the advance widths alone.

ttfautohint finds the script's reference letters (alef, lam, kaf, tatweel
and the like) through a Unicode cmap, which the faces must not carry (GDI
would map it through the code page): a temporary one maps every letter's
isolated form and every sign to its character while the instructions are
made, and the face keeps its symbol cmap only.
"""

import io
import subprocess

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

TTFAUTOHINT = [
    "ttfautohint",
    "--no-info",
    "--default-script=arab",
    "--fallback-script=arab",
    "--windows-compatibility",
]  # blue zones at usWinAscent and usWinDescent: nothing clipped


def _with_reference_cmap(data, glyph_plan):
    font = TTFont(io.BytesIO(data))
    reference = CmapSubtable.newSubtable(4)
    reference.platformID, reference.platEncID, reference.language = 3, 1, 0
    reference.cmap = {}
    for code, glyph in glyph_plan.items():
        if len(glyph.text) == 1 and (glyph.kind != "letter" or glyph.form == "isol"):
            reference.cmap.setdefault(ord(glyph.text), font.getGlyphName(_glyph_id(font, code)))
    font["cmap"].tables.append(reference)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def _glyph_id(font, code):
    symbol = next(t for t in font["cmap"].tables if (t.platformID, t.platEncID) == (3, 0))
    return font.getGlyphID(symbol.cmap[0xF000 + code])


def hint(font, glyph_plan, timestamp):
    """font (a TTFont of face_builder) hinted, as a new TTFont with the same
    glyphs, advances, cmap and names."""
    unhinted = io.BytesIO()
    font.save(unhinted)
    made = subprocess.run(
        TTFAUTOHINT, input=_with_reference_cmap(unhinted.getvalue(), glyph_plan), capture_output=True, check=True
    ).stdout
    hinted = TTFont(io.BytesIO(made))
    hinted.setGlyphOrder(font.getGlyphOrder())
    # ttfautohint keeps the names of the Unicode encoding only.
    hinted["cmap"], hinted["name"] = font["cmap"], font["name"]
    hinted["head"].created = hinted["head"].modified = timestamp
    return hinted
