"""Writes the web viewer's table of the Latin face's advances within a run
from what GDI under Wine reports on standard input (przhost --metrics and
przhost --run-advances, at the same ems): how far TextOutA's pen moves past
each glyph of printable ASCII, at each em of the Latin face that the sizes 14
to 48 make (the default size's among them) where that differs from the
widths GetCharWidthA reports.

GDI draws a glyph as the font's gasp table says: one bit a pixel at the
small ems, where Wine's FreeType hints it in full, advance included, while
the widths keep each outline's advance rounded. The Persian faces' advances
are their widths.

    make latin-advances
    (przhost.exe --metrics EMS Arial; przhost.exe --run-advances EMS Arial) under Wine
      | python3 -m tools.web.latin_advances OUT.js
    python3 -m tools.web.latin_advances --ems  (prints EMS, as FIRST:LAST)
"""

import sys
from pathlib import Path

EMS = range(10, 45)  # the Latin ems of the sizes 14..48: each size less 4
CODES = range(32, 127)  # what Latin words draw
MEASURED = 224  # przhost reports the codes 32..255


def run_advances(lines):
    """em -> the advances of CODES within a run where they are not the
    widths, from przhost's lines "FACE EM ASCENT DESCENT HEIGHT LEADING
    WIDTH32 .. WIDTH255" (--metrics) and "FACE EM ADVANCE32 .. ADVANCE255"
    (--run-advances)."""
    widths, advances = {}, {}
    for line in lines:
        fields = line.split()
        if not fields:
            continue
        numbers = [int(n) for n in fields[2:]]
        if len(numbers) == 4 + MEASURED:
            widths[int(fields[1])] = numbers[4 + CODES.start - 32 : 4 + CODES.stop - 32]
        elif len(numbers) == MEASURED:
            advances[int(fields[1])] = numbers[CODES.start - 32 : CODES.stop - 32]
        else:
            raise ValueError(f"not a line of przhost --metrics or --run-advances: {line!r}")
    missing = [em for em in EMS if em not in widths or em not in advances]
    if missing:
        raise ValueError(f"no widths or advances at the ems {missing}")
    return {em: advances[em] for em in EMS if advances[em] != widths[em]}


def module(table):
    rows = "".join(f"    {em}: '{' '.join(map(str, advances))}',\n" for em, advances in table.items())
    return (
        "// Written by tools/web/latin_advances.py from GDI under Wine (make latin-advances):\n"
        "// do not edit. tests/web/plugin_match.test.mjs holds it to GDI.\n"
        "// How far TextOutA's pen moves past each glyph of the Latin face within a\n"
        f"// run, by the face's em in pixels: the advances of the codes {CODES.start}..{CODES.stop - 1}, at the\n"
        f"// ems {EMS.start}..{EMS.stop - 1} where they are not the widths GetCharWidthA reports (GDI\n"
        "// draws those ems one bit a pixel, hinted in full).\n"
        f"export const FIRST_RUN_CODE = {CODES.start};\n"
        f"export const RUN_EMS = {{ first: {EMS.start}, last: {EMS.stop - 1} }};\n"
        "export const LATIN_RUN_ADVANCES = {\n" + rows + "};\n"
    )


if __name__ == "__main__":
    if sys.argv[1:] == ["--ems"]:
        print(f"{EMS.start}:{EMS.stop - 1}")
        sys.exit(0)
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    Path(sys.argv[1]).write_text(module(run_advances(sys.stdin)), encoding="utf-8")
