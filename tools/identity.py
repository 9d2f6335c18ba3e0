"""The product's identity (engine/identity.h) for Python: every
"#define PRZ_NAME value" by its name without the prefix, quoted values as
strings, the fixed version as its four numbers joined by dots."""

import re
from pathlib import Path

IDENTITY = Path(__file__).resolve().parents[1] / "engine" / "identity.h"
_DEFINE = re.compile(r'^#define PRZ_([A-Z0-9_]+) (?:"([^"]*)"|([0-9, ]+))$', re.MULTILINE)


def identity(path=IDENTITY):
    """{"PRODUCT_NAME": "PRZ Plugin", ..., "VERSION_FIXED": "1.0.0.1"}"""
    values = {}
    for name, text, numbers in _DEFINE.findall(Path(path).read_text(encoding="utf-8")):
        values[name] = text if not numbers else ".".join(n.strip() for n in numbers.split(","))
    return values


def faces():
    """The four Persian faces, by "pcfont" 1 to 4."""
    values = identity()
    return [values[f"FACE_{n}"] for n in range(1, 5)]
