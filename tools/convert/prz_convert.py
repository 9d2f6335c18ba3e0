#!/usr/bin/env python3
"""Converts between UTF-8 text and documents of the PRZ plug-in (plugin/prz):
text to a document, or with --to-utf8 a document to text. Standard input or
output stands for a file not named (or named "-").

How text is written, so that the plug-in shows it as written:

  Persian letters, digits and signs take their bytes (the table in
  prz_encoding.py).

  What has no byte of its own takes the bytes of what draws like it: Arabic
  yeh the Persian yeh, Arabic-Indic digits Persian digits, presentation
  forms their letters, the Arabic thousands separator the Arabic comma, the
  Arabic decimal separator the slash, dashes and minus "-", the ellipsis
  "...", curly quotes straight ones.

  A blank between two Persian words is 0xA0: it only ends the word, which
  brings its own blank. Blanks inside Latin text stay 0x20; a blank between
  Latin text and a following Persian word is 0x80 at the start of that word.

  A zero-width non-joiner is 0xDB: it breaks the joining and shows nothing.
  Joiners and direction marks are left out; the plug-in lays text out by its
  own rules. Tabs and other spaces are blanks.

  ASCII signs beside Persian text go into the Persian word (so that they
  stand on its left), signs that lead into or close Latin text stay Latin.

  A Latin word of letters that ends in a digit gets a blank after it, which
  keeps it in the Latin font; --to-utf8 leaves it out.

  The plug-in shows a Persian word reversed, digits too: a Persian number is
  stored reversed so that it reads left to right. --to-utf8 undoes this.

  Lines end with 0x0A alone (the plug-in shows 0x0D 0x0A as two breaks).

Every character written as something else or left out is reported, once
with its count and where it first stands. Text with a character that cannot
be written is refused, with every such character reported; --drop leaves
them out, --replace writes "?" for them (for --to-utf8: bytes that stand
for nothing, replaced by U+FFFD). --to-utf8 warns when what it reads looks
like UTF-8 text or binary data rather than a document.
"""

import argparse
import errno
import os
import re
import sys

HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import identity  # noqa: E402
import prz_encoding  # noqa: E402

# Exit statuses (argparse exits with 2 itself).
DONE, REFUSED, USAGE, IO_FAILED, TOO_LONG = 0, 1, 2, 3, 4
EPILOG = f"""\
Long documents:
  A document holds at most {prz_encoding.MAX_DOCUMENT} bytes: the plug-in reads no more, and
  shows a longer one cut. Text that makes a longer document is refused
  unless --allow-long is given.

Exit status:
  {DONE}  done (warnings, if any, on standard error)
  {REFUSED}  refused: text that cannot be converted (nothing written)
  {USAGE}  wrong options or arguments
  {IO_FAILED}  a file cannot be read or written
  {TOO_LONG}  refused: the document would be over {prz_encoding.MAX_DOCUMENT} bytes (nothing written)
"""

# What a user is told of a file that cannot be read or written, by errno;
# other failures are told by the system's own words.
IO_REASONS = {
    errno.ENOENT: "no such file",
    errno.EACCES: "permission denied",
    errno.EISDIR: "is a folder",
    errno.ENOTDIR: "a part of the path is not a folder",
    errno.ENOSPC: "no space left on the device",
    errno.EROFS: "read-only file system",
    errno.EPIPE: "the reader has gone",
}


class Failure(Exception):
    """Why nothing was written: the exit status, and what to tell (None when
    it was told already)."""

    def __init__(self, status, message=None):
        super().__init__(message)
        self.status, self.message = status, message


def _io_failure(name, error, writing):
    reason = IO_REASONS.get(error.errno) or (error.strerror or str(error)).lower()
    if writing and error.errno == errno.ENOENT:
        reason = "no such folder"
    return Failure(IO_FAILED, f"{name}: {'cannot write: ' if writing else ''}{reason}")


def _read(path):
    try:
        if path in (None, "-"):
            return sys.stdin.buffer.read()
        with open(path, "rb") as f:
            return f.read()
    except OSError as error:
        raise _io_failure(path or "<stdin>", error, writing=False) from None


def _write(path, data):
    try:
        if path in (None, "-"):
            sys.stdout.buffer.write(data)
            sys.stdout.buffer.flush()
            return
        with open(path, "wb") as f:
            f.write(data)
    except OSError as error:
        raise _io_failure(path or "<stdout>", error, writing=True) from None


def version():
    """The version line, as the DLL's version resource shows it."""
    values = identity.identity()
    return f"prz-convert ({values['PRODUCT_NAME']}) {values['VERSION_STRING']}\n{values['COPYRIGHT']}"


class _HelpFormatter(argparse.RawDescriptionHelpFormatter):
    """--help as GNU programs write it, which help2man reads: "Usage:"."""

    def add_usage(self, usage, actions, groups, prefix=None):
        super().add_usage(usage, actions, groups, "Usage: " if prefix is None else prefix)


def _parser():
    parser = argparse.ArgumentParser(
        prog="prz-convert", usage="%(prog)s [--to-utf8] [options] [IN [OUT]]", description=__doc__,
        epilog=EPILOG, formatter_class=_HelpFormatter, add_help=False)
    files = parser.add_argument_group("Arguments")
    files.add_argument("input", nargs="?", metavar="IN", help="file to read (default: standard input)")
    files.add_argument("output", nargs="?", metavar="OUT", help="file to write (default: standard output)")
    options = parser.add_argument_group("Options")
    options.add_argument("--to-utf8", action="store_true", help="read a document, write UTF-8 text")
    choice = options.add_mutually_exclusive_group()
    choice.add_argument("--drop", action="store_const", dest="unconvertible", const="drop",
                        help="leave out what cannot be converted")
    choice.add_argument("--replace", action="store_const", dest="unconvertible", const="replace",
                        help="replace what cannot be converted")
    options.add_argument("--allow-long", action="store_true",
                         help=f"write a document over {prz_encoding.MAX_DOCUMENT} bytes, with a warning")
    options.add_argument("-h", "--help", action="help", help="show this help and exit")
    options.add_argument("--version", action="version", version=version(), help="show the version and exit")
    parser.set_defaults(unconvertible="error")
    return parser


def _tell(name, message):
    print(f"prz-convert: {name}: {message}", file=sys.stderr)


# Control bytes that text does not hold (tab, line feed, form feed and
# carriage return aside). As przhost tells: a NUL, or more than one byte in
# sixteen of these, is data rather than a document; fewer are strays, such as
# an old editor's end-of-file mark.
CONTROL = re.compile(rb"[\x01-\x08\x0b\x0e-\x1f\x7f]")


def _not_a_document(data):
    """What --to-utf8's input looks like when it looks like no document."""
    nul = data.find(b"\0")
    if nul >= 0:
        return f"byte {nul} is NUL: binary data, not a document"
    controls = len(CONTROL.findall(data))
    if controls * 16 > len(data):
        return f"{controls} of its {len(data)} bytes are control bytes: binary data, not a document"
    if not data.isascii():
        try:
            data.decode("utf-8")
        except UnicodeDecodeError:
            return None
        return "this is UTF-8 text, not a document: convert it without --to-utf8 to make one"
    return None


def _to_document(name, data, args):
    """The document of UTF-8 text; Failure when it is refused."""
    try:
        text = data.decode("utf-8-sig")
    except UnicodeDecodeError as error:
        raise prz_encoding.ConversionError(f"not UTF-8 text at byte {error.start}")
    document, report = prz_encoding.convert(text, args.unconvertible)
    for change in report.changes:
        _tell(name, change)
    if document is None:
        raise Failure(REFUSED)
    for warning in prz_encoding.warnings(document):
        _tell(name, f"warning: {warning}")
    if len(document) > prz_encoding.MAX_DOCUMENT and not args.allow_long:
        raise Failure(TOO_LONG, f"{name}: refused; --allow-long writes it")
    return document


def main(argv=None):
    args = _parser().parse_args(argv)
    name = args.input or "<stdin>"
    try:
        data = _read(args.input)
        if args.to_utf8:
            looks = _not_a_document(data)
            if looks:
                _tell(name, f"warning: {looks}")
            result = prz_encoding.decode(data, args.unconvertible).encode("utf-8")
        else:
            result = _to_document(name, data, args)
        _write(args.output, result)
    except prz_encoding.ConversionError as error:
        _tell(name, error)
        return REFUSED
    except Failure as failure:
        if failure.message:
            print(f"prz-convert: {failure.message}", file=sys.stderr)
        return failure.status
    return DONE


if __name__ == "__main__":
    sys.exit(main())
