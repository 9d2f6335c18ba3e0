"""The C++ prz-convert against the Python converter it replaces
(tools/convert/prz_convert.py, run in this process): the same output, exit
status and messages on every sample, every corpus file and a large random
set of texts and documents, both ways and with each option.

Where the C++ program tells more (the option that gets past a refusal, the
bytes whose text would not convert back) those lines and endings are set
aside; where it deliberately differs (control characters and dammatan are
written, a refusal at the limit comes as soon as it is passed) the random
set leaves the case out.

    differential_test.py PRZ_CONVERT BENCHMARK_DOCUMENT_TOOL
"""

import contextlib
import io
import random
import re
import subprocess
import sys
import unicodedata
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "convert"))
sys.path.insert(0, str(ROOT / "tools"))
import prz_convert  # noqa: E402
import prz_encoding  # noqa: E402


def python_run(args, data):
    """(status, stdout, stderr lines) of the Python converter."""
    stdin = io.TextIOWrapper(io.BytesIO(data))
    stdout, stderr = io.TextIOWrapper(io.BytesIO()), io.StringIO()
    with contextlib.redirect_stderr(stderr):
        old = sys.stdin, sys.stdout
        sys.stdin, sys.stdout = stdin, stdout
        try:
            status = prz_convert.main(list(args))
        except SystemExit as exit:
            status = exit.code
        finally:
            sys.stdin, sys.stdout = old
    stdout.flush()
    return status, stdout.buffer.getvalue(), stderr.getvalue().splitlines()


HINTS = [
    "; --replace writes U+FFFD for it, --drop leaves it out",
    "; -f names the text's encoding (-f windows-1256, -f iso-8859-6, -f utf-16)",
    ": it begins as UTF-16 text does; -f utf-16 reads it",
]


def told(lines):
    """The C++ program's messages less what it tells beyond the Python's."""
    out = []
    for line in lines:
        if re.search("converts? back", line) or "refused; --drop leaves out what cannot be written" in line:
            continue
        for hint in HINTS:
            line = line.replace(hint, "")
        out.append(line.replace("refused; --allow-long writes it, --split writes it in parts",
                                "refused; --allow-long writes it"))
    return out


def cpp_run(program, args, data):
    result = subprocess.run([program, *args], input=data, capture_output=True)
    return result.returncode, result.stdout, told(result.stderr.decode("utf-8", "replace").splitlines())


# Characters the random texts are made of.
PERSIAN = [text for b, text, how in prz_encoding.BYTES if how == prz_encoding.WRITE and text.strip()
           and text != "\u064c"]
PIECES = (PERSIAN * 3 + list(prz_encoding.SUBSTITUTES) + list(prz_encoding.TYPOGRAPHIC)
          + list(prz_encoding.SPACES) + list(prz_encoding.LEFT_OUT)
          + list("abcXYZ0123456789!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~") * 2
          + [" "] * 30 + ["\n"] * 5 + ["\r\n", "\r", "\0"]
          + ["\u0653", "\u0654", "\u0655", "\u064b", "\u064e", "\u0651", "\u0301", "\u0308", "\u0323"]
          + ["\U0001f600", "\u00e9", "e\u0301", "\u212b", "\u0627\u0653", "\u06d5\u0654", "\u064a\u0654"]
          + [chr(c) for c in list(range(0xFB50, 0xFB60)) + list(range(0xFEF0, 0xFEFD)) + [0xFDFA, 0xFDF2]])
PIECES = [p for p in PIECES if "\u064c" not in unicodedata.normalize("NFKC", p)]


def random_text(rng):
    return "".join(rng.choice(PIECES) for _ in range(rng.randint(0, 60)))


def random_document(rng):
    interesting = [0x20, 0x0A, 0x0D, 0xA0, 0x80, *range(0xB0, 0xBA), 0xAB, 0xAC, 0xAE, 0xAF, 0xE7, 0xC1, 0xDC]
    return bytes(rng.choice(interesting) if rng.random() < 0.4 else
                 rng.choice([rng.randrange(0x21, 0x7F), rng.randrange(0x80, 0x100)])
                 for _ in range(rng.randint(0, 80)))


def main():
    program, benchmark_tool = sys.argv[1], sys.argv[2]
    benchmark = subprocess.run([benchmark_tool], capture_output=True, check=True).stdout
    texts = sorted(ROOT.glob("samples/*.txt")) + sorted(ROOT.glob("tools/readability/**/*.txt"))
    documents = sorted(ROOT.glob("samples/*.prz")) + sorted(ROOT.glob("tests/engine/fixtures/*.prz")) + \
        sorted(ROOT.glob("tests/fuzz/inputs/document/*"))
    cases = []  # (what, args, input)
    for path in texts:
        data = path.read_bytes()
        cases.append((path.name, [], data))
        cases.append((path.name + " as a document", ["--to-utf8", "--replace"], data))
    for path in documents:
        for args in ([], ["--replace"], ["--drop"]):
            cases.append((path.name, ["--to-utf8", *args], path.read_bytes()))
    cases.append(("the benchmark document", ["--to-utf8"], benchmark))
    cases.append(("the benchmark document's text", ["--allow-long"], python_run(["--to-utf8"], benchmark)[1]))
    rng = random.Random(2024)
    for n in range(3000):
        args = rng.choice([[], [], ["--drop"], ["--replace"], ["--allow-long"]])
        cases.append((f"random text {n}", args, random_text(rng).encode()))
    for n in range(1500):
        args = rng.choice([["--to-utf8"], ["--to-utf8", "--replace"], ["--to-utf8", "--drop"]])
        cases.append((f"random document {n}", args, random_document(rng)))
    cases.append(("not UTF-8", [], b"abc\xff"))

    failures = 0
    for what, args, data in cases:
        expected, got = python_run(args, data), cpp_run(program, args, data)
        if expected != got:
            failures += 1
            if failures <= 10:
                print(f"{what} {args}: {data[:80]!r}")
                for name, (status, out, lines) in (("Python", expected), ("C++", got)):
                    print(f"  {name}: {status} {out[:100]!r} {lines}")
    print(f"{len(cases) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
