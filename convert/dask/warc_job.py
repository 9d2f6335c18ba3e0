#!/usr/bin/env python3
"""Converts every document of a set of web archives on a Dask cluster: one
task per archive, each running prz-convert --warc --jsonl on a worker and
writing OUT/<archive name>.jsonl (one JSON line per document: uri, date,
record, text, reports). The converter goes to every worker with the job (a
static binary: nothing to install there); Dask spreads the tasks, retries
those of a worker that dies and gathers what each did.

  warc_job.py --scheduler HOST:PORT --converter PATH --out DIR ARCHIVE...
  warc_job.py --local N --converter PATH --out DIR ARCHIVE...

ARCHIVE and DIR must be paths every worker reaches (a shared file system).
--local runs a cluster of N worker processes on this machine. Prints one
line per archive (its documents, or what went wrong) and exits 1 if any
archive could not be converted. README.md beside this file tells how to run
it on many machines.
"""

import argparse
import os
import subprocess
import sys
from pathlib import Path


def convert_archive(archive, out, converter_name):
    """On a worker: the archive's JSON lines into out; (archive, documents,
    exit status, what the converter told)."""
    from distributed import get_worker

    converter = Path(get_worker().local_directory) / converter_name
    os.chmod(converter, 0o755)
    target = Path(out) / (Path(archive).name + ".jsonl")
    result = subprocess.run([str(converter), "--warc", "--jsonl", archive, "-o", str(target)],
                            capture_output=True)
    documents = target.read_bytes().count(b"\n") if target.exists() else 0
    return archive, documents, result.returncode, result.stderr.decode("utf-8", "replace")


def shipped(converter):
    """A worker plugin that puts the converter into each worker's folder,
    also on workers that join later."""
    from distributed.diagnostics.plugin import WorkerPlugin

    class Converter(WorkerPlugin):
        name = "prz-convert"

        def __init__(self):
            self.file, self.data = Path(converter).name, Path(converter).read_bytes()

        def setup(self, worker):
            (Path(worker.local_directory) / self.file).write_bytes(self.data)

    return Converter()


def run(client, converter, out, archives):
    client.register_worker_plugin(shipped(converter))
    futures = client.map(convert_archive, archives, out=out, converter_name=Path(converter).name, pure=False)
    return client.gather(futures)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--scheduler", help="the Dask scheduler's address")
    where.add_argument("--local", type=int, metavar="N", help="a local cluster of N worker processes")
    parser.add_argument("--converter", required=True, help="the prz-convert binary to ship to the workers")
    parser.add_argument("--out", required=True, help="folder for the JSON lines, one file per archive")
    parser.add_argument("archives", nargs="+")
    args = parser.parse_args(argv)

    from distributed import Client, LocalCluster

    Path(args.out).mkdir(parents=True, exist_ok=True)
    archives = [str(Path(a).resolve()) for a in args.archives]
    out = str(Path(args.out).resolve())
    if args.local:
        # Workers on this machine only, reached on the loopback address.
        with LocalCluster(n_workers=args.local, threads_per_worker=1, processes=True, host="127.0.0.1",
                          dashboard_address=None) as cluster, Client(cluster) as client:
            results = run(client, args.converter, out, archives)
    else:
        with Client(args.scheduler) as client:
            results = run(client, args.converter, out, archives)
    failed = 0
    for archive, documents, status, told in sorted(results):
        print(f"{archive}: {documents} documents" + (f", exit status {status}" if status else ""))
        sys.stderr.write(told)
        failed += status != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
