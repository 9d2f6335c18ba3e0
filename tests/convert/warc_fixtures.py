"""Small web archives for the converter's tests, written afresh by each test:
documents captured under several types (and served as what they are not),
records that are no documents, and records damaged in every way a reader
meets: a gzip member cut short or corrupted, a wrong Content-Length,
garbage between records.

  archive(path, records, gzip=True)   writes the records, each its own member
  record(...), response(...)          the records' bytes
  SAMPLE_RECORDS                      the documents of the good archive, in order
"""

import gzip
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
POEM = (ROOT / "samples" / "poem.prz").read_bytes()
PROSE = (ROOT / "samples" / "prose.prz").read_bytes()
LONG = (ROOT / "samples" / "long.prz").read_bytes()


def record(kind, number, block, uri=None, content_type=None, version="1.1", length=None):
    headers = [f"WARC/{version}", f"WARC-Type: {kind}", f"WARC-Record-ID: <urn:uuid:00000000-0000-4000-8000-{number:012d}>",
               f"WARC-Date: 2024-03-0{number % 9 + 1}T12:00:00Z"]
    if uri:
        headers.append(f"WARC-Target-URI: {uri}")
    if content_type:
        headers.append(f"Content-Type: {content_type}")
    headers.append(f"Content-Length: {len(block) if length is None else length}")
    return ("\r\n".join(headers) + "\r\n\r\n").encode() + block + b"\r\n\r\n"


def response(number, uri, body, served="plugin/prz", status="200 OK", extra=""):
    http = f"HTTP/1.1 {status}\r\nContent-Type: {served}\r\n{extra}Content-Length: {len(body)}\r\n\r\n".encode() + body
    return record("response", number, http, uri, "application/http; msgtype=response")


def chunked(body, size=100):
    return b"".join(f"{len(body[i:i + size]):x}\r\n".encode() + body[i:i + size] + b"\r\n"
                    for i in range(0, len(body), size)) + b"0\r\n\r\n"


# (record, the URI of its document or None): the good archive.
SAMPLE_RECORDS = [
    (record("warcinfo", 1, b"software: our tests\r\n", content_type="application/warc-fields"), None),
    (record("request", 2, b"GET /poem.prz HTTP/1.1\r\n\r\n", "http://example.test/poem.prz",
            "application/http; msgtype=request"), None),
    (response(3, "http://example.test/poem.prz", POEM), "http://example.test/poem.prz"),
    (response(4, "http://example.test/prose.prz?v=2", PROSE, "text/plain"), "http://example.test/prose.prz?v=2"),
    (response(5, "http://example.test/get?id=7", LONG, "plugin/prz; charset=x-prz"), "http://example.test/get?id=7"),
    (response(6, "http://example.test/page.html", b"<html>not a document</html>", "text/html"), None),
    (response(7, "http://example.test/gone.prz", b"<html>404</html>", "text/html", "404 Not Found"), None),
    (response(8, "http://example.test/zipped.PRZ", chunked(gzip.compress(POEM, mtime=0)), "application/octet-stream",
              extra="Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n"), "http://example.test/zipped.PRZ"),
    (record("resource", 9, PROSE, "file:///archive/prose.prz", "plugin/prz", version="1.0"), "file:///archive/prose.prz"),
    (record("revisit", 10, b"", "http://example.test/poem.prz"), None),
]


def archive(path, records, compressed=True):
    """Writes the records (bytes) to path: each its own gzip member, or plain."""
    data = b"".join(gzip.compress(r, mtime=0) if compressed else r for r in records)
    Path(path).write_bytes(data)
    return data


def damaged_archive(path):
    """An archive with a good document between every kind of damage; returns
    (the documents' URIs that must come through, the offsets of the bad records)."""
    good = [response(20 + n, f"http://example.test/good{n}.prz", POEM) for n in range(4)]
    members = [gzip.compress(r, mtime=0) for r in good]
    corrupted = bytearray(gzip.compress(response(30, "http://example.test/corrupt.prz", PROSE), mtime=0))
    corrupted[len(corrupted) // 2] ^= 0xFF
    too_long = gzip.compress(record("resource", 31, PROSE, "http://example.test/long.prz", "plugin/prz",
                                    length=len(PROSE) + 500), mtime=0)
    garbage = b"this is no archive at all\r\n" * 3
    cut = gzip.compress(response(32, "http://example.test/cut.prz", LONG), mtime=0)[:-200]
    pieces = [members[0], bytes(corrupted), members[1], too_long, members[2], garbage, members[3], cut]
    offsets, at = [], 0
    for piece in pieces:
        if piece is not members[0] and piece not in members:
            offsets.append(at)
        at += len(piece)
    Path(path).write_bytes(b"".join(pieces))
    return [f"http://example.test/good{n}.prz" for n in range(4)], offsets


def damaged_plain_archive(path):
    """The same kinds of damage in an archive without gzip."""
    good = [record("resource", 40 + n, POEM, f"http://example.test/plain{n}.prz", "plugin/prz") for n in range(3)]
    short = record("resource", 45, PROSE, "http://example.test/short.prz", "plugin/prz", length=len(PROSE) - 40)
    pieces = [good[0], b"garbage where a record should be\r\n", good[1], short, good[2]]
    Path(path).write_bytes(b"".join(pieces))
    return [f"http://example.test/plain{n}.prz" for n in range(3)]
