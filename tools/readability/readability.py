"""How readable the plug-in's pages are against a browser showing the same text.

    readability.py --build BUILD [--out DIR] [--faces NAME...] [--sizes PX...] [TEXT...]

Every text (UTF-8, default: texts/*.txt here) is converted with
prz-convert and shown by the plug-in DLL in przhost under Wine, in each
face at each size; the same text is shown by headless Chromium with the face's
source font. Tesseract's Persian model reads both pictures back, and the
table gives the character error rates, Persian letters only, of the plug-in
and of the browser. A second table compares the advance widths GDI reports
for the faces with their scaled design widths.
"""

import argparse
import concurrent.futures
import html
import os
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "tools" / "fonts"))
import build_fonts  # noqa: E402  the faces and their sources
import gdi_widths  # noqa: E402
import letters  # noqa: E402
import local_server  # noqa: E402
import wine_session  # noqa: E402

SIZES = (18, 24, 32)
# The plug-in's window and the browser's page: one text each, wide and tall
# enough that a whole text shows at 32 px.
PAGE_WIDTH, PAGE_HEIGHT = 1200, 1900
MARGIN = 8            # przhost's margin round an embed
CONTROLS = 20         # the plug-in's scroll strip (left) and button row (top)
LINE_WIDTH = PAGE_WIDTH - 31  # where the plug-in's lines end: 10 px from the right, and right of x = 20
BLANK_STRIP = 60      # the bottom of every picture stays blank, else the text did not fit
JOBS = 8
OCR = ["tesseract", "-l", "fas", "--psm", "6", "-c", "textord_noise_rejrows=0"]
CHROMIUM = ["chromium", "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync"]


@dataclass(frozen=True)
class Page:
    face: int    # 1..4, the plug-in's pcfont
    size: int
    text: Path

    @property
    def name(self):
        return f"{build_fonts.FACES[self.face - 1].name}-{self.size}-{self.text.stem}"


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise SystemExit(f"readability: {' '.join(map(str, command))} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def check_blank_bottom(picture, what):
    """A text that did not fit its page would be read short: refuse it."""
    height = int(run(["identify", "-format", "%h", str(picture)]))
    darkest = float(run(["convert", str(picture), "-crop", f"x{BLANK_STRIP}+0+{height - BLANK_STRIP}",
                         "-colorspace", "gray", "-format", "%[fx:minima]", "info:"]))
    if darkest < 0.5:
        raise SystemExit(f"readability: {what} does not fit a page of {PAGE_WIDTH} x {PAGE_HEIGHT}: shorten it")


def plugin_picture(page, folder, build, session):
    """The text as the plug-in shows it, cropped to its text area."""
    document = folder / f"{page.name}.prz"
    run([str(build / "native" / "convert" / "prz-convert"), str(page.text), str(document)])
    przhost = build / "win32" / "przhost.exe"
    html_page = folder / f"{page.name}.html"
    html_page.write_text(f'<html><body><embed src="{document.name}" type="plugin/prz" width="{PAGE_WIDTH}" '
                         f'height="{PAGE_HEIGHT}" pcfont="{page.face}" pcsize="{page.size}"></body></html>\n')
    screenshot = folder / f"{page.name}.bmp"
    session.run([str(przhost), "--screenshot", windows_path(screenshot), windows_path(html_page)])
    picture = folder / f"{page.name}.png"
    left = top = MARGIN + CONTROLS + 2
    # The first line's top is 20 px below the buttons: a white border gives
    # it the browser's margin, without which the OCR reads ghost lines there.
    run(["convert", str(screenshot), "-crop",
         f"{PAGE_WIDTH - CONTROLS - 2}x{PAGE_HEIGHT - CONTROLS - 2}+{left}+{top}", "+repage",
         "-bordercolor", "white", "-border", str(CONTROLS), str(picture)])
    screenshot.unlink()
    check_blank_bottom(picture, f"{page.text.name} in {page.name}")
    return picture


def browser_page(page, folder):
    face = build_fonts.FACES[page.face - 1]
    font = folder / Path(face.source).name
    if not font.exists():
        shutil.copyfile(face.source, font)
    text = html.escape(page.text.read_text(encoding="utf-8").rstrip("\n"))
    path = folder / f"{page.name}.html"
    path.write_text(
        '<!DOCTYPE html>\n<html lang="fa"><head><meta charset="utf-8"><style>\n'
        f'@font-face {{ font-family: "Source"; src: url("{font.name}"); font-display: block; }}\n'
        "html, body { margin: 0; background: #fff; color: #000; }\n"
        f'div {{ font: {page.size}px "Source", "Liberation Sans"; direction: rtl; white-space: pre-wrap; '
        f"width: {LINE_WIDTH}px; margin: {CONTROLS + 2}px 10px 0 auto; }}\n"
        f"</style></head><body><div>{text}</div></body></html>\n", encoding="utf-8")
    return path


def browser_picture(page, folder, base_url):
    """The text as Chromium shows it with the face's source font."""
    path = browser_page(page, folder)
    picture = folder / f"{page.name}.png"
    profile = tempfile.mkdtemp(prefix="chromium-", dir=folder)
    try:
        sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
        run([*CHROMIUM, *sandbox, f"--user-data-dir={profile}", f"--window-size={PAGE_WIDTH},{PAGE_HEIGHT}",
             f"--screenshot={picture}", f"{base_url}/{path.name}"], timeout=300)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    check_blank_bottom(picture, f"{page.text.name} in the browser's {page.name}")
    return picture


def ink(picture):
    """How much the picture's text darkens the page: the sum over its pixels of
    1 - grey level."""
    return float(run(["convert", str(picture), "-colorspace", "gray", "-format", "%[fx:(1-mean)*w*h]", "info:"]))


def read_back(picture):
    # One thread each: the pictures are read several at a time.
    return run([OCR[0], str(picture), "stdout", *OCR[1:]], env=dict(os.environ, OMP_THREAD_LIMIT="1"))


@dataclass
class Score:
    letters: int = 0
    plugin_errors: int = 0
    browser_errors: int = 0
    plugin_own: int = 0     # errors on the text's own letters, letters read into Latin words not counted
    browser_own: int = 0
    plugin_ink: float = 0
    browser_ink: float = 0

    def add(self, other):
        for name in self.__dataclass_fields__:
            setattr(self, name, getattr(self, name) + getattr(other, name))

    def row(self, face, size):
        rates = [100 * errors / self.letters
                 for errors in (self.plugin_errors, self.browser_errors, self.plugin_own, self.browser_own)]
        return (f"  {face:<9} {size:>4}  {rates[0]:>6.2f}%  {rates[1]:>6.2f}%  {rates[0] - rates[1]:>+10.2f}"
                f"    {rates[2]:>6.2f}%  {rates[3]:>6.2f}%  {rates[2] - rates[3]:>+10.2f}"
                f"  {self.plugin_ink / self.browser_ink:>5.2f}")


HEADER = ("  " + " " * 16 + "all letters".center(28) + "    " + "the text's own letters".center(28) + "\n"
          f"  {'face':<9} {'size':>4}  {'plug-in':>7}  {'browser':>7}  {'difference':>10}"
          f"    {'plug-in':>7}  {'browser':>7}  {'difference':>10}  {'ink':>5}")


def score(page, readings, inks):
    text = page.text.read_text(encoding="utf-8")
    truth = letters.persian_letters(text)
    marked = letters.persian_letters(text, letters.LATIN_WORD)
    read = [letters.persian_letters(r) for r in readings]
    return Score(len(truth), *(letters.edit_distance(truth, r) for r in read),
                 *(letters.errors_beside_latin(marked, r) for r in read), *inks)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the build tree: win32/ (przhost, the DLL), native/ (prz-convert) and fonts/")
    parser.add_argument("--out", help="folder for pages, pictures and readings (default: BUILD/readability)")
    parser.add_argument("--faces", nargs="+", default=[f.name for f in build_fonts.FACES])
    parser.add_argument("--sizes", nargs="+", type=int, default=list(SIZES))
    parser.add_argument("texts", nargs="*", type=Path, default=sorted((HERE / "texts").glob("*.txt")))
    args = parser.parse_args(argv)

    build = Path(args.build).resolve()
    out = Path(args.out).resolve() if args.out else build / "readability"
    names = [f.name for f in build_fonts.FACES]
    unknown = set(args.faces) - set(names)
    if unknown:
        parser.error(f"no face {', '.join(sorted(unknown))} (the faces: {', '.join(names)})")
    pages = [Page(names.index(face) + 1, size, text.resolve())
             for face in args.faces for size in args.sizes for text in args.texts]
    plugin_folder, browser_folder = out / "plugin", out / "browser"
    for folder in (plugin_folder, browser_folder):
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)

    fonts = build / "fonts"
    with wine_session.Session(out / "prefix", fonts, PAGE_HEIGHT + 100) as session, \
            local_server.LocalServer(browser_folder) as base_url, \
            concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        plugin = pool.map(lambda p: plugin_picture(p, plugin_folder, build, session), pages)
        browser = pool.map(lambda p: browser_picture(p, browser_folder, base_url), pages)
        pictures = list(zip(plugin, browser))
        readings = list(pool.map(lambda pair: (read_back(pair[0]), read_back(pair[1])), pictures))
        inks = list(pool.map(lambda pair: (ink(pair[0]), ink(pair[1])), pictures))
        widths = gdi_widths.compare(session, fonts, out, [f.name for f in build_fonts.FACES])

    scores, total = {}, Score()
    for page, (plugin_text, browser_text), page_inks in zip(pages, readings, inks):
        (plugin_folder / f"{page.name}.txt").write_text(plugin_text, encoding="utf-8")
        (browser_folder / f"{page.name}.txt").write_text(browser_text, encoding="utf-8")
        page_score = score(page, (plugin_text, browser_text), page_inks)
        scores.setdefault((page.face, page.size), Score()).add(page_score)
        total.add(page_score)
    print(f"Character error rates, Persian letters only, read back by Tesseract (fas): {len(args.texts)} texts, "
          f"{total.letters // len(scores)} letters a face and size. The text's own letters: letters read into "
          f"its Latin words not counted. Ink: how dark the plug-in draws the texts against the browser.")
    print(HEADER)
    for (face, size), face_score in scores.items():
        print(face_score.row(names[face - 1], size))
    print(total.row("all", ""))
    print()
    gdi_widths.print_table(widths)
    print(f"\npictures and readings in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
