"""Writes the web viewer's identity module from the product's identity
(engine/identity.h): the name, description and version, the MIME type and
extension, the four Persian faces by font choice, the buttons' captions and
the credit box, so that the element says what the plug-in says.

    identity.py OUT.js
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import identity  # noqa: E402
import js_module  # noqa: E402


def module_identity():
    values = identity.identity()
    return {
        "productName": values["PRODUCT_NAME"],
        "description": values["DESCRIPTION"],
        "version": values["VERSION_STRING"],
        "mimeType": values["MIME_TYPE"],
        "extension": values["EXTENSION"],
        "faces": identity.faces(),
        "buttons": [values[f"BUTTON_{i}"] for i in range(3)],
        "creditCaption": values["CREDIT_CAPTION"],
        "creditLines": [values[f"CREDIT_{i}"] for i in range(1, 8)],
    }


if __name__ == "__main__":
    sys.exit(js_module.main(sys.argv, __doc__, "engine/identity.h", "IDENTITY", module_identity(), indent=4))
