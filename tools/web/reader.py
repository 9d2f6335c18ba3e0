"""Writes the reader's page (web/reader/prz-reader.html) from the built web
viewer (make web's build/web), with the about line and every face's license
filled in, in one of two forms:

    python3 -m tools.web.reader WEB_DIR --offline OUT.html
        one self-contained file: the reader's modules bundled by esbuild into
        one inline module, the engine and every web font (the four faces,
        the Latin face and the text layer's blank font) inlined as base64;
        it needs no server and no network, and opens from file://
    python3 -m tools.web.reader WEB_DIR --page OUT.html --entry URL
        the page with the module at URL as its script (the browser
        extension's reader page, beside the viewer's modules)
"""

import argparse
import base64
import html
import json
import subprocess
import sys
import tempfile
from pathlib import Path

from tools import identity

TEMPLATE = Path(__file__).resolve().parents[2] / "web" / "reader" / "prz-reader.html"


def about(web):
    values = identity.identity()
    parts = [
        f"<p>{html.escape(values['PRODUCT_NAME'])} {html.escape(values['VERSION_STRING'])}: "
        "Persian text documents (.prz) in the browser, drawn as the plug-in draws them.</p>"
    ]
    for face in identity.faces() + ["Latin"]:
        text = (web / "fonts" / f"{face}-LICENSE.txt").read_text(encoding="utf-8")
        parts.append(f"<h3>{html.escape(face)}</h3><pre>{html.escape(text)}</pre>")
    return "".join(parts)


def bundle(web):
    """The reader's modules with the engine and faces inlined, as one ES module."""
    encode = lambda path: base64.b64encode(path.read_bytes()).decode("ascii")  # noqa: E731
    faces = {str(path.relative_to(web)): encode(path) for path in sorted(web.glob("fonts/*.woff2"))}
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        # A module of its own, so that the resources are set before the reader's modules run.
        (folder / "resources.js").write_text(
            f"import {{ useResources }} from {json.dumps(str(web / 'prz-resources.js'))};\n"
            "const bytes = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));\n"
            f"const FACES = {json.dumps(faces)};\n"
            f"useResources({{ engine: bytes({json.dumps(encode(web / 'prz-engine.wasm'))}), "
            "face: (file) => bytes(FACES[file]).buffer });\n",
            encoding="utf-8",
        )
        (folder / "entry.js").write_text(
            "import './resources.js';\n"
            f"import {{ startReader }} from {json.dumps(str(web / 'reader' / 'prz-reader.js'))};\n"
            "startReader();\n",
            encoding="utf-8",
        )
        script = subprocess.run(
            [
                "esbuild",
                str(folder / "entry.js"),
                "--bundle",
                "--format=esm",
                "--minify",
                "--target=es2022",
                "--external:node:*",
                "--legal-comments=none",
                "--charset=utf8",
                "--log-level=warning",
            ],
            capture_output=True,
            text=True,
        )
        if script.returncode != 0:
            sys.exit(f"reader.py: esbuild failed:\n{script.stderr}")
    script = script.stdout
    if "<!--" in script:
        sys.exit("reader.py: the bundle holds '<!--', which an inline script may not")
    return script.replace("</script", "<\\/script")


def write_page(web, out, entry=None):
    """The reader's page at `out`, with the module at the URL `entry` as its
    script, or, with none, in its offline form."""
    web = web.resolve()
    page = TEMPLATE.read_text(encoding="utf-8").replace("<!-- licenses -->", about(web))
    if entry:
        script = f'<script type="module" src="{html.escape(entry)}"></script>'
    else:
        script = f'<script type="module">{bundle(web)}</script>'
    out.write_text(page.replace("<!-- entry -->", script), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web", type=Path)
    form = parser.add_mutually_exclusive_group(required=True)
    form.add_argument("--offline", type=Path, metavar="OUT")
    form.add_argument("--page", type=Path, metavar="OUT")
    parser.add_argument("--entry", metavar="URL")
    args = parser.parse_args()
    if args.page and not args.entry:
        parser.error("--page needs --entry")
    write_page(args.web, args.offline or args.page, args.entry if args.page else None)
    return 0


if __name__ == "__main__":
    sys.exit(main())
