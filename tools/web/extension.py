"""Writes the browser extension (extension/, one source for Chromium-based
browsers and Firefox) from the built web viewer (make web's build/web):
for each browser a folder to load unpacked, OUT/<browser>/, and its archive,
OUT/prz-chromium.zip and OUT/prz-firefox.xpi. Each holds the extension's
files, its manifest with the product's name and version, the viewer's
modules, engine and faces (web/), the reader page (reader.html) and the
icons (icons/, the letter pe drawn in the first display face of FONTS_DIR).

    python3 -m tools.web.extension WEB_DIR FONTS_DIR OUT_DIR
"""

import json
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

from tools import identity
from tools.fonts import glyph_plan
from tools.web import reader

SOURCE = Path(__file__).resolve().parents[2] / "extension"
# What of build/web the extension leaves out: the viewer page, the offline
# reader (the extension has its own reader page) and the loader.
LEFT_OUT = {"index.html", "prz-reader.html", "prz-load.js"}


# What each browser's manifest leaves out of the shared one: Chromium runs
# the background as a service worker and knows no gecko settings; Firefox
# runs it as a script, and lets no extension read local files, so it does
# without webNavigation.
def chromium(manifest):
    del manifest["background"]["scripts"]
    del manifest["browser_specific_settings"]


def firefox(manifest):
    del manifest["background"]["service_worker"]
    manifest["permissions"].remove("webNavigation")


# The icons' sizes (the manifest's icons and action.default_icon name each)
# and colours; their face is the first (pcfont 1).
ICON_SIZES = (16, 32, 48, 128)
ICON_BACKGROUND, ICON_LETTER = "#1f4e79", "white"


def icon_code():
    """The display faces' glyph code of the isolated pe (a symbol font's byte)."""
    glyphs = glyph_plan.plan(glyph_plan.read_glyph_table())
    return next(code for code, glyph in glyphs.items() if glyph == glyph_plan.Glyph("letter", "\u067e", "isol"))


def write_icons(fonts, folder):
    """icons/icon-N.png for each size: the letter, white on a rounded square."""
    (folder / "icons").mkdir()
    letter, face = chr(icon_code()), fonts / f"{identity.faces()[0]}.ttf"
    for size in ICON_SIZES:
        corner = max(2, size // 6)
        subprocess.run(
            [
                "convert",
                "-size",
                f"{size}x{size}",
                "xc:none",
                "-fill",
                ICON_BACKGROUND,
                "-draw",
                f"roundrectangle 0,0 {size - 1},{size - 1} {corner},{corner}",
                "-font",
                str(face),
                "-fill",
                ICON_LETTER,
                "-pointsize",
                str(size * 0.85),
                "-gravity",
                "center",
                "-annotate",
                f"+0-{size // 10}",
                letter,
                # No dates in the file: the same bytes each build.
                "-strip",
                "-define",
                "png:exclude-chunks=date,time",
                f"PNG32:{folder / 'icons' / f'icon-{size}.png'}",
            ],
            check=True,
        )


BROWSERS = {"chromium": (chromium, "prz-chromium.zip"), "firefox": (firefox, "prz-firefox.xpi")}


def manifest_for(adjust):
    values = identity.identity()
    text = (SOURCE / "manifest.json").read_text(encoding="utf-8")
    text = text.replace("@PRODUCT_NAME@", values["PRODUCT_NAME"]).replace("@VERSION@", values["VERSION_STRING"])
    manifest = json.loads(text)
    icons = {str(size): f"icons/icon-{size}.png" for size in ICON_SIZES}
    manifest["icons"] = icons
    manifest["action"]["default_icon"] = icons
    adjust(manifest)
    return json.dumps(manifest, indent=2) + "\n"


def write_folder(web, fonts, folder, adjust):
    if folder.exists():
        shutil.rmtree(folder)
    shutil.copytree(web, folder / "web", ignore=lambda _, names: [n for n in names if n in LEFT_OUT])
    for path in SOURCE.iterdir():
        if path.name != "manifest.json":
            shutil.copy(path, folder / path.name)
    (folder / "manifest.json").write_text(manifest_for(adjust), encoding="utf-8")
    write_icons(fonts, folder)
    reader.write_page(web, folder / "reader.html", "reader-page.js")


def write_archive(folder, archive):
    """The folder's files, in name order, with fixed times: the same bytes for the same files."""
    archive.unlink(missing_ok=True)
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as out:
        for path in sorted(p for p in folder.rglob("*") if p.is_file()):
            info = zipfile.ZipInfo(str(path.relative_to(folder)), date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(info, path.read_bytes())


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    web, fonts, out = (Path(arg).resolve() for arg in argv[1:])
    out.mkdir(parents=True, exist_ok=True)
    for browser, (adjust, archive) in BROWSERS.items():
        write_folder(web, fonts, out / browser, adjust)
        write_archive(out / browser, out / archive)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
