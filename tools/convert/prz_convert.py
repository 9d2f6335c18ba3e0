#!/usr/bin/env python3
"""Converts between UTF-8 text and documents of the PRZ plug-in (plugin/prz).

  prz-convert [options] [IN [OUT]]              text to document
  prz-convert --to-utf8 [options] [IN [OUT]]    document to text

Standard input or output stands for a file not named (or named "-").

How text is written, so that the plug-in shows it as written:
  - Persian letters, digits and signs take their bytes (tools/convert/prz_encoding.py).
  - What has no byte of its own takes the bytes of what draws like it:
    Arabic yeh the Persian yeh, Arabic-Indic digits Persian digits,
    presentation forms their letters, the Arabic thousands separator the
    Arabic comma, the Arabic decimal separator the slash, dashes and minus
    "-", the ellipsis "...", curly quotes straight ones.
  - A blank between two Persian words is 0xA0: it only ends the word, which
    brings its own blank. Blanks inside Latin text stay 0x20; a blank between
    Latin text and a following Persian word is 0x80 at the start of that word.
  - A zero-width non-joiner is 0xDB: it breaks the joining and shows nothing.
    Joiners and direction marks are left out; the plug-in lays text out by
    its own rules. Tabs and other spaces are blanks.
  - ASCII signs beside Persian text go into the Persian word (so that they
    stand on its left), signs that lead into or close Latin text stay Latin.
  - A Latin word of letters that ends in a digit gets a blank after it, which
    keeps it in the Latin font; --to-utf8 leaves it out.
  - The plug-in shows a Persian word reversed, digits too: a Persian number is
    stored reversed so that it reads left to right. --to-utf8 undoes this.
  - Lines end with 0x0A alone (the plug-in shows 0x0D 0x0A as two breaks).
Every character written as something else or left out is reported, once
with its count and where it first stands. Text with a character that cannot
be written is refused, with every such character reported; --drop leaves
them out, --replace writes "?" for them (for --to-utf8: bytes that stand
for nothing, replaced by U+FFFD).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import prz_encoding  # noqa: E402


def _read(path):
    if path in (None, "-"):
        return sys.stdin.buffer.read()
    with open(path, "rb") as f:
        return f.read()


def _write(path, data):
    if path in (None, "-"):
        sys.stdout.buffer.write(data)
        sys.stdout.buffer.flush()
        return
    with open(path, "wb") as f:
        f.write(data)


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="prz-convert", description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("input", nargs="?", help="file to read (default: standard input)")
    parser.add_argument("output", nargs="?", help="file to write (default: standard output)")
    parser.add_argument("--to-utf8", action="store_true", help="read a document, write UTF-8 text")
    choice = parser.add_mutually_exclusive_group()
    choice.add_argument("--drop", action="store_const", dest="unconvertible", const="drop",
                        help="leave out what cannot be converted")
    choice.add_argument("--replace", action="store_const", dest="unconvertible", const="replace",
                        help="replace what cannot be converted")
    parser.set_defaults(unconvertible="error")
    args = parser.parse_args(argv)

    name = args.input or "<stdin>"
    try:
        data = _read(args.input)
        if args.to_utf8:
            result = prz_encoding.decode(data, args.unconvertible).encode("utf-8")
        else:
            try:
                text = data.decode("utf-8-sig")
            except UnicodeDecodeError as error:
                raise prz_encoding.ConversionError(f"not UTF-8 text at byte {error.start}")
            result, report = prz_encoding.convert(text, args.unconvertible)
            for change in report.changes:
                print(f"prz-convert: {name}: {change}", file=sys.stderr)
            if result is None:
                return 1
            for warning in prz_encoding.warnings(result):
                print(f"prz-convert: {name}: warning: {warning}", file=sys.stderr)
        _write(args.output, result)
    except prz_encoding.ConversionError as error:
        print(f"prz-convert: {name}: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"prz-convert: {error}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
