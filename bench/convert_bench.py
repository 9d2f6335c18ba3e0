#!/usr/bin/env python3
"""The converter's figures for `make bench`, all in one run so that the
ratios hold: decode and encode of the 31999-byte benchmark document against
iconv(3) converting the same UTF-8 text to Windows-1256 (prz-convert-bench),
and against the Python converter the C++ one replaced (run here from the
commit that last had it); a batch of 10,000 documents through one process on
every core; web archive throughput. Medians with the least and the most.

    convert_bench.py --bench PRZ_CONVERT_BENCH --convert PRZ_CONVERT
"""

import argparse
import gzip
import importlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
# The last commit with the Python converter (tools/convert/prz_encoding.py).
PYTHON_COMMIT = "ccbc97f6e91af11cd04f63b9495429450a3c18c9"
PYTHON_FILES = ["tools/convert/prz_encoding.py", "tools/format_facts.py", "engine/format.json"]
BATCH = 10_000
ARCHIVE_RECORDS = 2_000

# Least times faster than the Python converter, most times slower than iconv.
TIMES_PYTHON = 100
TIMES_ICONV = 2


def samples(job, count):
    """Seconds of each of count runs of job."""
    out = []
    for _ in range(count):
        start = time.perf_counter()
        job()
        out.append(time.perf_counter() - start)
    return out


def figure(name, bytes_, seconds, unit="document"):
    return {"name": name, "bytes": bytes_, "median": statistics.median(seconds), "min": min(seconds),
            "max": max(seconds), "unit": unit}


def python_figures(document, text):
    """The Python converter's decode and encode, from PYTHON_COMMIT, in this process."""
    folder = Path(tempfile.mkdtemp())
    try:
        for path in PYTHON_FILES:
            shown = subprocess.run(["git", "-C", str(ROOT), "show", f"{PYTHON_COMMIT}:{path}"], capture_output=True)
            if shown.returncode:
                return [], f"the Python converter's commit is not in this clone: {shown.stderr.decode().strip()}"
            (folder / path).parent.mkdir(parents=True, exist_ok=True)
            (folder / path).write_bytes(shown.stdout)
        sys.path.insert(0, str(folder / "tools" / "convert"))
        sys.path.insert(0, str(folder / "tools"))
        encoding = importlib.import_module("prz_encoding")
        decoded = text.decode()
        return [figure("Python decode", len(document), samples(lambda: encoding.decode(document, "replace"), 5)),
                figure("Python encode", len(text), samples(lambda: encoding.convert(decoded), 5))], None
    finally:
        shutil.rmtree(folder)


def batch_figures(convert, text, folder):
    """10,000 texts of 100 lines each (about 4 KB), into a folder: on every core, and on one."""
    lines = text.decode().splitlines(keepends=True)
    inputs = folder / "batch"
    inputs.mkdir()
    size = 0
    for n in range(BATCH):
        piece = "".join(lines[(n * 7 + k) % len(lines)] for k in range(100)).encode()
        (inputs / f"{n:05d}.txt").write_bytes(piece)
        size += len(piece)
    out = []
    cores = os.cpu_count()
    for jobs in (cores, 1):
        def once():
            shutil.rmtree(folder / "documents", ignore_errors=True)
            subprocess.run([convert, "-r", "-j", str(jobs), "-o", folder / "documents", inputs], check=True)
        out.append(figure(f"batch, {jobs} core{'s' if jobs > 1 else ''}", size, samples(once, 3), "batch"))
    return out


def archive_figure(convert, document, folder):
    sys.path.insert(0, str(ROOT / "tests" / "convert"))
    import warc_fixtures as fixtures

    records = []
    for n in range(ARCHIVE_RECORDS):
        if n % 4 == 3:  # now and then a page that is no document
            records.append(fixtures.response(n, f"http://example.test/page{n}.html", b"<p>page</p>" * 200, "text/html"))
        else:
            records.append(fixtures.response(n, f"http://example.test/doc{n}.prz", document))
    archive = folder / "archive.warc.gz"
    data = fixtures.archive(archive, records)
    plain = len(gzip.decompress(data))

    def once():
        subprocess.run([convert, "--warc", "--jsonl", archive, "-o", folder / "archive.jsonl"], check=True)
    return figure("archive", len(data), samples(once, 5), "archive"), plain


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", required=True)
    parser.add_argument("--convert", required=True)
    args = parser.parse_args()
    folder = Path(tempfile.mkdtemp())
    try:
        subprocess.run([args.bench, "--inputs", folder], check=True)
        document, text = (folder / "document.prz").read_bytes(), (folder / "text.txt").read_bytes()
        print("timing decode, encode and iconv in one process")
        native = [json.loads(line) for line in subprocess.run([args.bench], check=True, capture_output=True,
                                                              text=True).stdout.splitlines()]
        figures = {f["name"]: dict(f, unit="document") for f in native}
        print("timing the Python converter")
        python, missing = python_figures(document, text)
        figures.update({f["name"]: f for f in python})
        print(f"converting a batch of {BATCH} documents")
        figures.update({f["name"]: f for f in batch_figures(args.convert, text, folder)})
        print(f"converting an archive of {ARCHIVE_RECORDS} records")
        archive, plain = archive_figure(args.convert, document, folder)
        figures["archive"] = archive
    finally:
        shutil.rmtree(folder)

    print(f"\n{len(document)} document bytes, {len(text)} bytes of its UTF-8 text; "
          "medians (least, most) of each figure's samples")
    print(f"{'figure':<20} {'median':>12} {'least':>12} {'most':>12} {'MB/s':>9}")
    for f in figures.values():
        print(f"{f['name']:<20} {f['median'] * 1e3:9.3f} ms {f['min'] * 1e3:9.3f} ms {f['max'] * 1e3:9.3f} ms "
              f"{f['bytes'] / f['median'] / 1e6:9.1f}")
    iconv = figures["iconv"]["median"]
    verdict = lambda met: "met" if met else "MISSED"  # noqa: E731
    for name in ("decode", "encode"):
        ours = figures[name]["median"]
        line = f"{name}: {ours / iconv:.2f}x iconv's time (target at most {TIMES_ICONV}x: {verdict(ours <= TIMES_ICONV * iconv)})"
        if f"Python {name}" in figures:
            times = figures[f"Python {name}"]["median"] / ours
            line += f"; {times:.0f}x faster than the Python converter (target {TIMES_PYTHON}x: {verdict(times >= TIMES_PYTHON)})"
        print(line)
    if missing:
        print(f"no Python figure: {missing}")
    cores = os.cpu_count()
    many, one = figures[f"batch, {cores} cores"]["median"], figures["batch, 1 core"]["median"]
    print(f"batch of {BATCH}: {BATCH / many:.0f} documents/s on {cores} cores, {BATCH / one:.0f} on one "
          f"({one / many:.1f}x)")
    print(f"archive: {archive['bytes'] / archive['median'] / 1e6:.1f} MB/s of gzip members, "
          f"{plain / archive['median'] / 1e6:.1f} MB/s of records, "
          f"{ARCHIVE_RECORDS / archive['median']:.0f} records/s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
