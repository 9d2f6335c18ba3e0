"""prz-convert's everyday options (input and output encodings, -o, several
inputs, trees, --split, one name for standard input, refusals that name
the option that gets past them) and the bad input it meets: closed standard
streams, standard input that is a folder, a full disk, a reader that goes
away, round trips of every document, text far over the limit."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONVERT = os.environ["PRZ_CONVERT"]
POEM, PROSE, LONG = (ROOT / "samples" / f"{n}.txt" for n in ("poem", "prose", "long"))


def run(*args, stdin=b"", **options):
    return subprocess.run([CONVERT, *map(str, args)], input=stdin, capture_output=True, **options)


def told(result):
    return result.stderr.decode()


class EncodingsTest(unittest.TestCase):
    TEXT = "سلام دنيا كتاب «خوب»؟\n"  # letters every input encoding has

    def test_text_in_every_input_encoding_makes_the_same_document(self):
        document = run(stdin=self.TEXT.encode()).stdout
        # -f, the bytes of the text in that encoding
        cases = [
            ("utf-16", b"\xff\xfe" + self.TEXT.encode("utf-16-le")),
            ("UTF-16", b"\xfe\xff" + self.TEXT.encode("utf-16-be")),
            ("windows-1256", self.TEXT.encode("cp1256")),
            ("cp1256", self.TEXT.encode("cp1256")),
            ("iso-8859-6", self.TEXT.replace("«", "").replace("»", "").encode("iso8859_6")),
        ]
        for name, data in cases:
            with self.subTest(encoding=name):
                result = run("-f", name, stdin=data)
                self.assertEqual(result.returncode, 0, told(result))
                expected = run(stdin=data.decode("utf-16" if "16" in name else
                                                 "cp1256" if "1256" in name else "iso8859_6").encode()).stdout
                self.assertEqual(result.stdout, expected)
        self.assertEqual(run("-f", "windows-1256", stdin=self.TEXT.encode("cp1256")).stdout, document)

    def test_refusals_of_text_in_another_encoding_name_the_option(self):
        # input, options, what is told
        cases = [
            (self.TEXT.encode("cp1256"), [], "not UTF-8 text at byte 0; -f names the text's encoding"),
            (b"\xff\xfe" + "a".encode("utf-16-le"), [], "it begins as UTF-16 text does; -f utf-16 reads it"),
            ("a".encode("utf-16-le"), ["-f", "utf-16"], "not UTF-16 text at byte 0"),
            (b"\xa1", ["-f", "iso-8859-6"], "not ISO 8859-6 text at byte 0"),
            (b"ab\xef\xbb\xbf\xff", [], "not UTF-8 text at byte 5"),
        ]
        for data, options, message in cases:
            with self.subTest(options=options, data=data):
                result = run(*options, stdin=data)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, told(result))

    def test_the_code_pages_are_iconvs(self):
        sys.path.insert(0, str(ROOT / "tools"))
        import encoding_table
        for name in ("windows-1256", "iso-8859-6"):
            table = encoding_table.code_page(name)
            for byte in range(0x80, 0x100):
                with self.subTest(encoding=name, byte=hex(byte)):
                    result = subprocess.run(["iconv", "-f", name, "-t", "UTF-8"], input=bytes([byte]), capture_output=True)
                    self.assertEqual(result.stdout.decode() if result.returncode == 0 else None, table.get(byte))

    def test_to_utf8_writes_utf16_with_its_byte_order_mark(self):
        result = run("--to-utf8", "-t", "utf-16", stdin=(ROOT / "samples" / "poem.prz").read_bytes())
        self.assertEqual(result.stdout[:2], b"\xff\xfe")
        self.assertEqual(result.stdout.decode("utf-16"), POEM.read_text(encoding="utf-8"))

    def test_options_that_do_not_go_together_are_usage_errors(self):
        for options in (["-f", "klingon"], ["-t", "utf-16"], ["--to-utf8", "-f", "utf-16"], ["--jsonl"],
                        ["a", "b", "c"], ["-r", "a"], ["--drop", "--replace"], ["--bogus"]):
            with self.subTest(options=options):
                result = run(*options)
                self.assertEqual(result.returncode, 2)
                self.assertTrue(told(result).startswith("Usage: prz-convert"), told(result))


class FilesTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_output_file_folder_and_tree(self):
        out = self.folder / "one.prz"
        self.assertEqual(run(POEM, "-o", out).returncode, 0)
        self.assertEqual(out.read_bytes(), (ROOT / "samples" / "poem.prz").read_bytes())
        tree = self.folder / "texts"
        (tree / "a" / "b").mkdir(parents=True)
        shutil.copy(POEM, tree / "a")
        shutil.copy(PROSE, tree / "a" / "b")
        (tree / "notes.md").write_text("not converted")
        result = run("-r", "-o", self.folder / "documents", tree, LONG, "-j", "2")
        self.assertEqual(result.returncode, 0, told(result))
        made = sorted(str(p.relative_to(self.folder / "documents")) for p in (self.folder / "documents").rglob("*.prz"))
        self.assertEqual(made, ["long.prz", "texts/a/b/prose.prz", "texts/a/poem.prz"])
        self.assertEqual((self.folder / "documents/texts/a/b/prose.prz").read_bytes(),
                         (ROOT / "samples/prose.prz").read_bytes())
        back = run("--to-utf8", "-o", self.folder / "back", self.folder / "documents/long.prz",
                   self.folder / "documents/texts/a/poem.prz")
        self.assertEqual(back.returncode, 0, told(back))
        self.assertEqual((self.folder / "back/poem.txt").read_bytes(), POEM.read_bytes())

    def test_several_inputs_each_converted_or_told_on_its_own(self):
        bad = self.folder / "bad.txt"
        bad.write_text("\U0001f600\n", encoding="utf-8")
        result = run("-o", self.folder, bad, POEM, self.folder / "missing.txt")
        self.assertEqual(result.returncode, 3)  # the worst of the three
        lines = told(result).splitlines()
        self.assertTrue(lines[0].startswith(f"prz-convert: {bad}: cannot encode U+1F600"), lines)
        self.assertEqual(lines[-1], f"prz-convert: {self.folder / 'missing.txt'}: no such file")
        self.assertTrue((self.folder / "poem.prz").exists())
        self.assertFalse((self.folder / "bad.prz").exists())

    def test_a_long_text_splits_at_word_boundaries_into_numbered_documents(self):
        text = self.folder / "book.txt"
        text.write_bytes(LONG.read_bytes() * 3)
        out = self.folder / "book.prz"
        result = run("--split", text, out)
        self.assertEqual(result.returncode, 0, told(result))
        parts = sorted(self.folder.glob("book-*.prz"))
        self.assertEqual([p.name for p in parts], ["book-1.prz", "book-2.prz", "book-3.prz"])
        self.assertTrue(all(len(p.read_bytes()) <= 31999 for p in parts))
        self.assertTrue(all(p.read_bytes().endswith(b"\n") for p in parts[:-1]), "cut at line ends")
        whole = run("--allow-long", text).stdout
        self.assertEqual(b"".join(p.read_bytes() for p in parts), whole)
        self.assertEqual(run("--split", stdin=text.read_bytes()).returncode, 2)  # parts need a file name
        # A single line far over the limit is cut between words.
        line = self.folder / "line.txt"
        line.write_text("ب " * 40000, encoding="utf-8")
        self.assertEqual(run("--split", line, "-o", self.folder / "line.prz").returncode, 0)
        first = (self.folder / "line-1.prz").read_bytes()
        self.assertLessEqual(len(first), 31999)
        self.assertEqual(first[-1:], b"\xc8")

    def test_refuses_to_write_onto_its_input(self):
        copy = self.folder / "poem.txt"
        shutil.copy(POEM, copy)
        link = self.folder / "link.txt"
        link.symlink_to(copy)
        named = self.folder / "notes.prz"  # a text named as its document would be
        shutil.copy(POEM, named)
        for args in ([copy, copy], [copy, "-o", link], ["-o", self.folder, named]):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2, told(result))
                self.assertIn("is the input itself; name another file to write", told(result))
        self.assertEqual(copy.read_bytes(), POEM.read_bytes())
        self.assertEqual(named.read_bytes(), POEM.read_bytes())

    def test_standard_input_has_one_name(self):
        for args in ([], ["-"]):
            with self.subTest(args=args):
                self.assertTrue(told(run(*args, stdin=b"\xff")).startswith("prz-convert: <stdin>: not UTF-8"))

    def test_refusals_name_the_option_that_gets_past_them(self):
        # input, options, what is told
        cases = [
            ("\U0001f600".encode(), [], "--drop leaves out what cannot be written, --replace writes '?' for it"),
            (b"\xdc", ["--to-utf8"], "--replace writes U+FFFD for it, --drop leaves it out"),
            (("ب " * 16000).encode(), [], "--allow-long writes it, --split writes it in parts"),
        ]
        for data, options, hint in cases:
            with self.subTest(options=options):
                self.assertIn(hint, told(run(*options, stdin=data)))


class BadInputTest(unittest.TestCase):
    def test_closed_standard_streams(self):
        document = (ROOT / "samples/poem.prz").read_bytes()
        with tempfile.TemporaryDirectory() as folder:
            out = Path(folder, "out.prz")
            # what is run through the shell, the exit status, what is told
            cases = [
                (f"'{CONVERT}' '{POEM}' >&-", 3, "prz-convert: <stdout>: cannot write: closed"),
                (f"'{CONVERT}' <&-", 3, "prz-convert: <stdin>: closed: nothing to read"),
                (f"'{CONVERT}' '{POEM}' '{out}' <&- >&-", 0, ""),
                (f"'{CONVERT}' '{POEM}' '{out}' 2>&-", 0, None),
            ]
            for command, status, message in cases:
                with self.subTest(command=command):
                    result = subprocess.run(["sh", "-c", command], capture_output=True)
                    self.assertEqual(result.returncode, status, result.stderr)
                    if message is not None:
                        self.assertEqual(result.stderr.decode().strip(), message)
            self.assertEqual(out.read_bytes(), document)

    def test_standard_input_that_is_a_folder(self):
        for options in ([], ["--to-utf8"]):
            folder = os.open("/", os.O_RDONLY)
            with self.subTest(options=options):
                result = subprocess.run([CONVERT, *options], stdin=folder, capture_output=True)
                os.close(folder)
                self.assertEqual(result.returncode, 3)
                self.assertEqual(told(result).strip(), "prz-convert: <stdin>: is a folder")

    def test_a_full_device_leaves_what_was_there(self):
        result = subprocess.run(f"'{CONVERT}' '{POEM}' > /dev/full", shell=True, capture_output=True)
        self.assertEqual(result.returncode, 3)
        self.assertIn("<stdout>: cannot write: no space left on the device", told(result))
        if os.geteuid() != 0:
            self.skipTest("a small file system of its own needs root")
        # A 64 KiB file system in a mount namespace of the test's own, gone with it.
        with tempfile.TemporaryDirectory() as folder:
            script = f"""set -e
mount -t tmpfs -o size=64k tmpfs '{folder}'
cp '{POEM}' '{folder}/poem.txt'
'{CONVERT}' '{POEM}' '{folder}/poem.prz'
head -c 40000 /dev/zero > '{folder}/filler'
status=0; '{CONVERT}' --allow-long '{LONG}' '{folder}/poem.prz' || status=$?
cmp '{folder}/poem.prz' '{ROOT}/samples/poem.prz'
cmp '{folder}/poem.txt' '{POEM}'
ls -a '{folder}'
exit $status
"""
            result = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", script],
                                    capture_output=True)
            self.assertEqual(result.returncode, 3, result.stderr)
            self.assertIn("poem.prz: cannot write: no space left on the device", told(result))
            self.assertEqual(sorted(result.stdout.decode().split()), [".", "..", "filler", "poem.prz", "poem.txt"])

    def test_a_reader_that_goes_away(self):
        document = (ROOT / "samples/long.prz").read_bytes() * 40  # over a megabyte of text
        with tempfile.TemporaryDirectory() as folder:
            Path(folder, "big.prz").write_bytes(document)
            result = subprocess.run(f"'{CONVERT}' --to-utf8 '{folder}/big.prz' | head -c 65536 > /dev/null; "
                                    "echo ${PIPESTATUS[0]} >&2", shell=True, executable="/bin/bash",
                                    capture_output=True)
        lines = told(result).splitlines()
        self.assertEqual(lines, ["prz-convert: <stdout>: cannot write: the reader has gone", "3"])

    def test_text_far_over_the_limit_is_refused_as_soon_as_it_passes_it(self):
        # 54 MB of text through a pipe: the converter stops reading (and
        # the writer meets a closed pipe) soon after the document passes the limit.
        line = ("سلام دنیا " * 10 + "\n").encode()
        child = subprocess.Popen([CONVERT], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        sent = 0
        try:
            while sent < 54_000_000:
                child.stdin.write(line * 1000)
                sent += len(line) * 1000
        except BrokenPipeError:
            pass
        try:
            child.stdin.close()
        except BrokenPipeError:
            pass
        out, err = child.stdout.read(), child.stderr.read().decode()
        self.assertEqual(child.wait(), 4, err)
        self.assertEqual(out, b"")
        self.assertIn("warning: over 31999 bytes by line 317", err)
        self.assertLess(sent, 2_000_000, "read no further than it had to")

    def test_every_document_converts_back_or_says_which_bytes_cannot(self):
        # A document of every byte in every neighbourhood: its text converts
        # back to it, or --to-utf8 names the bytes that do not.
        import random
        rng = random.Random(7)
        written = run(stdin=(ROOT / "samples/prose.txt").read_bytes()).stdout
        documents = [written, (ROOT / "samples/long.prz").read_bytes(),
                     bytes(range(1, 256)), b"x1\xa0\xc8 A4\xa0\xc8\x1a\xec\xc8\n",
                     *[bytes(rng.randrange(1, 256) for _ in range(200)) for _ in range(20)]]
        for document in documents:
            with self.subTest(document=document[:30]):
                text = run("--to-utf8", "--replace", stdin=document)
                back = run("--allow-long", "--replace", stdin=text.stdout).stdout
                if back == document.replace(b"\r", b"\n"):
                    continue
                self.assertRegex(told(text), r"warning: (byte 0x[0-9A-F]{2}|a Latin word).*convert")
        for document in documents[:2] + [b"\xc8\xec\xc8\xa0a\x01b\n"]:
            text = run("--to-utf8", stdin=document)
            self.assertEqual(run("--allow-long", stdin=text.stdout).stdout, document)


if __name__ == "__main__":
    unittest.main()
