"""Builds the Persian display faces of the plug-in from free fonts.

    /usr/bin/python3 -m tools.fonts.build_fonts --out DIR [--web WEBDIR]   (from the tree's top)

writes DIR/<Face>.ttf and DIR/<Face>-LICENSE.txt for the faces the product
names (engine/faces.h, through engine/identity.json). A face whose outputs are newer than all
its inputs (sources, licenses, this generator, the engine's format facts and
identity) is left as it is.
"""

import argparse
import os
import sys
from dataclasses import dataclass
from pathlib import Path

from tools import format_facts, identity
from tools.fonts import face_builder, gdi_hinting, glyph_plan, web_fonts

HERE = Path(__file__).resolve().parent

FARSIWEB = "/usr/share/fonts/truetype/farsiweb/"
NOTO = "/usr/share/fonts/truetype/noto/"
LIBERATION = "/usr/share/fonts/truetype/liberation/"
FARSIWEB_LICENSE = ["/usr/share/doc/fonts-farsiweb/copyright", "/usr/share/common-licenses/GPL-2"]
NOTO_LICENSE = ["/usr/share/doc/fonts-noto-core/copyright"]
LIBERATION_LICENSE = ["/usr/share/doc/fonts-liberation/copyright"]
# Metric twin of "Arial": Latin shapes, and the widths of Digits words.
LATIN = LIBERATION + "LiberationSans-Regular.ttf"


@dataclass(frozen=True)
class Face:
    name: str
    source: str  # the Persian font the face is made from
    source_name: str  # its name and Debian package, for the name table
    licenses: tuple  # files that make up the source's license
    weight: float  # strokes thickened on each side, thousandths of the em: GDI draws lighter than a browser


# Each face's source, in the order of engine/faces.h's list (pcfont 1 first).
SOURCES = [
    (NOTO + "NotoNaskhArabic-Bold.ttf", "Noto Naskh Arabic Bold (fonts-noto-core)", tuple(NOTO_LICENSE), 9),
    (FARSIWEB + "nazlib.ttf", "Nazli Bold (fonts-farsiweb)", tuple(FARSIWEB_LICENSE), 10),
    (NOTO + "NotoSansArabic-Bold.ttf", "Noto Sans Arabic Bold (fonts-noto-core)", tuple(NOTO_LICENSE), 7),
    # heavy already: thicker strokes close its dots and counters
    (FARSIWEB + "titr.ttf", "Titr (fonts-farsiweb)", tuple(FARSIWEB_LICENSE), 0),
]
FACES = [Face(name, *source) for name, source in zip(identity.faces(), SOURCES, strict=True)]


def _license_text(face):
    parts = [
        f"{face.name} is made from {face.source_name}, with plain Latin shapes from "
        f"{Path(LATIN).stem} (fonts-liberation) where the source has none.\n"
        f"It is distributed under the licenses of those fonts, which follow.\n"
    ]
    for path in (*face.licenses, *LIBERATION_LICENSE):
        parts.append(f"\n===== {path} =====\n\n" + Path(path).read_text(encoding="utf-8", errors="replace"))
    return "".join(parts)


def _inputs(face):
    generator = [
        *HERE.glob("*.py"),
        HERE.parent / "encoding_table.py",
        HERE.parent.parent / "convert" / "encoding.txt",
        HERE.parent / "format_facts.py",
        format_facts.FACTS,
        identity.IDENTITY,
    ]
    return [Path(face.source), Path(LATIN), *map(Path, face.licenses), *map(Path, LIBERATION_LICENSE), *generator]


def _up_to_date(outputs, inputs):
    if not all(p.exists() for p in outputs):
        return False
    return min(p.stat().st_mtime for p in outputs) > max(p.stat().st_mtime for p in inputs)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", required=True, help="folder for the faces")
    parser.add_argument("--web", help="also the web fonts and their metrics table, in this folder")
    args = parser.parse_args(argv)

    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    plan = None
    for face in FACES:
        font_path = out / f"{face.name}.ttf"
        license_path = out / f"{face.name}-LICENSE.txt"
        if _up_to_date([font_path, license_path], _inputs(face)):
            continue
        if plan is None:
            plan = glyph_plan.plan(glyph_plan.read_glyph_table())
        print(f"making {font_path} from {face.source}")
        description = f"Made from {face.source_name} for the PRZ plug-in's glyph encoding."
        font = face_builder.build_face(face.name, plan, face.source, LATIN, description, face.weight)
        font = gdi_hinting.hint(font, plan, face_builder.TIMESTAMP)
        temporary = font_path.with_suffix(".tmp")
        font.save(temporary)
        license_path.write_text(_license_text(face), encoding="utf-8")
        os.replace(temporary, font_path)
    web_inputs = [*(out / f"{face.name}.ttf" for face in FACES), Path(LATIN), *HERE.glob("*.py")]
    if args.web and not _up_to_date([Path(args.web) / "prz-font-metrics.js"], web_inputs):
        print(f"making the web fonts in {args.web}")
        web_fonts.write_web_fonts(out, [face.name for face in FACES], LATIN, args.web)
    return 0


if __name__ == "__main__":
    sys.exit(main())
