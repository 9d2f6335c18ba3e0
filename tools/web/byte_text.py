"""Writes the web viewer's byte table from the document encoding
(convert/encoding.txt, through tools/encoding_table.py): the text each byte
stands for on its own, for showing a document where the engine, and with it
the converter's reading, cannot run (a page that refuses WebAssembly).

    python3 -m tools.web.byte_text OUT.js
"""

import sys

from tools import encoding_table
from tools.web import js_module

REPLACEMENT = "\ufffd"


def byte_texts():
    """The text of each byte 0..255: ASCII as itself, the upper half as the
    encoding says, U+FFFD where it says nothing."""
    upper = encoding_table.byte_text()
    return [chr(b) if b < 0x80 else upper.get(b, REPLACEMENT) for b in range(256)]


if __name__ == "__main__":
    sys.exit(
        js_module.main(
            sys.argv,
            __doc__,
            "convert/encoding.txt",
            "BYTE_TEXT",
            byte_texts(),
            notes=["The text each byte stands for on its own, by byte."],
        )
    )
