"""Writes the web viewer's packages for site owners from the built viewer
(make web's build/web) into DIST_DIR:

  prz-view-VERSION.tgz   an npm package: package.json with its exports, the
                         modules, engine and fonts, the TypeScript
                         declarations, README.md, LICENSE and integrity.json
  prz-view-VERSION.zip   the same files in a folder prz-view-VERSION/

VERSION is the product's version as npm spells it (npm_version). Both are
the same bytes for the same files (names in order, fixed times).

    python3 -m tools.web.package WEB_DIR DIST_DIR
"""

import base64
import gzip
import hashlib
import io
import json
import sys
import tarfile
import zipfile
from pathlib import Path

from tools import identity

ROOT = Path(__file__).resolve().parents[2]
SOURCE = ROOT / "web" / "package"
# What of build/web a site serves: the modules, the engine, the fonts and the loader.
SERVED = ("*.js", "*.wasm", "fonts/*")


def npm_version(version):
    """The product's a.b.c.d as semantic versioning has it, a.b.c-d: the fourth
    number a pre-release number, which orders as the four numbers do."""
    a, b, c, d = version.split(".")
    return f"{a}.{b}.{c}-{d}"


def manifest(version):
    values = identity.identity()
    return {
        "name": "prz-view",
        "version": version,
        "description": f"Persian text documents (.prz, {values['MIME_TYPE']}) in current browsers, drawn as the "
        f"{values['PRODUCT_NAME']} draws them: its layout in WebAssembly, a <prz-view> element and a "
        "drop-in script for old <embed> tags",
        "license": "MIT AND OFL-1.1 AND GPL-2.0-or-later",
        "type": "module",
        "main": "./prz-view.js",
        "types": "./prz-view.d.ts",
        "exports": {
            ".": {"types": "./prz-view.d.ts", "default": "./prz-view.js"},
            "./prz-layout.js": "./prz-layout.js",
            "./prz-load.js": "./prz-load.js",
            "./prz-engine.wasm": "./prz-engine.wasm",
            "./fonts/*": "./fonts/*",
            "./integrity.json": "./integrity.json",
            "./package.json": "./package.json",
        },
        "sideEffects": ["./prz-view.js", "./prz-load.js"],
        "files": ["*.js", "*.d.ts", "*.wasm", "fonts/", "integrity.json"],
    }


def package_files(web, version):
    """{path in the package: bytes}."""
    files = {
        str(p.relative_to(web)): p.read_bytes() for pattern in SERVED for p in sorted(web.glob(pattern)) if p.is_file()
    }
    files["prz-view.d.ts"] = (SOURCE / "prz-view.d.ts").read_bytes()
    files["README.md"] = (SOURCE / "README.md").read_text(encoding="utf-8").replace("@NPM_VERSION@", version).encode()
    files["LICENSE"] = (ROOT / "LICENSE").read_bytes()
    integrity = {
        path: "sha384-" + base64.b64encode(hashlib.sha384(data).digest()).decode()
        for path, data in sorted(files.items())
        if not path.endswith((".md", ".d.ts")) and path != "LICENSE"
    }
    files["integrity.json"] = (json.dumps(integrity, indent=2) + "\n").encode()
    files["package.json"] = (json.dumps(manifest(version), indent=2) + "\n").encode()
    return dict(sorted(files.items()))


def write_tgz(files, out):
    tar = io.BytesIO()
    with tarfile.open(fileobj=tar, mode="w", format=tarfile.PAX_FORMAT) as archive:
        for path, data in files.items():
            info = tarfile.TarInfo(f"package/{path}")
            info.size, info.mode, info.mtime = len(data), 0o644, 0
            archive.addfile(info, io.BytesIO(data))
    with open(out, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", mtime=0, filename="") as compressed:
        compressed.write(tar.getvalue())


def write_zip(files, folder, out):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for path, data in files.items():
            info = zipfile.ZipInfo(f"{folder}/{path}", date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    web, dist = Path(argv[1]), Path(argv[2])
    version = npm_version(identity.identity()["VERSION_STRING"])
    files = package_files(web, version)
    dist.mkdir(parents=True, exist_ok=True)
    write_tgz(files, dist / f"prz-view-{version}.tgz")
    write_zip(files, f"prz-view-{version}", dist / f"prz-view-{version}.zip")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
