"""A Wine prefix of the readability check's own, with an X display tall
enough for its pages and one wineserver for all the runs in it."""

import os
import subprocess
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


class Session:
    """with Session(prefix, fonts, height) as s: s.run([program, args...])
    prefix: made (and given the faces of fonts) by tests/wine/make-prefix.sh."""

    def __init__(self, prefix, fonts, height):
        self.prefix, self.fonts, self.height = Path(prefix), Path(fonts), height
        self.xvfb = None
        self.env = None
        self.folder = None

    def __enter__(self):
        try:
            return self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _start(self):
        subprocess.run([str(ROOT / "tests" / "wine" / "make-prefix.sh"), str(self.prefix), str(self.fonts)],
                       check=True)
        # Xvfb picks a free display and writes its number once it serves.
        self.folder = tempfile.TemporaryDirectory()
        display = Path(self.folder.name) / "display"
        with open(display, "w") as number:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(number.fileno()), "-nolisten", "tcp", "-screen", "0",
                 f"1280x{self.height}x24"], pass_fds=[number.fileno()], stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        for _ in range(100):
            if display.read_text().strip() or self.xvfb.poll() is not None:
                break
            time.sleep(0.1)
        if not display.read_text().strip():
            raise SystemExit("readability: Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + display.read_text().split()[0], WINEPREFIX=str(self.prefix),
                        WINEARCH="win32", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree=;mshtml=")
        # Wine's own services, started once here, keep no pipe of a run open.
        quiet = dict(env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-p"], check=True, **quiet)
        subprocess.run(["wine", "cmd", "/c", "exit"], check=True, **quiet)
        return self

    def run(self, command):
        # Output goes through a file: a process the run leaves behind could
        # hold a pipe open.
        with tempfile.TemporaryFile("w+") as output:
            status = subprocess.run(["wine", *command], env=self.env, stdin=subprocess.DEVNULL, stdout=output,
                                    stderr=subprocess.STDOUT, timeout=300).returncode
            output.seek(0)
            text = output.read()
        if status != 0:
            raise SystemExit(f"readability: wine {' '.join(command)} failed:\n{text}")
        return text

    def __exit__(self, *exc):
        if self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        if self.folder:
            self.folder.cleanup()
        return False
