"""prz-convert in an address space smaller than what it reads (RLIMIT_AS):
web archives, plain or of gzip members whose records inflate past it, read
record by record with only the documents' blocks held, from a file or a
pipe; long documents, --split's parts and --to-utf8's text written as they
come, to files and to standard output. The sanitizer tree leaves it out
(label "memory"): its shadow memory alone needs more address space."""

import json
import os
import resource
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests.convert import warc_fixtures as fixtures

CONVERT = os.environ["PRZ_CONVERT"]
LIMIT = 16 << 20  # the program and its buffers fit in a few megabytes
BIG = 32 << 20  # twice the limit: what would not fit whole


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def run(*args, stdout=subprocess.PIPE):
    return subprocess.run([CONVERT, *map(str, args)], stdout=stdout, stderr=subprocess.PIPE, preexec_fn=limited)


class BoundedMemoryTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_web_archives_are_read_a_record_at_a_time(self):
        # A page larger than the limit between two documents.
        records = [
            fixtures.response(1, "http://example.test/a.prz", fixtures.POEM),
            fixtures.response(2, "http://example.test/film", b"x" * BIG, "video/mp4"),
            fixtures.response(3, "http://example.test/b.prz", fixtures.PROSE),
        ]
        for compressed in (False, True):
            path = self.folder / ("big.warc.gz" if compressed else "big.warc")
            fixtures.archive(path, records, compressed)
            for source in ("file", "pipe"):
                with self.subTest(compressed=compressed, source=source):
                    out = self.folder / "out.jsonl"
                    if source == "file":
                        result = run("--warc", "--jsonl", path, "-o", out)
                    else:
                        result = subprocess.run(
                            f"cat '{path}' | '{CONVERT}' --warc --jsonl - -o '{out}'",
                            shell=True,
                            capture_output=True,
                            preexec_fn=limited,
                        )
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    lines = [json.loads(line) for line in out.read_text(encoding="utf-8").splitlines()]
                    self.assertEqual(
                        [line["uri"] for line in lines], ["http://example.test/a.prz", "http://example.test/b.prz"]
                    )

    def test_long_documents_parts_and_texts_are_written_as_they_come(self):
        line = ("سلام دنیا " * 10 + "\n").encode()
        text = self.folder / "book.txt"
        text.write_bytes(line * (BIG // len(line)))
        document = self.folder / "book.prz"
        self.assertEqual(run("--allow-long", text, document).returncode, 0)
        self.assertGreater(document.stat().st_size, LIMIT)
        with open(self.folder / "stdout.prz", "wb") as out:
            self.assertEqual(run("--allow-long", text, stdout=out).returncode, 0)
        self.assertEqual((self.folder / "stdout.prz").read_bytes(), document.read_bytes())
        (self.folder / "stdout.prz").unlink()
        (self.folder / "parts").mkdir()
        self.assertEqual(run("--split", text, self.folder / "parts" / "book.prz").returncode, 0)
        parts = sorted((self.folder / "parts").iterdir(), key=lambda p: int(p.stem.split("-")[1]))
        self.assertEqual(b"".join(p.read_bytes() for p in parts), document.read_bytes())
        shutil.rmtree(self.folder / "parts")
        back = self.folder / "back.txt"
        self.assertEqual(run("--to-utf8", document, back).returncode, 0)
        self.assertEqual(back.read_bytes(), text.read_bytes())


if __name__ == "__main__":
    unittest.main()
