"""The advance widths GDI reports for the faces (GetCharWidthA under Wine,
as the plug-in measures them), against two ways of scaling the design
widths: plain rounding, round(advance × size / unitsPerEm), and the
fixed-point steps of the rasterizer Wine uses."""

from dataclasses import dataclass
from pathlib import Path

from fontTools.ttLib import TTFont

SIZES = range(8, 73)
CODES = range(32, 256)  # what przhost --metrics prints widths of


def fixed_point_width(advance, size, units_per_em):
    """The width in whole pixels as FreeType scales it: a 16.16 scale factor
    of size in 26.6 units per font unit, a rounded 16.16 product, and the
    26.6 result rounded to a pixel."""
    scale = (size * 64 * 65536 + units_per_em // 2) // units_per_em
    return ((advance * scale + 0x8000 >> 16) + 32) >> 6


@dataclass
class FaceWidths:
    face: str
    measured: int = 0  # code and size pairs
    not_rounded: int = 0  # reported width != round(advance × size / unitsPerEm)
    not_fixed_point: int = 0
    example: str = ""  # the first pair that is not plainly rounded


def _design_widths(path):
    font = TTFont(path)
    symbol = next(t for t in font["cmap"].tables if (t.platformID, t.platEncID) == (3, 0)).cmap
    advances = font["hmtx"]
    default = advances[".notdef"][0]
    return font["head"].unitsPerEm, [
        advances[symbol[0xF000 + c]][0] if 0xF000 + c in symbol else default for c in CODES
    ]


def compare(session, fonts, przhost, faces):
    """[FaceWidths] for every face, over SIZES, as przhost --metrics gives
    them (each font made as the plug-in makes it)."""
    results = {face: FaceWidths(face) for face in faces}
    design = {face: _design_widths(Path(fonts) / f"{face}.ttf") for face in faces}
    reported = session.run([str(przhost), "--metrics", f"{SIZES.start}:{SIZES.stop - 1}", ",".join(faces)])
    for line in reported.splitlines():
        face, size, _ascent, _descent, _height, _leading, *widths = line.split()
        size, (upm, advances), result = int(size), design[face], results[face]
        for code, advance, width in zip(CODES, advances, map(int, widths)):
            result.measured += 1
            if width != int(advance * size / upm + 0.5):
                result.not_rounded += 1
                result.example = result.example or f"{size} px, code {code}: {advance * size / upm:.3f} -> {width}"
            result.not_fixed_point += width != fixed_point_width(advance, size, upm)
    return list(results.values())


def print_table(results):
    print(
        f"Advance widths GetCharWidthA reports under Wine, codes {CODES.start}..{CODES.stop - 1} at "
        f"{SIZES.start}..{SIZES.stop - 1} px, that differ from the design width scaled"
    )
    print(f"  {'face':<9} {'rounded':>13}  {'fixed-point':>11}  first difference from rounding")
    for r in results:
        print(f"  {r.face:<9} {r.not_rounded:>5} of {r.measured:<5} {r.not_fixed_point:>11}  {r.example}")
