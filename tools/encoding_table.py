#!/usr/bin/env python3
"""The document encoding for Python, read from convert/encoding.txt, the one
place that says what every document byte stands for and how text is written
(the converter's C++ tables are made of it by convert/make_tables.py).

  rows(section)    the rows of one section: lists of fields, comments gone,
                   ranges as they stand
  byte_rows()      (byte, how, text, drawn-as byte or None) of every listed byte
  byte_text()      {byte: text} of every byte from 0x80 up that stands for text
  ZWNJ             the zero-width non-joiner, which 0xDB and its aliases stand for
"""

import functools
from pathlib import Path

TABLE = Path(__file__).resolve().parents[1] / "convert" / "encoding.txt"
ZWNJ = "\u200c"


@functools.lru_cache(maxsize=None)
def _sections():
    sections, current = {}, None
    for line in TABLE.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("["):
            current = sections.setdefault(line.strip("[]"), [])
        else:
            current.append(line.split())
    return sections


def rows(section):
    return _sections()[section]


def number(field):
    """A byte (0xC1) or a character (U+0621) as its number."""
    return int(field[2:], 16)


def span(field):
    """The numbers of FIRST-LAST, or of one byte or character."""
    first, _, last = field.partition("-")
    return range(number(first), number(last or first) + 1)


def text(field):
    """U+0647,U+0654 as the string it names."""
    return "".join(chr(number(part)) for part in field.split(","))


def byte_sequence(field):
    """0xE7,0xC1 as the bytes it names."""
    return bytes(number(part) for part in field.split(","))


def byte_rows():
    out = []
    for fields in rows("byte"):
        drawn = number(fields[3]) if len(fields) > 3 else None
        out += [(b, fields[1], text(fields[2]), drawn) for b in span(fields[0])]
    return out


def byte_text():
    return {b: t for b, _, t, _ in byte_rows()}


def characters(section):
    """Every character a one-column section ([space], [left-out], [unfold]) names."""
    return [chr(c) for fields in rows(section) for c in span(fields[0])]


def code_page(name):
    """{byte: character} above ASCII of an input encoding ([code-page NAME])."""
    fields = [f for row in rows(f"code-page {name}") for f in row]
    return {number(b): chr(number(c)) for b, c in zip(fields[::2], fields[1::2])}
