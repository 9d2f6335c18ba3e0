"""Writes the reader's page (web/reader/prz-reader.html) from the built web
viewer (make web's build/web), with the about line and every face's license
filled in, in one of two forms:

    reader.py WEB_DIR --offline OUT.html
        one self-contained file: the reader's modules bundled by esbuild into
        one inline module, the engine and every web font (the four faces,
        the Latin face and the text layer's blank font) inlined as base64;
        it needs no server and no network, and opens from file://
    reader.py WEB_DIR --page OUT.html --entry URL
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

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import identity  # noqa: E402

TEMPLATE = Path(__file__).resolve().parents[2] / "web" / "reader" / "prz-reader.html"


def about(web):
    values = identity.identity()
    parts = [f"<p>{html.escape(values['PRODUCT_NAME'])} {html.escape(values['VERSION_STRING'])}: "
             "Persian text documents (.prz) in the browser, drawn as the plug-in draws them.</p>"]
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
            "face: (file) => bytes(FACES[file]).buffer });\n", encoding="utf-8")
        (folder / "entry.js").write_text(
            "import './resources.js';\n"
            f"import {{ startReader }} from {json.dumps(str(web / 'reader' / 'prz-reader.js'))};\n"
            "startReader();\n", encoding="utf-8")
        script = subprocess.run(
            ["esbuild", str(folder / "entry.js"), "--bundle", "--format=esm", "--minify", "--target=es2022",
             "--external:node:*", "--legal-comments=none", "--charset=utf8", "--log-level=warning"],
            capture_output=True, text=True)
        if script.returncode != 0:
            sys.exit(f"reader.py: esbuild failed:\n{script.stderr}")
    script = script.stdout
    if "<!--" in script:
        sys.exit("reader.py: the bundle holds '<!--', which an inline script may not")
    return script.replace("</script", "<\\/script")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web", type=Path)
    form = parser.add_mutually_exclusive_group(required=True)
    form.add_argument("--offline", type=Path, metavar="OUT")
    form.add_argument("--page", type=Path, metavar="OUT")
    parser.add_argument("--entry", metavar="URL")
    args = parser.parse_args()
    args.web = args.web.resolve()
    if args.page and not args.entry:
        parser.error("--page needs --entry")

    page = TEMPLATE.read_text(encoding="utf-8").replace("<!-- licenses -->", about(args.web))
    if args.offline:
        entry = f"<script type=\"module\">{bundle(args.web)}</script>"
    else:
        entry = f"<script type=\"module\" src=\"{html.escape(args.entry)}\"></script>"
    out = args.offline or args.page
    out.write_text(page.replace("<!-- entry -->", entry), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
