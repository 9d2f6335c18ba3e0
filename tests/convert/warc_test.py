"""prz-convert --warc: every document captured in an archive of ours (served
as plugin/prz, or under a URI ending in .prz whatever the server said,
chunked and compressed too) as WARC conversion records or JSON lines; the
records that are no documents left alone; damaged records told and skipped
while every good one comes through."""

import gzip
import json
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

import warc_fixtures as fixtures

CONVERT = os.environ["PRZ_CONVERT"]


def text_of(document):
    return subprocess.run([CONVERT, "--to-utf8", "--replace"], input=document, capture_output=True).stdout.decode()


def records(data):
    """(headers, block) of every record of a WARC's bytes (gzip members joined)."""
    data = gzip.decompress(data)
    out = []
    while data:
        head, _, rest = data.partition(b"\r\n\r\n")
        lines = head.decode().split("\r\n")
        headers = dict(line.split(": ", 1) for line in lines[1:])
        length = int(headers["Content-Length"])
        out.append((lines[0], headers, rest[:length]))
        data = rest[length + 4:]
    return out


class WarcTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(self.folder)]))
        self.expected = [(uri, r) for r, uri in fixtures.SAMPLE_RECORDS if uri]

    def run_warc(self, *args):
        return subprocess.run([CONVERT, "--warc", *map(str, args)], capture_output=True)

    def documents(self):
        return {"http://example.test/poem.prz": fixtures.POEM, "http://example.test/prose.prz?v=2": fixtures.PROSE,
                "http://example.test/get?id=7": fixtures.LONG, "http://example.test/zipped.PRZ": fixtures.POEM,
                "file:///archive/prose.prz": fixtures.PROSE}

    def test_every_document_as_a_json_line_from_archives_gzip_or_plain(self):
        for compressed in (True, False):
            with self.subTest(compressed=compressed):
                path = self.folder / ("good.warc.gz" if compressed else "good.warc")
                fixtures.archive(path, [r for r, _ in fixtures.SAMPLE_RECORDS], compressed)
                result = self.run_warc("--jsonl", path)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, b"")
                lines = [json.loads(line) for line in result.stdout.decode().splitlines()]
                documents = self.documents()
                self.assertEqual([line["uri"] for line in lines], list(documents))
                for line in lines:
                    self.assertEqual(line["text"], text_of(documents[line["uri"]]))
                    self.assertRegex(line["record"], r"^<urn:uuid:")
                    self.assertRegex(line["date"], r"^2024-03-0\dT12:00:00Z$")
                    self.assertEqual(line["reports"], [])

    def test_every_document_as_a_conversion_record(self):
        path = self.folder / "good.warc.gz"
        fixtures.archive(path, [r for r, _ in fixtures.SAMPLE_RECORDS])
        out = self.folder / "texts.warc.gz"
        result = self.run_warc(path, "-o", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        written = records(out.read_bytes())
        originals = {uri: r for r, uri in fixtures.SAMPLE_RECORDS if uri}
        self.assertEqual([h["WARC-Target-URI"] for _, h, _ in written], list(self.documents()))
        ids = set()
        for version, headers, block in written:
            uri = headers["WARC-Target-URI"]
            self.assertEqual(version, "WARC/1.1")
            self.assertEqual(headers["WARC-Type"], "conversion")
            self.assertEqual(headers["Content-Type"], "text/plain; charset=utf-8")
            self.assertIn(f"WARC-Record-ID: {headers['WARC-Refers-To']}".encode(), originals[uri])
            self.assertEqual(block.decode(), text_of(self.documents()[uri]))
            ids.add(headers["WARC-Record-ID"])
        self.assertEqual(len(ids), len(written))
        self.assertEqual(self.run_warc(path, "-o", self.folder / "again.warc.gz").returncode, 0)
        self.assertEqual((self.folder / "again.warc.gz").read_bytes(), out.read_bytes(), "the same every run")

    def test_damaged_records_are_told_and_skipped_and_the_good_ones_come_through(self):
        gz, plain = self.folder / "bad.warc.gz", self.folder / "bad.warc"
        good, offsets = fixtures.damaged_archive(gz)
        good_plain = fixtures.damaged_plain_archive(plain)
        result = self.run_warc("--jsonl", gz, plain, self.folder / "missing.warc.gz")
        self.assertEqual(result.returncode, 3)  # the archive that cannot be read
        lines = [json.loads(line) for line in result.stdout.decode().splitlines()]
        self.assertEqual([line["uri"] for line in lines], good + good_plain)
        self.assertTrue(all(line["text"] == text_of(fixtures.POEM) for line in lines))
        told = result.stderr.decode().splitlines()
        self.assertEqual([line.split(": the record at byte ")[1].split(":")[0] for line in told if f"{gz}: " in line],
                         [str(o) for o in offsets])
        self.assertTrue(all(line.endswith("; skipped") for line in told[:-1]), told)
        self.assertEqual(len([line for line in told if f"{plain}: " in line]), 2, told)
        self.assertEqual(told[-1], f"prz-convert: {self.folder / 'missing.warc.gz'}: no such file")


if __name__ == "__main__":
    unittest.main()
