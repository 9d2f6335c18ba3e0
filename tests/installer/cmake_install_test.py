#!/usr/bin/env python3
"""`cmake --install` of the native tree into a staging folder: the layout a
packager gets, the DLLs and faces as built, and the converter running from
a copy of the staging folder moved elsewhere, with the source tree out of
its reach: its man page names neither the source nor the build tree, and it
runs from another folder with nothing but PATH in its environment.

    cmake_install_test.py --build DIR --dll32 DLL --dll64 DLL --fonts DIR
"""

import argparse
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import identity  # noqa: E402



def layout(args):
    """{staged path: the file it is a copy of, None for what is made or a link}."""
    files = {
        "lib/prz-plugin/npprz32.dll": args.dll32,
        "lib/prz-plugin/npprz64.dll": args.dll64,
        "bin/prz-convert": None,
        "share/man/man1/prz-convert.1": None,
        "share/doc/prz-plugin/LICENSE": ROOT / "LICENSE",
        "share/doc/prz-plugin/CHANGELOG.md": ROOT / "CHANGELOG.md",
    }
    for face in identity.faces():
        for name in (f"{face}.ttf", f"{face}-LICENSE.txt"):
            files[f"share/fonts/truetype/prz-plugin/{name}"] = args.fonts / name
    return files


def check_layout(stage, args, failures):
    staged = {str(p.relative_to(stage)) for p in stage.rglob("*") if p.is_file() or p.is_symlink()}
    expected = layout(args)
    failures += [f"not staged: {path}" for path in sorted(expected.keys() - staged)]
    failures += [f"staged, not expected: {path}" for path in sorted(staged - expected.keys())]
    for path, source in expected.items():
        if source and path in staged and (stage / path).read_bytes() != source.read_bytes():
            failures.append(f"{path}: not {source}")
    if (stage / "bin/prz-convert").is_symlink():
        failures.append("bin/prz-convert: a link, not the program")
    man = (stage / "share/man/man1/prz-convert.1").read_text(encoding="utf-8", errors="replace")
    values = identity.identity()
    version = f'"{values["PRODUCT_NAME"]} {values["VERSION_STRING"]}"'
    for expected in ('.TH PRZ-CONVERT "1"', version, r"\-\-allow\-long", ".SH EXAMPLES", ".SH \"SEE ALSO\""):
        if expected not in man:
            failures.append(f"share/man/man1/prz-convert.1: no {expected}")
    for path in ["share/man/man1/prz-convert.1"]:
        data = (stage / path).read_bytes() if path in staged else b""
        for tree in {ROOT, args.build.resolve()}:
            if str(tree).encode() in data:
                failures.append(f"{path}: names {tree}")


def check_converter(stage, elsewhere, failures):
    def run(*options, stdin=b""):
        return subprocess.run([stage / "bin/prz-convert", *options], input=stdin, capture_output=True,
                              cwd=elsewhere, env={"PATH": "/usr/bin:/bin"})

    values = identity.identity()
    version = run("--version")
    expected = f"prz-convert ({values['PRODUCT_NAME']}) {values['VERSION_STRING']}"
    if version.returncode != 0 or version.stdout.decode().splitlines()[:1] != [expected]:
        failures.append(f"--version: {version.stdout!r} {version.stderr!r}, not {expected!r} first")
    text = (ROOT / "samples/poem.txt").read_bytes()
    document = run(stdin=text)
    if document.returncode != 0 or document.stdout != (ROOT / "samples/poem.prz").read_bytes():
        failures.append(f"samples/poem.txt: not converted to samples/poem.prz: {document.stderr!r}")
    back = run("--to-utf8", stdin=document.stdout)
    if back.returncode != 0 or back.stdout != text:
        failures.append(f"samples/poem.prz: not converted back to samples/poem.txt: {back.stderr!r}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--build", "--dll32", "--dll64", "--fonts"):
        parser.add_argument(option, type=Path, required=True)
    args = parser.parse_args()

    failures = []
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        subprocess.run(["cmake", "--install", args.build, "--prefix", folder / "stage"], check=True,
                       stdout=subprocess.DEVNULL)
        moved = folder / "elsewhere" / "usr"
        shutil.copytree(folder / "stage", moved, symlinks=True)
        shutil.rmtree(folder / "stage")
        check_layout(moved, args, failures)
        check_converter(moved, folder, failures)

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
