#!/usr/bin/env python3
"""The document format's facts for Python, as the engine holds them:
engine/format.json, written by prz-format-facts (tools/format_facts_dump.cpp)
from engine/, so that the limits, the byte classes, the merged letter pairs
and the glyph forms live once, in the C++ that runs them.

  format_facts.py --write TOOL   writes engine/format.json from TOOL's output
  format_facts.py --check TOOL   fails when engine/format.json is not TOOL's output
"""

import argparse
import functools
import json
import subprocess
import sys
from pathlib import Path

FACTS = Path(__file__).resolve().parents[1] / "engine" / "format.json"
MEMBERS = ("initial", "isolated", "medial", "final")


@functools.lru_cache(maxsize=None)
def facts():
    return json.loads(FACTS.read_text(encoding="utf-8"))


def glyph_forms():
    """{byte: {member: code}} for the 256 bytes."""
    return {b: {m: forms[m] for m in MEMBERS} for b, forms in enumerate(facts()["glyphForms"])}


def merged_codes():
    """The codes the merged letter pairs are drawn with."""
    return [merge["result"] for merge in facts()["merges"]]


def bytes_of_class(name):
    """The bytes of one class: "end", "lineBreak", "separator", "digit", "latin" or "persian"."""
    return [b for b, c in enumerate(facts()["byteClass"]) if c == name]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    action = parser.add_mutually_exclusive_group(required=True)
    action.add_argument("--write", metavar="TOOL", help="write engine/format.json from the tool")
    action.add_argument("--check", metavar="TOOL", help="check engine/format.json against the tool")
    args = parser.parse_args(argv)
    printed = subprocess.run([args.write or args.check], check=True, capture_output=True, text=True).stdout
    if args.write:
        FACTS.write_text(printed, encoding="utf-8")
        return 0
    if FACTS.read_text(encoding="utf-8") != printed:
        print(f"{FACTS} is not what {args.check} prints: run make format-facts", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
