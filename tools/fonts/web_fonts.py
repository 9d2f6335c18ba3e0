"""The display faces as web fonts, and the metrics the web viewer lays
documents out with.

The viewer's script draws a glyph code c of a Persian face as the character
U+F000 + c, so each web font carries a (3,1) Unicode cmap at those
characters (the TrueType faces keep their symbol cmap only, for GDI). The
same cmap maps the Unicode text of a document's text layer, which prints in
the face, to copies of the glyphs that show it: each letter's base
character to its isolated form, its presentation forms (lam-alef too) to
those forms, the signs, marks and blank, and heh's hamza above
(a text holds heh with hamza as the pair) to a mark of the merged glyph's
hamza. The faces have no GSUB, so browsers join the letters with
HarfBuzz's fallback shaping, which picks the presentation forms' glyphs.
ASCII that no sign shows maps to its own code, as a digits word draws it
(Latin words print in the Latin face). The Latin face is the font our Wine
prefix gives "Arial", cut down to the ASCII that Latin words draw, without
kerning (TextOutA does not kern).

The text layer over the drawing is transparent: its font, "PRZ Blank",
gives every character a document's text holds one empty glyph of one
advance, so that browsers lay the whole text out quickly, without shaping
it in a face of their own.

The metrics table holds what GDI derives a font's pixel metrics from: units
per em, the Windows ascent and descent, the hhea ascent, descent and line gap,
and the advance of every code 32..255 as GetCharWidthA looks it up (a Persian
face through its symbol cmap, "Arial" through code page 1252; a code without
a glyph counts the .notdef glyph). web/prz-metrics.js turns them into pixels.
"""

import copy
import json
import unicodedata
from array import array
from pathlib import Path

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates

from tools.fonts.face_builder import HAMZA_ABOVE, HEH, HEH_WITH_HAMZA, PRESENTATION_FORMS
from tools.fonts.glyph_plan import BYTE_TEXT, PERSIAN_BYTES, plan, read_glyph_table

GLYPH_BASE = 0xF000  # the character the script draws for glyph code c is GLYPH_BASE + c
LATIN_FACE = "Arial"
LATIN_WEB_NAME = "Latin"
MEASURED = range(32, 256)  # the codes GetCharWidthA is asked for


def _symbol_cmap(font):
    for table in font["cmap"].tables:
        if table.platformID == 3 and table.platEncID == 0:
            return table.cmap
    raise ValueError("no symbol cmap")


def _metrics(font, glyph_of_code):
    hmtx = font["hmtx"]
    os2, hhea = font["OS/2"], font["hhea"]
    return {
        "unitsPerEm": font["head"].unitsPerEm,
        "winAscent": os2.usWinAscent,
        "winDescent": os2.usWinDescent,
        "hheaAscent": hhea.ascent,
        "hheaDescent": hhea.descent,
        "hheaLineGap": hhea.lineGap,
        "advances": [hmtx[glyph_of_code(code) or ".notdef"][0] for code in MEASURED],
    }


def text_codes(table):
    """{character: glyph code} of the Unicode text that the codes show (the
    glyph-form table `table`, glyph_plan's): a letter's form by its
    presentation form, and its base character by the isolated form (by its
    one form where it has no other); a sign, mark, blank or non-joiner by
    itself. A character whose byte the plug-in draws with another's glyph
    (sukun as the blank, heh goal's forms as heh's) maps to that glyph, as
    shown; the other ASCII characters to their own codes, which a digits
    word (Latin bytes drawn in the Persian face) draws."""
    codes = {}
    for code, glyph in plan(table).items():
        if glyph.kind == "letter":
            shown = PRESENTATION_FORMS.get((glyph.text, glyph.form))
            if shown:
                codes[shown] = code
            if len(glyph.text) == 1 and (glyph.form == "isol" or glyph.text not in codes):
                codes[glyph.text] = code
        elif glyph.kind != "ascii":
            codes[glyph.text] = code
    for byte in sorted(PERSIAN_BYTES):
        text = BYTE_TEXT.get(byte, "")
        if len(text) != 1 or ord(text) <= 0x7F:
            continue
        for form, code in table[byte].items():
            for shown in (PRESENTATION_FORMS.get((text, form)), form == "isol" and text):
                if code and shown:
                    codes.setdefault(shown, code)
    # The rest of ASCII as a digits word's bytes draw: digits as Persian ones.
    for code in range(0x21, 0x7F):
        codes.setdefault(chr(code), code)
    return codes


def _hamza_above(font, glyph_of_code, codes):
    """The hamza above that heh with hamza above is drawn with, as a mark of
    its own for the pair heh, hamza above that a text holds: the contours of
    the merged glyph above the heh's top, without advance, standing where
    they stand over the heh (a mark's zero advance puts it at the origin of
    the letter before)."""
    glyf = font["glyf"]
    heh_top = glyf[glyph_of_code(codes[HEH])].yMax
    coordinates, ends, flags = glyf[glyph_of_code(codes[HEH_WITH_HAMZA])].getCoordinates(glyf)
    mark = Glyph()
    mark.coordinates, mark.flags, mark.endPtsOfContours = GlyphCoordinates(), array("B"), []
    for start, end in zip([0, *(e + 1 for e in ends)], ends):
        if min(y for _, y in coordinates[start : end + 1]) > heh_top:
            mark.coordinates.extend(coordinates[start : end + 1])
            mark.flags.extend(flags[start : end + 1])
            mark.endPtsOfContours.append(len(mark.coordinates) - 1)
    mark.numberOfContours = len(mark.endPtsOfContours)
    mark.program = ttProgram.Program()
    mark.program.fromBytecode(b"")
    mark.recalcBounds(glyf)
    return _add_glyph(font, "hamzaabove", mark, (0, mark.xMin))


def _add_glyph(font, name, glyph, metrics):
    order = [*font.getGlyphOrder(), name]
    font.setGlyphOrder(order)
    font["glyf"].setGlyphOrder(order)
    font["glyf"][name] = glyph
    font["hmtx"][name] = metrics
    return name


def _text_glyph(font, name, n):
    """Copy n of the glyph `name`, for text to map to: where a printing
    browser gives a PDF no text of a glyph by cluster (Firefox), its text is
    the least character the cmap maps to it, which must be a form of the one
    letter it shows, not the code's U+F000 + c."""
    return _add_glyph(font, f"{name}.text{n}", copy.deepcopy(font["glyf"][name]), font["hmtx"][name])


def persian_web_font(ttf_path, codes):
    """The face with its symbol cmap moved to U+F000 + c in a (3,1) subtable,
    which browsers use, and the text `codes` ({character: code}) maps
    beside; its metrics."""
    font = TTFont(ttf_path)
    symbol = _symbol_cmap(font)
    metrics = _metrics(font, lambda code: symbol.get(GLYPH_BASE + code))
    unicode_map = CmapSubtable.newSubtable(4)
    unicode_map.platformID, unicode_map.platEncID, unicode_map.language = 3, 1, 0
    unicode_map.cmap = dict(symbol)
    copies = {}  # by code and letter: a glyph that shows two letters has a copy for each
    for character, code in sorted(codes.items()):
        if GLYPH_BASE + code in symbol:
            key = code, unicodedata.normalize("NFKC", character)
            if key not in copies:
                copies[key] = _text_glyph(font, symbol[GLYPH_BASE + code], len(copies))
            unicode_map.cmap[ord(character)] = copies[key]
    unicode_map.cmap[ord(HAMZA_ABOVE)] = _hamza_above(font, lambda code: symbol[GLYPH_BASE + code], codes)
    cmap = newTable("cmap")
    cmap.tableVersion = 0
    cmap.tables = [unicode_map]
    font["cmap"] = cmap
    font["OS/2"].ulCodePageRange1 = 1  # Latin 1 rather than the symbol set
    names = font["name"]
    names.names = [n for n in names.names if not (n.platformID == 3 and n.platEncID == 0)]
    font.flavor = "woff2"
    return font, metrics


def latin_web_font(ttf_path):
    """The Latin face cut to printable ASCII, without layout tables; its
    metrics over the whole font, as GDI measures it."""
    font = TTFont(ttf_path)
    cmap = font.getBestCmap()

    def glyph_of_code(code):
        try:
            character = bytes([code]).decode("cp1252")
        except UnicodeDecodeError:  # a code that code page leaves free
            character = chr(code)
        return cmap.get(ord(character))

    metrics = _metrics(font, glyph_of_code)
    options = subset.Options()
    options.layout_features = []
    options.drop_tables += ["kern", "GPOS", "GSUB", "GDEF", "FFTM"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.flavor = "woff2"
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=range(0x20, 0x7F))
    cutter.subset(font)
    return font, metrics


BLANK_FILE = "fonts/Blank.woff2"
# What a document's text holds: ASCII, Latin-1, the Arabic blocks and their
# presentation forms, general punctuation (the zero-width non-joiner, dashes,
# quotes) and the replacement character.
BLANK_RANGES = [
    (0x20, 0x7F),
    (0xA0, 0x100),
    (0x600, 0x700),
    (0x2000, 0x2070),
    (0xFB50, 0xFE00),
    (0xFE70, 0xFF00),
    (0xFFFD, 0xFFFE),
]


def blank_web_font():
    """The text layer's font: one empty glyph of half an em for them all."""
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "blank"])
    builder.setupCharacterMap({c: "blank" for first, end in BLANK_RANGES for c in range(first, end)})
    pen = TTGlyphPen(None)  # a sanitizer refuses a font without a single outline
    pen.moveTo((0, 0))
    pen.lineTo((1, 0))
    pen.lineTo((0, 1))
    pen.closePath()
    builder.setupGlyf({".notdef": pen.glyph(), "blank": TTGlyphPen(None).glyph()})
    builder.setupHorizontalMetrics({".notdef": (500, 0), "blank": (500, 0)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "PRZ Blank", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.font.flavor = "woff2"
    return builder.font


def _table_module(metrics):
    return (
        "// Generated by tools/fonts/web_fonts.py from the display faces and the Latin\n"
        "// face (build_fonts.py --web): do not edit.\n"
        "// The units GDI derives each font's pixel metrics from (web/prz-metrics.js).\n\n"
        f"export const GLYPH_BASE = 0x{GLYPH_BASE:X};\n"
        f"export const LATIN_FACE = {json.dumps(LATIN_FACE)};\n"
        f"// The advances are of the codes {MEASURED.start}..{MEASURED.stop - 1}.\n"
        f"export const FIRST_MEASURED = {MEASURED.start};\n"
        f"// The text layer's font, of empty glyphs.\n"
        f"export const BLANK_FILE = {json.dumps(BLANK_FILE)};\n\n"
        "export const FACES = {\n"
        + "".join(f"    {json.dumps(name)}: {json.dumps(face)},\n" for name, face in metrics.items())
        + "};\n"
    )


def write_web_fonts(faces_dir, persian_faces, latin_path, out_dir):
    """out_dir/fonts/<Face>.woff2 for each Persian face of faces_dir and for
    the Latin face, the text layer's fonts/Blank.woff2, and
    out_dir/prz-font-metrics.js."""
    out_dir = Path(out_dir)
    (out_dir / "fonts").mkdir(parents=True, exist_ok=True)
    metrics = {}
    codes = text_codes(read_glyph_table())
    made = [(name, *persian_web_font(Path(faces_dir) / f"{name}.ttf", codes)) for name in persian_faces]
    made.append((LATIN_FACE, *latin_web_font(latin_path)))
    for name, font, face_metrics in made:
        file = f"fonts/{LATIN_WEB_NAME if name == LATIN_FACE else name}.woff2"
        font.save(out_dir / file)
        metrics[name] = {"file": file, **face_metrics}
    blank_web_font().save(out_dir / BLANK_FILE)
    (out_dir / "prz-font-metrics.js").write_text(_table_module(metrics), encoding="utf-8")
