"""Writes the web viewer's identity module from the product's identity
(engine/identity.json, through tools/identity.py): the name, description and
version, the MIME type and extension, the Persian faces by font choice, the
buttons' commands and captions by control id and the credit box, so that the
element says what the plug-in says.

    python3 -m tools.web.identity OUT.js
"""

import sys

from tools import identity
from tools.web import js_module


def module_identity():
    values = identity.identity()
    return {
        "productName": values["PRODUCT_NAME"],
        "description": values["DESCRIPTION"],
        "version": values["VERSION_STRING"],
        "mimeType": values["MIME_TYPE"],
        "extension": values["EXTENSION"],
        "faces": identity.faces(),
        "buttons": [{"command": b["command"], "caption": b["caption"]} for b in identity.buttons()],
        "creditCaption": values["CREDIT_CAPTION"],
        "creditLines": identity.credit_lines(),
    }


if __name__ == "__main__":
    sys.exit(js_module.main(sys.argv, __doc__, "engine/identity.json", "IDENTITY", module_identity(), indent=4))
