"""The generated Persian faces against what the plug-in sends them.

PRZ_FONTS_DIR holds the faces (make fonts); the table the plug-in shapes
with is the engine's (tools/format_facts.py).
"""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.pointInsidePen import PointInsidePen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

from tools import encoding_table, format_facts, identity
from tools.fonts import build_fonts, glyph_plan, web_fonts  # build_fonts: the faces' sources and weights

FACES = tuple(identity.faces())
PERSIAN_BYTES = frozenset(format_facts.bytes_of_class("persian"))
MERGED = tuple(format_facts.merged_codes())  # heh with hamza alone and joined, lam-alef alone and joined
LATIN = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"


def glyph_table():
    """{byte: [initial, isolated, medial, final]}"""
    return {b: [forms[m] for m in format_facts.MEMBERS] for b, forms in format_facts.glyph_forms().items()}


def shaped_codes(table):
    """Every code a Persian word can shape to, and the code of each byte's form."""
    codes = {32, *MERGED}
    for byte, forms in table.items():
        if byte in PERSIAN_BYTES:
            codes.update(code for code in forms if code)
    return codes


def deliberate_blanks(table):
    """Codes of bytes that stand for a blank or a non-joiner: drawn empty."""
    blanks = {32}
    for byte, text in encoding_table.byte_text().items():
        if byte >= 0x80 and text in (" ", encoding_table.ZWNJ) and byte != 0x80:
            blanks.add(table[byte][1])
    return blanks


class Face:
    def __init__(self, name):
        self.made = next(f for f in build_fonts.FACES if f.name == name)
        self.source = TTFont(self.made.source)
        path = Path(os.environ["PRZ_FONTS_DIR"]) / f"{name}.ttf"
        if not path.exists():
            raise AssertionError(f"{path} is missing: run make fonts")
        self.path = path
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        symbol = [t for t in self.font["cmap"].tables if (t.platformID, t.platEncID) == (3, 0)]
        self.symbol = symbol[0].cmap if symbol else {}

    def name_of(self, code):
        return self.symbol.get(0xF000 + code)

    def bounds(self, code):
        pen = BoundsPen(self.glyphs)
        self.glyphs[self.name_of(code)].draw(pen)
        return pen.bounds

    def advance(self, code):
        return self.font["hmtx"][self.name_of(code)][0]

    def contour_bounds(self, code):
        """The ink bounds of each contour of the glyph at code."""
        recording = RecordingPen()
        self.glyphs[self.name_of(code)].draw(recording)
        bounds, pen = [], BoundsPen(None)
        for operation, args in recording.value:
            getattr(pen, operation)(*args)
            if operation == "closePath":
                bounds.append(pen.bounds)
                pen = BoundsPen(None)
        return bounds

    def source_advance(self, ch):
        return self.source["hmtx"][self.source.getBestCmap()[ord(ch)]][0]

    def outline(self, code):
        glyph = self.font["glyf"][self.name_of(code)]
        return tuple(glyph.getCoordinates(self.font["glyf"])[0]) if glyph.numberOfContours else ()


class FacesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.table = glyph_table()
        cls.faces = {name: Face(name) for name in FACES}

    def test_every_shaped_and_digits_word_code_draws_a_glyph_or_a_deliberate_blank(self):
        codes = shaped_codes(self.table) | set(range(33, 128))  # Digits words: ASCII bytes as they stand
        blanks = deliberate_blanks(self.table)
        for name, face in self.faces.items():
            for code in sorted(codes):
                with self.subTest(face=name, code=code):
                    self.assertIsNotNone(face.name_of(code), "no glyph in the symbol cmap")
                    if code in blanks:
                        self.assertIsNone(face.bounds(code), "a blank draws nothing")
                    else:
                        self.assertIsNotNone(face.bounds(code), "the glyph has no outline")

    def test_blank_has_width_and_the_non_joiner_none(self):
        zwnj = self.table[0xDB][1]
        for name, face in self.faces.items():
            with self.subTest(face=name):
                self.assertGreater(face.advance(32), 0)
                self.assertEqual(face.advance(zwnj), 0)

    def test_merged_codes_and_digits_have_outlines(self):
        for name, face in self.faces.items():
            for code in (*MERGED, *range(48, 58)):
                with self.subTest(face=name, code=code):
                    self.assertIsNotNone(face.bounds(code))

    def test_the_forms_of_a_joining_letter_are_different_glyphs(self):
        for name, face in self.faces.items():
            for byte in (0xC8, 0xCC, 0xD3, 0xD9, 0xE3, 0xE7, 0xEA, 0xF3, 0xF7, 0xF8):
                with self.subTest(face=name, byte=hex(byte)):
                    outlines = {face.outline(code) for code in self.table[byte]}
                    self.assertEqual(len(outlines), 4)

    def test_a_vowel_sign_has_no_advance_and_reaches_over_the_glyph_to_its_right(self):
        for name, face in self.faces.items():
            for byte in (0xEB, 0xED, 0xEE, 0xEF, 0xF0, 0xF1):
                code = self.table[byte][1]
                with self.subTest(face=name, byte=hex(byte)):
                    self.assertEqual(face.advance(code), 0)
                    x_min, _, x_max, _ = face.bounds(code)
                    self.assertGreater((x_min + x_max) / 2, 0)

    def test_digits_word_signs_fit_the_latin_widths_they_are_measured_with(self):
        # A Digits word is measured with "Arial" 4 px smaller and drawn with
        # the Persian face: drawn wider, it would wipe out its neighbour.
        latin = TTFont(LATIN)
        latin_cmap = latin.getBestCmap()
        for name, face in self.faces.items():
            upm = face.font["head"].unitsPerEm
            for ch in "0123456789,.-/:":
                measured = latin["hmtx"][latin_cmap[ord(ch)]][0] / latin["head"].unitsPerEm * 20 / 24
                with self.subTest(face=name, sign=ch):
                    self.assertLessEqual(face.advance(ord(ch)) / upm, measured)

    def test_blanks_and_letters_that_join_nothing_keep_the_source_widths(self):
        # Word spaces and the gaps after alef, dal and waw as a browser sets the source.
        for name, face in self.faces.items():
            for ch, byte in ((" ", None), ("\u0627", 0xC7), ("\u062f", 0xCF), ("\u0648", 0xE8)):
                code = 32 if byte is None else self.table[byte][1]
                with self.subTest(face=name, letter=ch):
                    self.assertEqual(face.advance(code), face.source_advance(ch))

    def test_strokes_are_thickened_by_the_face_weight_on_each_side(self):
        for name, face in self.faces.items():
            alef = self.table[0xC7][1]
            x_min, _, x_max, _ = face.bounds(alef)
            source = face.source.getGlyphSet()
            pen = BoundsPen(source)
            source[face.source.getBestCmap()[0x0627]].draw(pen)
            thickening = face.made.weight * face.font["head"].unitsPerEm / 1000
            with self.subTest(face=name):
                self.assertAlmostEqual(x_max - x_min, pen.bounds[2] - pen.bounds[0] + 2 * thickening, delta=2)

    def test_the_hamza_of_heh_with_hamza_stands_clear_of_the_heh(self):
        # Touching, GDI draws one blot that reads as the dots of teh marbuta.
        for name, face in self.faces.items():
            clearance = 0.07 * face.font["head"].unitsPerEm
            for code in (130, 233):
                x0, bottom, x1, _ = max(face.contour_bounds(code), key=lambda b: b[1])
                touching = []
                for i in range(21):
                    for j in range(8):
                        point = (x0 + (x1 - x0) * i / 20, bottom - clearance * (j + 1) / 8)
                        inside = PointInsidePen(face.glyphs, point)
                        face.glyphs[face.name_of(code)].draw(inside)
                        if inside.getResult():
                            touching.append(point)
                with self.subTest(face=name, code=code):
                    self.assertEqual(touching, [], "ink just below the hamza")

    def test_persian_digits_keep_the_height_of_the_source_digits(self):
        # They are narrowed to fit the Latin widths Digits words are measured
        # with, never shrunk: shrunk, they stood small beside the letters.
        for name, face in self.faces.items():
            source = face.source.getGlyphSet()
            for digit in range(1, 10):
                pen = BoundsPen(source)
                source[face.source.getBestCmap()[0x06F0 + digit]].draw(pen)
                _, y_min, _, y_max = face.bounds(48 + digit)
                with self.subTest(face=name, digit=digit):
                    self.assertGreaterEqual(y_max - y_min, pen.bounds[3] - pen.bounds[1] - 2)

    def test_lines_stand_as_far_apart_as_the_source_sets_them(self):
        # GDI's line step is usWinAscent + usWinDescent and the external
        # leading, which is the line gap here.
        for name, face in self.faces.items():
            source = face.source["hhea"]
            with self.subTest(face=name):
                self.assertGreaterEqual(
                    face.font["OS/2"].usWinAscent + face.font["OS/2"].usWinDescent + face.font["hhea"].lineGap,
                    source.ascent - source.descent + source.lineGap,
                )
                self.assertEqual(face.font["hhea"].lineGap, source.lineGap)

    def test_hinted_for_gdi_at_every_size(self):
        for name, face in self.faces.items():
            with self.subTest(face=name):
                self.assertIn("fpgm", face.font)
                self.assertEqual(face.font["gasp"].gaspRange, {0xFFFF: 0x000F})  # grid-fitted and smoothed
                self.assertGreater(len(face.font["glyf"][face.name_of(self.table[0xC8][1])].program.getBytecode()), 0)

    def test_the_cell_holds_every_glyph(self):
        # GDI cuts off what lies outside the cell.
        for name, face in self.faces.items():
            os2 = face.font["OS/2"]
            with self.subTest(face=name):
                for code in shaped_codes(self.table):
                    box = face.bounds(code)
                    if box:
                        self.assertLessEqual(box[3], os2.usWinAscent, code)
                        self.assertGreaterEqual(box[1], -os2.usWinDescent, code)

    def test_names_read_the_face_name_and_say_what_it_was_made_from(self):
        for name, face in self.faces.items():
            table = face.font["name"]
            with self.subTest(face=name):
                for name_id in (1, 4, 6):
                    for platform, encoding in ((3, 1), (3, 0)):
                        record = table.getName(name_id, platform, encoding, 0x409)
                        self.assertIsNotNone(record, (name_id, platform, encoding))
                        self.assertEqual(record.toUnicode(), name)
                self.assertIn("Made from", table.getDebugName(10))
                self.assertTrue((face.path.parent / f"{name}-LICENSE.txt").stat().st_size > 1000)

    def test_encoded_as_a_symbol_font(self):
        for name, face in self.faces.items():
            with self.subTest(face=name):
                self.assertTrue(face.font["OS/2"].ulCodePageRange1 & (1 << 31))
                unicode_tables = [t for t in face.font["cmap"].tables if t.platformID in (0, 3) and t.platEncID != 0]
                self.assertEqual(unicode_tables, [], "a Unicode cmap would make GDI map through the code page")

    def test_the_web_face_keeps_the_codes_and_maps_a_documents_text_to_the_glyphs_that_show_it(self):
        codes = web_fonts.text_codes(glyph_plan.read_glyph_table())
        texts = {t for b, t in encoding_table.byte_text().items() if b in PERSIAN_BYTES}
        for name, face in self.faces.items():
            with self.subTest(face=name):
                font, _ = web_fonts.persian_web_font(face.path, codes)
                cmap = font.getBestCmap()
                self.assertEqual({c: cmap[c] for c in face.symbol}, face.symbol)
                self.assertEqual({c for t in texts for c in t if ord(c) > 0x7F} - {chr(c) for c in cmap}, set())
                for character, code in codes.items():
                    glyph = font["glyf"][cmap[ord(character)]]
                    shown = tuple(glyph.getCoordinates(font["glyf"])[0]) if glyph.numberOfContours else ()
                    self.assertEqual(shown, face.outline(code), f"U+{ord(character):04X}")


class GeneratorTest(unittest.TestCase):
    def test_a_second_run_leaves_up_to_date_faces_alone(self):
        with tempfile.TemporaryDirectory() as out:
            command = [sys.executable, "-m", "tools.fonts.build_fonts", "--out", out]
            subprocess.run(command, check=True, capture_output=True)
            made = {p.name: p.stat().st_mtime_ns for p in Path(out).iterdir()}
            self.assertEqual(sorted(made), sorted([f"{f}.ttf" for f in FACES] + [f"{f}-LICENSE.txt" for f in FACES]))
            again = subprocess.run(command, check=True, capture_output=True, text=True)
            self.assertEqual(again.stdout, "")
            self.assertEqual({p.name: p.stat().st_mtime_ns for p in Path(out).iterdir()}, made)


if __name__ == "__main__":
    unittest.main()
