"""convert/dask/warc_job.py on a local Dask cluster of two worker processes
(on 127.0.0.1 only): the static prz-convert shipped to the workers maps over
archives of ours, good and damaged, and writes each one's JSON lines, the
same as the converter writes them on its own.

    dask_test.py PRZ_CONVERT_STATIC
"""

import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import warc_fixtures as fixtures

ROOT = Path(__file__).resolve().parents[2]
JOB = ROOT / "convert" / "dask" / "warc_job.py"
CONVERTER = sys.argv.pop(1) if __name__ == "__main__" else None


class DaskJobTest(unittest.TestCase):
    def test_a_local_cluster_converts_every_archive(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            archives = [folder / "good.warc.gz", folder / "damaged.warc.gz", folder / "plain.warc"]
            fixtures.archive(archives[0], [r for r, _ in fixtures.SAMPLE_RECORDS])
            fixtures.damaged_archive(archives[1])
            fixtures.archive(archives[2], [r for r, _ in fixtures.SAMPLE_RECORDS], compressed=False)
            result = subprocess.run([sys.executable, JOB, "--local", "2", "--converter", CONVERTER,
                                     "--out", folder / "out", *archives], capture_output=True, timeout=120)
            self.assertEqual(result.returncode, 0, result.stderr.decode())
            self.assertEqual(result.stdout.decode().splitlines(), [
                f"{archives[1]}: 4 documents", f"{archives[0]}: 5 documents", f"{archives[2]}: 5 documents"])
            for archive in archives:
                written = (folder / "out" / (archive.name + ".jsonl")).read_bytes()
                alone = subprocess.run([CONVERTER, "--warc", "--jsonl", archive], capture_output=True).stdout
                self.assertEqual(written, alone, archive.name)
                self.assertTrue(all(json.loads(line)["text"] for line in written.splitlines()))
            self.assertIn("its gzip member is damaged; skipped", result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
