#!/usr/bin/env python3
"""Runs the setup program silently in a fresh Wine prefix of its own, with
browsers planted in the registry, and checks the files and registry values it
promises; then runs the uninstaller that the setup registered, silently, and
checks that all of it is gone and that nobody else's files and keys are.

    install_uninstall_test.py --setup EXE --dll DLL --fonts DIR --prefix DIR --make-prefix SCRIPT
"""

import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path, PureWindowsPath

INSTDIR = r"C:\Program Files\PRZ Plugin"
FACES = ["Kavandi", "Moravel", "Dalvasi", "Sebandar"]
PLUGIN_KEY = r"HKLM\Software\MozillaPlugins\@prz-plugin/PRZ Plugin"
MIME_KEY = PLUGIN_KEY + r"\MimeTypes\plugin/prz"
FONTS_KEY = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts"
UNINST_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PRZ Plugin"

# What the setup writes: {key: {value: data}}.
INSTALLED = {
    PLUGIN_KEY: {
        "Path": INSTDIR + r"\npprz32.dll",
        "Description": "Farsi Text Viewer Plugin",
        "ProductName": "PRZ Plugin",
        "Vendor": "PRZ Plugin Project",
        "Version": "0.0.0.1",
    },
    MIME_KEY: {"Description": "PRZ MIME (*.prz)", "Suffixes": "prz"},
    FONTS_KEY: {f"{face} (TrueType)": f"{face}.ttf" for face in FACES},
    UNINST_KEY: {
        "DisplayName": "PRZ Plugin",
        "DisplayVersion": "0.0.0.1",
        "Publisher": "PRZ Plugin Project",
        "InstallLocation": INSTDIR,
        "UninstallString": f'"{INSTDIR}\\uninstall.exe"',
        "QuietUninstallString": f'"{INSTDIR}\\uninstall.exe" /S',
    },
}

# Browsers as they leave themselves in the registry: (key under HKLM, value,
# data, the plug-ins folder the setup is to find there; None where the
# browser's folder is gone and nothing may be created).
BROWSERS = [
    (r"Software\Netscape\Netscape Navigator\4.79 (en)\Main", "Install Directory",
     r"C:\Netscape\Communicator\Program", r"C:\Netscape\Communicator\Program\Plugins"),
    (r"Software\Netscape\Netscape 6\6.2 (en)\Main", "Plugins Directory",
     r"C:\Netscape 6\Plugins", r"C:\Netscape 6\Plugins"),
    (r"Software\Mozilla\Mozilla Firefox\3.6 (en-US)\Extensions", "Plugins",
     r"C:\Mozilla Firefox\plugins", r"C:\Mozilla Firefox\plugins"),
    # Firefox names its folder under a second key too; here spelt with a trailing backslash.
    (r"Software\Mozilla\Mozilla Firefox 3.6\extensions", "Plugins",
     "C:\\Mozilla Firefox\\plugins\\", r"C:\Mozilla Firefox\plugins"),
    (r"Software\Mozilla\SeaMonkey\2.0 (en-US)\Main", "Install Directory", r"C:\SeaMonkey", None),
]
PLUGIN_FOLDERS = sorted({folder for *_, folder in BROWSERS if folder})

# Another plug-in, registered and in a browser's folder: it must survive.
OTHER_KEY = r"Software\MozillaPlugins\@example.org/Other"
OTHER_DLL = r"C:\Netscape\Communicator\Program\Plugins\npother.dll"
# A font of the prefix itself (make-prefix.sh), beside ours in the fonts key.
OTHER_FONT = "Liberation Sans (TrueType)"


class WineRun:
    def __init__(self, prefix):
        self.prefix = prefix
        self.env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}  # silent: no screen
        self.env.update(WINEPREFIX=str(prefix), WINEARCH="win32", WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree=;mshtml=")

    def host_path(self, windows_path):
        """The prefix's file for a path on drive C:."""
        parts = PureWindowsPath(windows_path).parts
        assert parts[0].upper() == "C:\\", windows_path
        return self.prefix.joinpath("drive_c", *parts[1:])

    def run(self, *args, wait=True):
        """Runs a Windows program; with wait, until every process it started
        has ended too (a silent uninstaller hands over to a copy of itself and
        returns at once): the prefix's wineserver ends with the last of them."""
        # Output through a file: Wine's services inherit it and would hold a
        # pipe open until the server ends.
        with tempfile.TemporaryFile("w+") as out:
            done = subprocess.run(["wine", *args], env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=subprocess.STDOUT, timeout=240)
            out.seek(0)
            done.stdout = out.read()
        if wait:
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=240, check=True)
        return done

    def values(self, key):
        """{name: data} of a registry key, None when there is no such key."""
        done = self.run("reg", "query", key, wait=False)
        if done.returncode != 0:
            return None
        found = {}
        for line in done.stdout.splitlines():
            match = re.fullmatch(r" {4}(.*?) {4}(REG_\w+) {4}(.*)", line.rstrip("\r"))
            if match:
                found[match[1]] = match[3]
        return found


def reg_entry(key, value, data):
    """A key with one string value, as a .reg file writes it."""
    escaped = data.replace("\\", "\\\\")
    return [f"[HKEY_LOCAL_MACHINE\\{key}]", f'"{value}"="{escaped}"', ""]


def plant_browsers(wine):
    lines = ["REGEDIT4", ""]
    for key, value, data, _ in BROWSERS:
        lines += reg_entry(key, value, data)
    lines += reg_entry(OTHER_KEY, "Path", r"C:\Other\npother.dll")
    reg = wine.host_path(r"C:\browsers.reg")
    reg.write_text("\r\n".join(lines))
    if wine.run("regedit", "/S", r"C:\browsers.reg").returncode != 0:
        sys.exit("regedit could not plant the browsers")
    reg.unlink()
    for folder in PLUGIN_FOLDERS:
        wine.host_path(folder).mkdir(parents=True)
    wine.host_path(OTHER_DLL).write_bytes(b"another plug-in")


def installed_files(args):
    """{path on C:: the file it must equal}."""
    files = {INSTDIR + r"\npprz32.dll": args.dll}
    files.update({folder + r"\npprz32.dll": args.dll for folder in PLUGIN_FOLDERS})
    for face in FACES:
        files[rf"C:\windows\Fonts\{face}.ttf"] = args.fonts / f"{face}.ttf"
        files[rf"{INSTDIR}\{face}-LICENSE.txt"] = args.fonts / f"{face}-LICENSE.txt"
    return files


def check_installed(wine, args, failures):
    for path, source in installed_files(args).items():
        file = wine.host_path(path)
        if not file.is_file():
            failures.append(f"installed: {path} missing")
        elif not filecmp.cmp(file, source, shallow=False):
            failures.append(f"installed: {path} differs from {source}")
    if not wine.host_path(INSTDIR + r"\uninstall.exe").is_file():
        failures.append(r"installed: uninstall.exe missing")
    if wine.host_path(r"C:\SeaMonkey").exists():
        failures.append(r"installed: C:\SeaMonkey made for a browser that is gone")
    for key, expected in INSTALLED.items():
        found = wine.values(key)
        if found is None:
            failures.append(f"installed: no key {key}")
            continue
        for name, data in expected.items():
            if found.get(name) != data:
                failures.append(f"installed: {key} \"{name}\": expected {data!r}, found {found.get(name)!r}")


def check_uninstalled(wine, args, failures):
    for path in installed_files(args):
        if wine.host_path(path).exists():
            failures.append(f"uninstalled: {path} left")
    if wine.host_path(INSTDIR).exists():
        failures.append(f"uninstalled: {INSTDIR} left")
    for key in (PLUGIN_KEY, UNINST_KEY):
        if wine.values(key) is not None:
            failures.append(f"uninstalled: key {key} left")
    fonts = wine.values(FONTS_KEY) or {}
    failures += [f"uninstalled: font value \"{name}\" left" for name in INSTALLED[FONTS_KEY] if name in fonts]

    # What is not ours stays.
    if OTHER_FONT not in fonts:
        failures.append(f"uninstalled: took \"{OTHER_FONT}\" from the fonts key")
    if wine.values("HKLM\\" + OTHER_KEY) is None:
        failures.append(f"uninstalled: took the key of another plug-in, {OTHER_KEY}")
    if not wine.host_path(OTHER_DLL).is_file():
        failures.append(f"uninstalled: took another plug-in's file {OTHER_DLL}")
    for folder in PLUGIN_FOLDERS:
        if not wine.host_path(folder).is_dir():
            failures.append(f"uninstalled: took the browser's folder {folder}")
    for key, value, data, _ in BROWSERS:
        if (wine.values("HKLM\\" + key) or {}).get(value) != data:
            failures.append(f"uninstalled: changed the browser's key {key}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--setup", "--dll", "--fonts", "--prefix", "--make-prefix"):
        parser.add_argument(option, type=Path, required=True)
    args = parser.parse_args()
    if not args.setup.is_file():
        sys.exit(f"{args.setup} is missing: build it with `make package`")

    shutil.rmtree(args.prefix, ignore_errors=True)
    subprocess.run([args.make_prefix, args.prefix, ""], check=True, stdin=subprocess.DEVNULL)
    wine = WineRun(args.prefix)
    plant_browsers(wine)

    failures = []
    done = wine.run(args.setup, "/S")
    if done.returncode != 0:
        sys.exit(f"setup /S ended with {done.returncode}: {done.stdout}")
    check_installed(wine, args, failures)

    # The uninstaller as Windows runs it: from the command line the setup registered.
    uninstall = (wine.values(UNINST_KEY) or {}).get("UninstallString", "").strip('"')
    if not uninstall:
        failures.append("no UninstallString to run")
    else:
        wine.run(uninstall, "/S")
        check_uninstalled(wine, args, failures)

    for failure in failures:
        print(failure)
    if failures:
        sys.exit(f"{len(failures)} failure(s); the prefix is left in {args.prefix}")
    shutil.rmtree(args.prefix)


if __name__ == "__main__":
    main()
