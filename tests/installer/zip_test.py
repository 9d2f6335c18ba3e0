#!/usr/bin/env python3
"""The archive for installing by hand (make-zip.sh): one folder prz-plugin with
both DLLs, the faces, the offline reader, the plug-in's license and the
faces', and INSTALL.txt; the DLLs, faces and reader as built, every text with
CR LF line ends only.

    python3 -m tests.installer.zip_test --zip ZIP --dll32 DLL --dll64 DLL --fonts DIR --reader HTML
"""

import argparse
import sys
import zipfile
from pathlib import Path

from tests.installer.windows_texts import crlf, line_ends
from tools import identity

ROOT = Path(__file__).resolve().parents[2]


def expected_members(args):
    """{name in the archive: its bytes, None where only its line ends are checked}."""
    members = {
        "prz-plugin/npprz32.dll": args.dll32.read_bytes(),
        "prz-plugin/npprz64.dll": args.dll64.read_bytes(),
        "prz-plugin/prz-reader.html": args.reader.read_bytes(),
        "prz-plugin/LICENSE.txt": crlf((ROOT / "LICENSE").read_bytes()),
        "prz-plugin/INSTALL.txt": None,
    }
    for face in identity.faces():
        members[f"prz-plugin/{face}.ttf"] = (args.fonts / f"{face}.ttf").read_bytes()
        members[f"prz-plugin/{face}-LICENSE.txt"] = crlf((args.fonts / f"{face}-LICENSE.txt").read_bytes())
    return members


def main():
    parser = argparse.ArgumentParser()
    for option in ("--zip", "--dll32", "--dll64", "--fonts", "--reader"):
        parser.add_argument(option, type=Path, required=True)
    args = parser.parse_args()
    if not args.zip.is_file():
        sys.exit(f"{args.zip} is missing: build it with `make package`")

    failures = []
    expected = expected_members(args)
    with zipfile.ZipFile(args.zip) as archive:
        names = set(archive.namelist())
        failures += [f"missing: {name}" for name in sorted(expected.keys() - names)]
        failures += [f"not ours: {name}" for name in sorted(names - expected.keys())]
        for name in sorted(names & expected.keys()):
            data = archive.read(name)
            if name.endswith(".txt") and line_ends(data) != {"CR LF"}:
                failures.append(f"{name}: line ends {sorted(line_ends(data))}, not CR LF alone")
            if expected[name] is not None and data != expected[name]:
                failures.append(f"{name}: not what was built")
        install = archive.read("prz-plugin/INSTALL.txt").decode() if "prz-plugin/INSTALL.txt" in names else ""
    version = identity.identity()["VERSION_STRING"]
    if "@PRZ_" in install or version not in install:
        failures.append("INSTALL.txt: the identity not filled in")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
