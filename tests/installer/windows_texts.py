"""The line ends of the texts that go to Windows (packaging/windows-texts.sh):
CR LF, whatever their sources have."""

import re


def crlf(data):
    """The bytes with every line end, LF, CR LF or a lone CR, as CR LF; the
    last line ended."""
    lines = re.split(rb"\r\n|\r|\n", data)
    if lines[-1] == b"":
        lines.pop()
    return b"".join(line + b"\r\n" for line in lines)


def line_ends(data):
    """The kinds of line end in the bytes: "CR LF", "LF", "CR"."""
    names = {b"\r\n": "CR LF", b"\n": "LF", b"\r": "CR"}
    return {names[end] for end in re.findall(rb"\r\n|\r|\n", data)}
