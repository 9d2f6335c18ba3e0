"""prz-convert (the program PRZ_CONVERT names) and the encoding it writes
(convert/encoding.txt)."""

import os
import random
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import encoding_table  # noqa: E402
import format_facts  # noqa: E402
import identity  # noqa: E402

CONVERT = [os.environ["PRZ_CONVERT"]]
SAMPLES = sorted((ROOT / "samples").glob("*.txt"))


MAX_DOCUMENT = format_facts.facts()["maxDocumentBytes"]


def run(*args, stdin=b""):
    return subprocess.run([*CONVERT, *args], input=stdin, capture_output=True)


def encode(text):
    """The document of a text the converter takes."""
    result = run(stdin=text.encode())
    assert result.returncode == 0, result.stderr.decode()
    return result.stdout


def convert(text):
    """The document of a text and the characters reported as written otherwise, in the order told."""
    result = run(stdin=text.encode())
    return result.stdout, [chr(int(c, 16)) for c in re.findall(r"^prz-convert: <stdin>: (?:wrote|left out) U\+([0-9A-F]+)",
                                                               result.stderr.decode(), re.MULTILINE)]


def decode(document):
    return run("--to-utf8", stdin=document).stdout.decode()


class SamplesTest(unittest.TestCase):
    def test_each_sample_is_its_text_converted_and_converts_back(self):
        self.assertEqual({p.stem for p in SAMPLES}, {"poem", "prose", "long"})
        for text_path in SAMPLES:
            document = text_path.with_suffix(".prz").read_bytes()
            with self.subTest(sample=text_path.name):
                self.assertEqual(run(str(text_path)).stdout, document)
                self.assertEqual(run("--to-utf8", stdin=document).stdout, text_path.read_bytes())

    def test_the_long_sample_is_near_the_limit_the_plugin_reads(self):
        size = len((ROOT / "samples" / "long.prz").read_bytes())
        self.assertLessEqual(size, MAX_DOCUMENT)
        self.assertGreater(size, MAX_DOCUMENT - 1000)

    def test_files_named_on_the_command_line(self):
        with tempfile.TemporaryDirectory() as folder:
            document, text = Path(folder, "out.prz"), Path(folder, "out.txt")
            self.assertEqual(run(str(ROOT / "samples" / "poem.txt"), str(document)).returncode, 0)
            self.assertEqual(run("--to-utf8", str(document), str(text)).returncode, 0)
            self.assertEqual(text.read_bytes(), (ROOT / "samples" / "poem.txt").read_bytes())


class EncodingTest(unittest.TestCase):
    # text, document bytes
    CASES = [
        ("سلام دنیا", "d3 e4 c7 e5 a0 cf e6 ea c7"),                    # a blank between Persian words: 0xA0
        ("سلام  دنیا", "d3 e4 c7 e5 80 a0 cf e6 ea c7"),                # a second blank has width: 0x80
        ("سلام hello world دنیا", "d3 e4 c7 e5 a0 68 65 6c 6c 6f 20 77 6f 72 6c 64 80 cf e6 ea c7"),
        ("hello سلام", "68 65 6c 6c 6f 80 d3 e4 c7 e5"),                # the gap left of a Latin word
        ("کتاب‌ها", "f7 ca c7 c8 db e7 c7"),                            # non-joiner 0xDB, keheh 0xF7
        ("پچژگ", "f3 f5 fe f8"),
        ("لا خانهٔ", "e4 c7 a0 ce c7 e6 e7 c1"),                        # lam-alef; heh with hamza above
        ("سال ۱۴۰۲/۰۵", "d3 c7 e4 a0 b5 b0 af b2 b0 b4 b1"),            # a Persian number stored reversed
        ("در 1990 بود", "cf d1 a0 31 39 39 30 80 c8 e8 cf"),            # ASCII digits: a Digits word
        ("(کتاب)، «خوب»!", "a8 f7 ca c7 c8 a9 ac a0 bc ce e8 c8 be a1"),  # signs inside the Persian word
        ("کاغذ (A4) را", "f7 c7 da d0 a0 28 41 34 29 80 d1 c7"),        # brackets around Latin stay Latin
        # A Latin word of letters ending in a digit gets a blank after it, which
        # keeps it Latin and stands for nothing; the gap to the Persian word
        # after it is in that word, also at a line start and with no blank.
        ("با Windows 10 کار", "c8 c7 a0 57 69 6e 64 6f 77 73 20 31 30 20 80 f7 c7 d1"),
        ("ISO 8859-6 نخستین", "49 53 4f 20 38 38 35 39 2d 36 20 80 e6 ce d3 ca ea e6"),
        ("در Windows 10، همه", "cf d1 a0 57 69 6e 64 6f 77 73 20 31 30 20 ac a0 e7 e5 e7"),
        ("a\r\nb\rc\n", "61 0a 62 0a 63 0a"),                            # one 0x0A per line end
    ]

    def test_cases(self):
        for text, expected in self.CASES:
            with self.subTest(text=text):
                document = encode(text)
                self.assertEqual(document.hex(" "), expected)
                self.assertEqual(decode(document), text.replace("\r\n", "\n").replace("\r", "\n"))

    def test_what_has_no_byte_is_written_as_what_draws_like_it_and_reported(self):
        # text, what it reads back as, the characters reported as changed
        cases = [
            ("\u064a", "\u06cc", "\u064a"),
            ("\u0661\u0662", "\u06f1\u06f2", "\u0661\u0662"),
            ("\ufefb", "\u0644\u0627", "\ufefb"),
            ("\u06c0", "\u0647\u0654", "\u06c0"),
            ("\u0647\u0654", "\u0647\u0654", ""),                # heh and hamza above are written as they are
            ("a\u200fb", "ab", "\u200f"),
            ("a\tb", "a b", "\t"),
            ("\u06f1\u06f2\u066c\u06f5\u06f0\u06f0", "\u06f1\u06f2\u060c\u06f5\u06f0\u06f0", "\u066c"),
            ("\u06f1\u066b\u06f8", "\u06f1/\u06f8", "\u066b"),  # the slash of Persian decimals
            ("\u0633\u0644\u0627\u0645 \u2014 \u0628\u0644\u0647\u2026",
             "\u0633\u0644\u0627\u0645 - \u0628\u0644\u0647...", "\u2014\u2026"),
            ("\u201cMetro\u201d \u2018a\u2019 1990\u20132000", '"Metro" \'a\' 1990-2000',
             "\u201c\u201d\u2018\u2019\u2013"),
        ]
        for text, back, changed in cases:
            with self.subTest(text=text):
                document, reported = convert(text)
                self.assertEqual(decode(document), back)
                self.assertEqual(reported, list(dict.fromkeys(changed)))

    def test_every_blank_survives_the_round_trip(self):
        # Words of every kind, with no blank, one, two or a line end between.
        words = ["\u0633\u0644\u0627\u0645", "\u06a9\u062a\u0627\u0628\u200c\u0647\u0627", "\u06f1\u06f4\u06f0\u06f2",
                 "\u06f1\u06f2/\u06f5", "hello", "Windows 10", "A4", "3.12", "ISO 8859-6", "x1", "2024",
                 "\u060c", "!", "(", ")", "\u00ab", "\u00bb", "-", ":", ".", "\u061f"]
        gaps = ["", " ", "  ", "\n", " \n"]
        rng = random.Random(14)
        for _ in range(500):
            text = "".join(rng.choice(words) + rng.choice(gaps) for _ in range(rng.randint(1, 7)))
            with self.subTest(text=text):
                self.assertEqual(decode(encode(text)), text)

    def test_every_written_byte_reads_back_as_its_text(self):
        texts = {}
        for byte, how, text, _ in encoding_table.byte_rows():
            if how == "write" and text != " ":
                self.assertNotIn(text, texts, f"0x{byte:02X} and 0x{texts.get(text, 0):02X} both written for it")
                texts[text] = byte
                with self.subTest(byte=hex(byte)):
                    self.assertIn(byte, encode("\u0628" + text + "\u0628"))
                    self.assertEqual(decode(bytes([byte])), text)


class UnconvertibleTest(unittest.TestCase):
    TEXT = "سلام\nدوم 😀 x\n".encode()

    def test_text_without_a_byte_is_refused_with_line_column_and_character(self):
        result = run(stdin=self.TEXT)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        self.assertIn("line 2, column 5", result.stderr.decode())
        self.assertIn("U+1F600 GRINNING FACE", result.stderr.decode())

    def test_one_run_reports_every_change_and_every_refusal_once_with_its_count(self):
        text = "\u2014 a \u2014\n\U0001f600 \u064a \U0001f642 \u2014 \U0001f600\n".encode()
        result = run(stdin=text)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode().splitlines(), [f"prz-convert: <stdin>: {line}" for line in [
            "wrote U+2014 EM DASH '\u2014' as '-': 3 times, first at line 1, column 1",
            "cannot encode U+1F600 GRINNING FACE '\U0001f600': 2 times, first at line 2, column 1",
            "wrote U+064A ARABIC LETTER YEH '\u064a' as '\u06cc': 1 time, at line 2, column 3",
            "cannot encode U+1F642 SLIGHTLY SMILING FACE '\U0001f642': 1 time, at line 2, column 5",
            "refused; --drop leaves out what cannot be written, --replace writes '?' for it",
        ]])
        replaced = run("--replace", stdin=text)
        self.assertEqual(replaced.returncode, 0)
        self.assertIn("cannot encode U+1F600 GRINNING FACE '\U0001f600', written as '?': 2 times",
                      replaced.stderr.decode())

    def test_no_file_is_written_when_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            source, target = Path(folder, "in.txt"), Path(folder, "out.prz")
            source.write_bytes(self.TEXT)
            self.assertEqual(run(str(source), str(target)).returncode, 1)
            self.assertFalse(target.exists())

    def test_drop_and_replace(self):
        # Two blanks remain.
        self.assertEqual(run("--drop", stdin=self.TEXT).stdout.hex(" "), "d3 e4 c7 e5 0a cf e8 e5 80 a0 78 0a")
        self.assertEqual(run("--replace", stdin=self.TEXT).stdout.hex(" "), "d3 e4 c7 e5 0a cf e8 e5 a0 3f 20 78 0a")

    def test_bytes_that_stand_for_nothing(self):
        result = run("--to-utf8", stdin=b"\xc8\n\xc8\xdc")
        self.assertEqual(result.returncode, 1)
        self.assertIn("line 2, column 2: byte 0xDC", result.stderr.decode())
        self.assertEqual(run("--to-utf8", "--replace", stdin=b"\xc8\xdc").stdout.decode(), "\u0628\ufffd")
        self.assertEqual(run("--to-utf8", "--drop", stdin=b"\xc8\xdc").stdout.decode(), "\u0628")

    def test_text_that_is_not_utf8(self):
        result = run(stdin=b"\xff\xfe")
        self.assertEqual(result.returncode, 1)
        self.assertIn("not UTF-8", result.stderr.decode())

    def test_what_the_plugin_would_not_show_is_warned_about(self):
        result = run(stdin=b"a" * 300)
        self.assertEqual(result.returncode, 0)
        self.assertIn("a word of 300 bytes", result.stderr.decode())

    def test_a_document_over_the_limit_is_refused_unless_allowed(self):
        text = "\u0628 " * (MAX_DOCUMENT // 2 + 1)
        with tempfile.TemporaryDirectory() as folder:
            source, target = Path(folder, "in.txt"), Path(folder, "out.prz")
            source.write_text(text, encoding="utf-8")
            refused = run(str(source), str(target))
            self.assertEqual(refused.returncode, 4)
            self.assertIn(f"the plug-in shows the first {MAX_DOCUMENT} only", refused.stderr.decode())
            self.assertIn("--allow-long", refused.stderr.decode())
            self.assertFalse(target.exists())
            allowed = run("--allow-long", str(source), str(target))
            self.assertEqual(allowed.returncode, 0)
            self.assertIn(f"the plug-in shows the first {MAX_DOCUMENT} only", allowed.stderr.decode())
            self.assertEqual(target.read_bytes(), b"\xc8\xa0" * (MAX_DOCUMENT // 2 + 1))
        self.assertEqual(run(stdin=("\u0628" * MAX_DOCUMENT).encode()).returncode, 0)

    def test_the_text_ends_at_a_nul_as_in_the_plugin(self):
        self.assertEqual(run("--to-utf8", stdin=b"ab\0cd").stdout, b"ab")


class CommandLineTest(unittest.TestCase):
    def test_files_that_cannot_be_read_or_written(self):
        with tempfile.TemporaryDirectory() as folder:
            missing, poem = str(Path(folder, "notes.txt")), str(ROOT / "samples" / "poem.txt")
            # arguments, the one line told
            cases = [
                ([missing], f"prz-convert: {missing}: no such file"),
                (["--to-utf8", folder], f"prz-convert: {folder}: is a folder"),
                ([poem, f"{folder}/no/out.prz"], f"prz-convert: {folder}/no/out.prz: cannot write: no such folder"),
                ([poem, folder], f"prz-convert: {folder}: cannot write: is a folder"),
            ]
            for args, told in cases:
                with self.subTest(args=args):
                    result = run(*args)
                    self.assertEqual(result.returncode, 3)
                    self.assertEqual(result.stderr.decode().splitlines(), [told])
        self.assertEqual(run("--drop", "--replace").returncode, 2)  # a usage error differs

    def test_to_utf8_warns_of_what_looks_like_no_document(self):
        poem = ROOT / "samples" / "poem"
        # input, the warning or None
        cases = [
            (poem.with_suffix(".txt").read_bytes(), "this is UTF-8 text, not a document: convert it without --to-utf8"),
            (b"PK\x03\x04\x14\x00", "byte 5 is NUL: binary data, not a document"),
            (b"ab\0cd", "byte 2 is NUL"),
            (b"\x01\x1b" + b"a" * 14, "2 of its 16 bytes are control bytes: binary data"),
            (b"\xc8\xe6\xea\r\n" * 3 + b"\x1a", None),  # an end-of-file mark alone
            (poem.with_suffix(".prz").read_bytes(), None),
            (b"plain ASCII\r\n\ttext\n", None),
        ]
        for data, warning in cases:
            with self.subTest(data=data[:20]):
                result = run("--to-utf8", "--replace", stdin=data)
                self.assertEqual(result.returncode, 0)
                told = result.stderr.decode()
                if warning:
                    self.assertTrue(told.startswith("prz-convert: <stdin>: warning: " + warning), told)
                else:
                    self.assertEqual(told, "")

    def test_version_and_help(self):
        values = identity.identity()
        version = run("--version")
        self.assertEqual(version.returncode, 0)
        self.assertEqual(version.stdout.decode().splitlines()[0],
                         f"prz-convert ({values['PRODUCT_NAME']}) {values['VERSION_STRING']}")
        told = run("--help").stdout.decode()
        self.assertIn(f"at most {MAX_DOCUMENT} bytes", told)
        statuses = told[told.index("Exit status:"):].splitlines()[1:]
        self.assertEqual([line.split()[0] for line in statuses], ["0", "1", "2", "3", "4"])


if __name__ == "__main__":
    unittest.main()
