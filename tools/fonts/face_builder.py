"""Builds one Persian display face in the plug-in's glyph encoding from a
free source font: the glyph at every code of the plan, copied from the
source's contextual forms, with a symbol cmap so that GDI draws byte b with
the glyph at code b whatever the code page.
"""

import statistics
import unicodedata

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

from tools.fonts import heh_hamza, stroke_weight

SYMBOL_BASE = 0xF000  # a symbol font's code c is U+F000 + c

# Latin words use "Arial" 4 px smaller than the Persian face: 20 px beside
# 24 px by default. Digits words are measured with its widths but drawn with
# the Persian face, so the codes they use take its widths, a little smaller
# still so that they stay inside their measure down to 20 px.
LATIN_SCALE = 0.8
DIGITS_WORD_CODES = (33, 127)
CLOSING_SIGNS = ".:!\u060c\u061b\u061f"
HEH_WITH_HAMZA = "\u06c0"  # the merged codes 130 and 233: heh and hamza above
HEH, HAMZA_ABOVE = "\u0647", "\u0654"

# Fixed timestamps keep the build reproducible (seconds since 1904).
TIMESTAMP = 3786825600


def _presentation_forms():
    """{(letters, form): presentation-form character} from Unicode's own
    decompositions of the Arabic presentation forms."""
    tags = {"<initial>": "init", "<medial>": "medi", "<final>": "fina", "<isolated>": "isol"}
    forms = {}
    for cp in [*range(0xFB50, 0xFE00), *range(0xFE70, 0xFF00)]:
        parts = unicodedata.decomposition(chr(cp)).split()
        if parts and parts[0] in tags:
            key = ("".join(chr(int(p, 16)) for p in parts[1:]), tags[parts[0]])
            forms.setdefault(key, chr(cp))
    return forms


PRESENTATION_FORMS = _presentation_forms()


class SourceError(Exception):
    pass


def _feature_substitutions(font, tag):
    """{glyph: glyph} of the single substitutions under GSUB feature tag."""
    mapping = {}
    if "GSUB" not in font:
        return mapping
    gsub = font["GSUB"].table
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != tag:
            continue
        for index in record.Feature.LookupListIndex:
            lookup = gsub.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                if lookup.LookupType == 7:
                    sub = sub.ExtSubTable
                if getattr(sub, "mapping", None):
                    for a, b in sub.mapping.items():
                        mapping.setdefault(a, b)
    return mapping


def letter_glyph(font, text, form):
    """The source's glyph name for letter text (one letter, or lam with alef)
    in form: its presentation form in the cmap, else its GSUB form."""
    cmap = font.getBestCmap()
    shown = PRESENTATION_FORMS.get((text, form))
    if shown and ord(shown) in cmap:
        return cmap[ord(shown)]
    if len(text) == 1 and ord(text) in cmap:
        base = cmap[ord(text)]
        substituted = _feature_substitutions(font, form).get(base)
        if substituted:
            return substituted
        if form == "isol" or text == "\u0640":
            return base
    raise SourceError(f"no {form} form of {' '.join(f'U+{ord(c):04X}' for c in text)}")


class Outlines:
    """Glyph outlines and advances of one font, scaled to the face's em."""

    def __init__(self, font, scale=1.0):
        self.font = font
        self.glyph_set = font.getGlyphSet()
        self.scale = scale
        self.cmap = font.getBestCmap()

    def has(self, ch):
        return ord(ch) in self.cmap

    def glyph_of(self, ch):
        return self.cmap[ord(ch)]

    def advance(self, name):
        return round(self.font["hmtx"][name][0] * self.scale)

    def record(self, name):
        pen = DecomposingRecordingPen(self.glyph_set)
        self.glyph_set[name].draw(pen)
        return pen


def _bounds(recording):
    pen = BoundsPen(None)
    recording.replay(pen)
    return pen.bounds


def _tt_glyph(recording, transform):
    pen = TTGlyphPen(None)
    recording.replay(TransformPen(pen, transform))
    return pen.glyph()


def build_face(face_name, glyph_plan, source_path, latin_path, description, weight=0):
    """The face as a TTFont. glyph_plan: {code: Glyph}; latin_path: the font
    whose metrics "Arial" has (plain Latin shapes come from it); description:
    what the face was made from, for the name table. The letters keep the
    source's outlines and advances, so that they stand as a browser sets the
    source; weight thickens every stroke on each side by that many
    thousandths of the em (stroke_weight.py)."""
    source = Outlines(TTFont(source_path))
    upm = source.font["head"].unitsPerEm
    latin_font = TTFont(latin_path)
    latin = Outlines(latin_font, upm / latin_font["head"].unitsPerEm * LATIN_SCALE)

    thickening = weight * upm / 1000
    letter_advances = [
        source.advance(letter_glyph(source.font, g.text, g.form))
        for g in glyph_plan.values()
        if g.kind == "letter" and g.form in ("isol", "fina")
    ]
    mark_centre = statistics.median(letter_advances) / 2

    order = [".notdef"] + [f"code{code:03d}" for code in glyph_plan]
    glyphs = {".notdef": _notdef(upm)}
    advances = {".notdef": upm // 2}
    for code, glyph in glyph_plan.items():
        name = f"code{code:03d}"
        if glyph.kind in ("blank", "empty"):
            glyphs[name] = TTGlyphPen(None).glyph()
            advances[name] = source.advance(source.glyph_of(" ")) if glyph.kind == "blank" else 0
            continue
        if glyph.kind == "letter":
            outlines, source_name = source, letter_glyph(source.font, glyph.text, glyph.form)
        elif glyph.kind == "ascii" or not source.has(glyph.text):
            outlines = latin
            if not latin.has(glyph.text):
                raise SourceError(f"no glyph for U+{ord(glyph.text):04X} at code {code}")
            source_name = latin.glyph_of(glyph.text)
        else:
            outlines, source_name = source, source.glyph_of(glyph.text)
        if glyph.kind == "letter" and glyph.text == HEH_WITH_HAMZA:
            source_name = letter_glyph(source.font, HEH, glyph.form)
            recording = heh_hamza.heh_with_hamza(source.font, source_name, source.glyph_of(HAMZA_ABOVE))
        else:
            recording = outlines.record(source_name)
        scale, dx, advance = outlines.scale, 0.0, outlines.advance(source_name)
        scale_x = scale
        if glyph.kind == "mark":
            # A mark follows the letter it belongs to in the glyph string and
            # so stands left of it: drawn with no advance, it must reach right
            # to sit over that letter.
            x_min, _, x_max, _ = _bounds(recording)
            dx = mark_centre - (x_min + x_max) / 2 * scale
            advance = 0
        elif glyph.kind == "sign" and outlines is source and DIGITS_WORD_CODES[0] <= code <= DIGITS_WORD_CODES[1]:
            # Digits words are measured with the Latin font's widths: the sign
            # takes the width of its code's ASCII character there, centred,
            # and one too wide is narrowed, not shrunk: digits keep the
            # height they have beside the letters.
            advance = latin.advance(latin.glyph_of(chr(code)))
            x_min, _, x_max, _ = _bounds(recording)
            ink = (x_max - x_min) * scale
            if ink > 0.9 * advance:
                scale_x *= 0.9 * advance / ink
                ink = 0.9 * advance
            # Sentence signs close up to the word on their right.
            spare = advance - ink
            dx = (spare * 3 / 4 if glyph.text in CLOSING_SIGNS else spare / 2) - x_min * scale_x
        glyphs[name] = _tt_glyph(recording, (scale_x, 0, 0, scale, dx, 0))
        stroke_weight.thicken(glyphs[name], thickening)
        if glyph.kind == "letter" and glyph.text == HEH_WITH_HAMZA:
            glyphs[name] = heh_hamza.clear_hamza(glyphs[name], upm)
        advances[name] = advance

    builder = FontBuilder(upm, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({})
    builder.setupGlyf(glyphs)
    for glyph in glyphs.values():
        glyph.recalcBounds(builder.font["glyf"])
    builder.setupHorizontalMetrics({name: (advances[name], getattr(glyphs[name], "xMin", 0)) for name in order})

    # Lines stand as far apart as a browser sets the source's: GDI's line is
    # usWinAscent + usWinDescent, and the line gap as external leading. The
    # cell holds every glyph whole: GDI cuts what lies outside it.
    line = source.font["hhea"]
    ascent = max(line.ascent, *(getattr(g, "yMax", 0) for g in glyphs.values()))
    descent = max(-line.descent, *(-getattr(g, "yMin", 0) for g in glyphs.values()))
    builder.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=line.lineGap)
    _setup_names(builder, face_name, source.font, description)
    builder.setupOS2(
        version=4,
        usWeightClass=400,
        fsType=0,
        fsSelection=0x40,
        achVendID="PRZ ",
        usWinAscent=ascent,
        usWinDescent=descent,
        sTypoAscender=ascent,
        sTypoDescender=-descent,
        sTypoLineGap=line.lineGap,
        ulCodePageRange1=1 << 31,
        ulCodePageRange2=0,  # symbol character set
        ulUnicodeRange1=0,
        ulUnicodeRange2=1 << (60 - 32),
        ulUnicodeRange3=0,
        ulUnicodeRange4=0,
        usFirstCharIndex=SYMBOL_BASE + min(glyph_plan),
        usLastCharIndex=SYMBOL_BASE + max(glyph_plan),
        usDefaultChar=0,
        usBreakChar=32,
        usMaxContext=0,
        sxHeight=0,
        sCapHeight=0,
    )
    builder.setupPost(isFixedPitch=0, underlinePosition=-upm // 10, underlineThickness=upm // 20)
    font = builder.font
    font["post"].formatType = 3.0
    font["head"].created = font["head"].modified = TIMESTAMP
    font["head"].macStyle = 0
    _setup_symbol_cmap(font, {SYMBOL_BASE + code: f"code{code:03d}" for code in glyph_plan})
    return font


def _notdef(upm):
    """An open box, as fonts have at glyph 0."""
    u = upm / 1000
    pen = TTGlyphPen(None)
    for contour in (((50, 0), (50, 700), (450, 700), (450, 0)), ((100, 50), (400, 50), (400, 650), (100, 650))):
        pen.moveTo((round(contour[0][0] * u), round(contour[0][1] * u)))
        for x, y in contour[1:]:
            pen.lineTo((round(x * u), round(y * u)))
        pen.closePath()
    return pen.glyph()


def _setup_symbol_cmap(font, mapping):
    """Only a (3,0) symbol subtable: GDI then maps byte b to U+F000 + b for
    every code page; a Macintosh (1,0) subtable keeps other tools content."""
    symbol = CmapSubtable.newSubtable(4)
    symbol.platformID, symbol.platEncID, symbol.language = 3, 0, 0
    symbol.cmap = dict(mapping)
    mac = CmapSubtable.newSubtable(6)
    mac.platformID, mac.platEncID, mac.language = 1, 0, 0
    mac.cmap = {code - SYMBOL_BASE: name for code, name in mapping.items() if code - SYMBOL_BASE < 256}
    cmap = newTable("cmap")
    cmap.tableVersion = 0
    cmap.tables = [mac, symbol]
    font["cmap"] = cmap


def _setup_names(builder, face_name, source_font, description):
    copyright_ = source_font["name"].getDebugName(0) or ""
    strings = {
        0: copyright_,
        1: face_name,
        2: "Regular",
        3: face_name,
        4: face_name,
        5: "Version 1.0",
        6: face_name,
        10: description,
        13: f"{description} Its license is the source's: see {face_name}-LICENSE.txt beside the font.",
    }
    builder.setupNameTable(strings, windows=True, mac=True)
    name = builder.font["name"]
    # Symbol fonts are named in the symbol encoding as well.
    for record in list(name.names):
        if record.platformID == 3:
            name.setName(record.toUnicode(), record.nameID, 3, 0, record.langID)
