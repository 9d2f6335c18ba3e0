"""A Wine prefix of the readability check's own, with an X display tall
enough for its pages and one wineserver for all the runs in it."""

import os
import subprocess
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
XVFB = ROOT / "standin" / "xvfb.sh"


class Session:
    """with Session(prefix, fonts, height) as s: s.run([program, args...])
    prefix: made (and given the faces of fonts) by tests/wine/make-prefix.sh."""

    def __init__(self, prefix, fonts, height):
        self.prefix, self.fonts, self.height = Path(prefix), Path(fonts), height
        self.env = None
        self.folder = None

    def __enter__(self):
        try:
            return self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _start(self):
        subprocess.run([str(ROOT / "tests" / "wine" / "make-prefix.sh"), str(self.prefix), str(self.fonts)], check=True)
        self.folder = tempfile.TemporaryDirectory()
        display = subprocess.run(
            [str(XVFB), "start", self.folder.name, f"1280x{self.height}"], check=True, stdout=subprocess.PIPE, text=True
        ).stdout.strip()
        self.env = dict(
            os.environ,
            DISPLAY=display,
            WINEPREFIX=str(self.prefix),
            WINEARCH="win32",
            WINEDEBUG="-all",
            WINEDLLOVERRIDES="mscoree=;mshtml=",
        )
        # Wine's own services, started once here, keep no pipe of a run open.
        quiet = dict(env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-p"], check=True, **quiet)
        subprocess.run(["wine", "cmd", "/c", "exit"], check=True, **quiet)
        return self

    def run(self, command):
        # Output goes through a file: a process the run leaves behind could
        # hold a pipe open.
        with tempfile.TemporaryFile("w+") as output:
            status = subprocess.run(
                ["wine", *command],
                env=self.env,
                stdin=subprocess.DEVNULL,
                stdout=output,
                stderr=subprocess.STDOUT,
                timeout=300,
            ).returncode
            output.seek(0)
            text = output.read()
        if status != 0:
            raise SystemExit(f"readability: wine {' '.join(command)} failed:\n{text}")
        return text

    def __exit__(self, *exc):
        if self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        if self.folder:
            subprocess.run([str(XVFB), "stop", self.folder.name], check=True)
            self.folder.cleanup()
        return False
