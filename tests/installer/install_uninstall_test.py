#!/usr/bin/env python3
"""Runs the setup program silently in a fresh Wine prefix of its own (a copy
of a pristine one, TEMPLATE, that make-prefix.sh keeps), with browsers
planted in the registry, and checks the files and registry values it
promises; installs again over it, in the same folder and then in another
(/D=), and checks that one product is left, in the new folder, the first
folder holding only what the user put there; runs a copy of the uninstaller
from another folder, which must refuse and touch nothing; then runs the
uninstaller that the setup registered, silently, and checks that all of it
is gone, that nobody else's files and keys are, and that nothing is left
behind: the prefix holds the files it held before the first install, and
no file waits to be deleted at the next reboot.

In a 32-bit prefix (32-bit Windows) only the 32-bit DLL is installed; in a
64-bit one the 64-bit DLL too, each registered in the registry view of the
browsers of its width and copied into their folders.

    install_uninstall_test.py --arch win32|win64 --setup EXE --dll32 DLL [--dll64 DLL]
                              --fonts DIR --template DIR --prefix DIR --make-prefix SCRIPT
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path, PureWindowsPath

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import identity  # noqa: E402
from windows_texts import crlf  # noqa: E402

ID = identity.identity()
LICENSE = Path(__file__).resolve().parents[2] / "LICENSE"

# The 64-bit Program Files on 64-bit Windows; the only one on 32-bit Windows.
DEFAULT_DIR = "C:\\Program Files\\" + ID["PRODUCT_NAME"]
# A folder of the user's own choice (/D=), with a blank in its name.
OTHER_DIR = r"C:\Other Place"
# What the user keeps in the first folder: the setup and the uninstaller leave it.
USER_NOTE = DEFAULT_DIR + r"\notes.txt"
# A copy of the uninstaller in a folder of the user's own files, named as the
# installed ones are: it must remove nothing, there or anywhere.
STRAY_DIR = r"C:\Downloads"
STRAY_FILES = {"LICENSE.txt": b"the user's own license", "npprz32.dll": b"the user's own DLL"}
PENDING_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager"
FACES = identity.faces()
DLLS = {32: "npprz32.dll", 64: "npprz64.dll"}
PLUGIN_KEY = "HKLM\\Software\\MozillaPlugins\\@prz-plugin/" + ID["PRODUCT_NAME"]
MIME_KEY = PLUGIN_KEY + "\\MimeTypes\\" + ID["MIME_TYPE"]
FONTS_KEY = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts"
UNINST_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + ID["PRODUCT_NAME"]


def plugin_values(width, instdir):
    return {
        "Path": instdir + "\\" + DLLS[width],
        "Description": ID["DESCRIPTION"],
        "ProductName": ID["PRODUCT_NAME"],
        "Vendor": ID["VENDOR"],
        "Version": ID["VERSION_STRING"],
    }


# What the setup writes, {(registry view, key): {value: data}}; the plug-in
# keys go into the views of the widths installed. The fonts key is read in
# the system's own view, the setup's own keys stay in its own (32-bit) view.
def installed_keys(widths, instdir):
    keys = {}
    for width in widths:
        keys[width, PLUGIN_KEY] = plugin_values(width, instdir)
        keys[width, MIME_KEY] = {"Description": ID["OPEN_DIALOG_LINE"], "Suffixes": ID["EXTENSION"]}
    keys[max(widths), FONTS_KEY] = {f"{face} (TrueType)": f"{face}.ttf" for face in FACES}
    keys[32, UNINST_KEY] = {
        "DisplayName": ID["PRODUCT_NAME"],
        "DisplayVersion": ID["VERSION_STRING"],
        "Publisher": ID["VENDOR"],
        "InstallLocation": instdir,
        "UninstallString": f'"{instdir}\\uninstall.exe"',
        "QuietUninstallString": f'"{instdir}\\uninstall.exe" /S',
    }
    return keys


# Browsers as they leave themselves in the registry of their width's view:
# (width, key under HKLM, value, data, the plug-ins folder the setup is to
# find there; None where the browser's folder is gone and nothing may be
# created).
BROWSERS = [
    (32, r"Software\Netscape\Netscape Navigator\4.79 (en)\Main", "Install Directory",
     r"C:\Netscape\Communicator\Program", r"C:\Netscape\Communicator\Program\Plugins"),
    (32, r"Software\Netscape\Netscape 6\6.2 (en)\Main", "Plugins Directory",
     r"C:\Netscape 6\Plugins", r"C:\Netscape 6\Plugins"),
    (32, r"Software\Mozilla\Mozilla Firefox\3.6 (en-US)\Extensions", "Plugins",
     r"C:\Mozilla Firefox\plugins", r"C:\Mozilla Firefox\plugins"),
    # Firefox names its folder under a second key too; here spelt with a trailing backslash.
    (32, r"Software\Mozilla\Mozilla Firefox 3.6\extensions", "Plugins",
     "C:\\Mozilla Firefox\\plugins\\", r"C:\Mozilla Firefox\plugins"),
    (32, r"Software\Mozilla\SeaMonkey\2.0 (en-US)\Main", "Install Directory", r"C:\SeaMonkey", None),
    (64, r"Software\Mozilla\Mozilla Firefox\52.9.0 ESR (x64 en-US)\Extensions", "Plugins",
     r"C:\Program Files\Mozilla Firefox\plugins", r"C:\Program Files\Mozilla Firefox\plugins"),
    (64, r"Software\Mozilla\SeaMonkey\2.53 (x64 en-US)\Main", "Install Directory",
     r"C:\Program Files\SeaMonkey", r"C:\Program Files\SeaMonkey\Plugins"),
    (64, r"Software\Mozilla\Mozilla Firefox\60.9.0 ESR (x64 en-US)\Main", "Install Directory",
     r"C:\Program Files\Firefox 60 gone", None),
]

# Another plug-in of each width, registered and in a browser's folder: it must survive.
OTHER_KEY = r"Software\MozillaPlugins\@example.org/Other"
OTHER_DLLS = {32: r"C:\Netscape\Communicator\Program\Plugins\npother.dll",
              64: r"C:\Program Files\Mozilla Firefox\plugins\npother64.dll"}
# A font of the prefix itself (make-prefix.sh), beside ours in the fonts key.
OTHER_FONT = "Liberation Sans (TrueType)"


class Setup:
    """The prefix's Windows, its widths and what the setup is to do in it."""

    def __init__(self, args):
        self.widths = [32, 64] if args.arch == "win64" else [32]
        self.dlls = {32: args.dll32, 64: args.dll64}
        self.fonts = args.fonts
        self.browsers = [b for b in BROWSERS if b[0] in self.widths]

    def folders(self, width):
        return sorted({folder for w, *_, folder in self.browsers if w == width and folder})


class WineRun:
    def __init__(self, prefix, arch):
        self.prefix = prefix
        self.env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}  # silent: no screen
        self.env.update(WINEPREFIX=str(prefix), WINEARCH=arch, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree=;mshtml=")

    def host_path(self, windows_path):
        """The prefix's file for a path on drive C:."""
        parts = PureWindowsPath(windows_path).parts
        assert parts[0].upper() == "C:\\", windows_path
        return self.prefix.joinpath("drive_c", *parts[1:])

    def run(self, *args, wait=True):
        """Runs a Windows program; with wait, until every process it started
        has ended too (the uninstaller leaves a process that deletes its file
        once it has ended): the prefix's wineserver ends with the last of
        them."""
        # Output through a file: Wine's services inherit it and would hold a
        # pipe open until the server ends.
        with tempfile.TemporaryFile("w+") as out:
            done = subprocess.run(["wine", *args], env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=subprocess.STDOUT, timeout=240)
            out.seek(0)
            done.stdout = out.read()
        if wait:
            self.wait()
        return done

    def wait(self):
        """Until the prefix's wineserver has ended, which writes the registry
        files as it goes."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=240, check=True)

    def values(self, view, key):
        """{name: data} of a registry key in the 32-bit or 64-bit view, None
        when there is no such key."""
        done = self.run("reg", "query", key, f"/reg:{view}", wait=False)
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


def plant_browsers(wine, setup):
    """Each width's browsers and other plug-in in the registry view of that width."""
    for width in setup.widths:
        lines = ["REGEDIT4", ""]
        for w, key, value, data, _ in setup.browsers:
            if w == width:
                lines += reg_entry(key, value, data)
        lines += reg_entry(OTHER_KEY, "Path", OTHER_DLLS[width])
        reg = wine.host_path(r"C:\browsers.reg")
        reg.write_text("\r\n".join(lines))
        if wine.run("reg", "import", r"C:\browsers.reg", f"/reg:{width}", wait=False).returncode != 0:
            sys.exit(f"reg import could not plant the {width}-bit browsers")
        reg.unlink()
        for folder in setup.folders(width):
            wine.host_path(folder).mkdir(parents=True)
        wine.host_path(OTHER_DLLS[width]).write_bytes(b"another plug-in")


def installed_files(setup, instdir):
    """{path on C:: (the file it is made from, its bytes)}; the licenses with
    Windows' line ends."""
    files = {}
    for width in setup.widths:
        dll = setup.dlls[width]
        for folder in [instdir, *setup.folders(width)]:
            files[folder + "\\" + DLLS[width]] = (dll, dll.read_bytes())
    files[instdir + r"\LICENSE.txt"] = (LICENSE, crlf(LICENSE.read_bytes()))
    for face in FACES:
        font, license = setup.fonts / f"{face}.ttf", setup.fonts / f"{face}-LICENSE.txt"
        files[rf"C:\windows\Fonts\{face}.ttf"] = (font, font.read_bytes())
        files[rf"{instdir}\{face}-LICENSE.txt"] = (license, crlf(license.read_bytes()))
    return files


def absent_files(setup, instdir):
    """Each DLL in the folders of the other width, and npprz64.dll anywhere
    on 32-bit Windows."""
    files = []
    for width, dll in DLLS.items():
        folders = [instdir] if width not in setup.widths else []
        folders += [f for w in setup.widths if w != width for f in setup.folders(w)]
        files += [folder + "\\" + dll for folder in folders]
    return files


def check_installed(wine, setup, instdir, failures, when):
    for path, (source, expected) in installed_files(setup, instdir).items():
        file = wine.host_path(path)
        if not file.is_file():
            failures.append(f"{when}: {path} missing")
        elif file.read_bytes() != expected:
            failures.append(f"{when}: {path} is not {source} as packaged")
    failures += [f"{when}: {path}, of the wrong width there" for path in absent_files(setup, instdir)
                 if wine.host_path(path).exists()]
    if not wine.host_path(instdir + r"\uninstall.exe").is_file():
        failures.append(rf"{when}: {instdir}\uninstall.exe missing")
    for *_, data, folder in setup.browsers:
        if folder is None and wine.host_path(data).exists():
            failures.append(f"{when}: {data} made for a browser that is gone")
    for (view, key), expected in installed_keys(setup.widths, instdir).items():
        found = wine.values(view, key)
        if found is None:
            failures.append(f"{when}: no key {key} in the {view}-bit view")
            continue
        for name, data in expected.items():
            if found.get(name) != data:
                failures.append(f"{when}: {key} \"{name}\" in the {view}-bit view: expected {data!r}, "
                                f"found {found.get(name)!r}")


def check_moved(wine, setup, failures):
    """After an install to OTHER_DIR over one in DEFAULT_DIR: nothing of ours
    is left in the first folder, the user's note is."""
    left = sorted(p.name for p in wine.host_path(DEFAULT_DIR).iterdir()) if wine.host_path(DEFAULT_DIR).is_dir() else []
    if left != [PureWindowsPath(USER_NOTE).name]:
        failures.append(f"moved: {DEFAULT_DIR} holds {left}, not the user's note alone")


def check_stray_refused(wine, setup, failures):
    """A copy of the installed uninstaller, run from a folder of the user's
    own files with the names of ours: status 2, and nothing removed."""
    stray = wine.host_path(STRAY_DIR)
    stray.mkdir()
    for name, data in STRAY_FILES.items():
        (stray / name).write_bytes(data)
    shutil.copy(wine.host_path(OTHER_DIR + r"\uninstall.exe"), stray / "uninstall.exe")
    done = wine.run(STRAY_DIR + r"\uninstall.exe", "/S")
    if done.returncode != 2:
        failures.append(f"stray uninstaller: ended with {done.returncode}, not 2")
    for name, data in STRAY_FILES.items():
        if not (stray / name).is_file() or (stray / name).read_bytes() != data:
            failures.append(rf"stray uninstaller: took or changed the user's {STRAY_DIR}\{name}")
    check_installed(wine, setup, OTHER_DIR, failures, "after a stray uninstaller")
    shutil.rmtree(stray, ignore_errors=True)


def check_uninstalled(wine, setup, failures):
    for path in installed_files(setup, OTHER_DIR):
        if wine.host_path(path).exists():
            failures.append(f"uninstalled: {path} left")
    if wine.host_path(OTHER_DIR).exists():
        failures.append(f"uninstalled: {OTHER_DIR} left")
    for view in setup.widths:
        for key in (PLUGIN_KEY, UNINST_KEY):
            if wine.values(view, key) is not None:
                failures.append(f"uninstalled: key {key} left in the {view}-bit view")
    fonts = wine.values(max(setup.widths), FONTS_KEY) or {}
    failures += [f"uninstalled: font value \"{name}\" left" for name in installed_keys(setup.widths, OTHER_DIR)[
        max(setup.widths), FONTS_KEY] if name in fonts]
    if "PendingFileRenameOperations" in (wine.values(64 if 64 in setup.widths else 32, PENDING_KEY) or {}):
        failures.append("uninstalled: files wait to be deleted at the next reboot")

    # What is not ours stays.
    if OTHER_FONT not in fonts:
        failures.append(f"uninstalled: took \"{OTHER_FONT}\" from the fonts key")
    for width in setup.widths:
        if wine.values(width, "HKLM\\" + OTHER_KEY) is None:
            failures.append(f"uninstalled: took the key of another plug-in, {OTHER_KEY}, in the {width}-bit view")
        if not wine.host_path(OTHER_DLLS[width]).is_file():
            failures.append(f"uninstalled: took another plug-in's file {OTHER_DLLS[width]}")
        for folder in setup.folders(width):
            if not wine.host_path(folder).is_dir():
                failures.append(f"uninstalled: took the browser's folder {folder}")
    for width, key, value, data, _ in setup.browsers:
        if (wine.values(width, "HKLM\\" + key) or {}).get(value) != data:
            failures.append(f"uninstalled: changed the browser's key {key} in the {width}-bit view")


def files_of(wine):
    """Every file and folder on drive C:, by its path there."""
    drive = wine.host_path("C:\\")
    return {str(path.relative_to(drive)) for path in drive.rglob("*")}


def install(wine, setup_exe, folder, failures, when):
    """The setup, silently, into `folder`. /D= is the last parameter, given
    as it is, blanks and all: each word is an argument of its own, which
    Wine joins with blanks into the setup's command line."""
    done = wine.run(setup_exe, "/S", *f"/D={folder}".split(" "))
    if done.returncode != 0:
        failures.append(f"{when}: setup /S /D={folder} ended with {done.returncode}: {done.stdout}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--arch", choices=["win32", "win64"], required=True)
    for option in ("--setup", "--dll32", "--fonts", "--template", "--prefix", "--make-prefix"):
        parser.add_argument(option, type=Path, required=True)
    parser.add_argument("--dll64", type=Path)
    args = parser.parse_args()
    if not args.setup.is_file():
        sys.exit(f"{args.setup} is missing: build it with `make package`")
    if args.arch == "win64" and not args.dll64:
        sys.exit("a 64-bit prefix wants --dll64")
    setup = Setup(args)

    # Made once (a prefix takes a while to boot); nothing ever runs in it but make-prefix.sh.
    subprocess.run([args.make_prefix, args.template, "", args.arch], check=True, stdin=subprocess.DEVNULL)
    shutil.rmtree(args.prefix, ignore_errors=True)
    subprocess.run(["cp", "-a", args.template, args.prefix], check=True)
    wine = WineRun(args.prefix, args.arch)
    plant_browsers(wine, setup)
    before = files_of(wine)

    failures = []
    install(wine, args.setup, DEFAULT_DIR, failures, "first install")
    check_installed(wine, setup, DEFAULT_DIR, failures, "installed")
    wine.host_path(USER_NOTE).write_text("the user's own note")
    install(wine, args.setup, DEFAULT_DIR, failures, "again in the same folder")
    check_installed(wine, setup, DEFAULT_DIR, failures, "installed again")
    install(wine, args.setup, OTHER_DIR, failures, "in another folder")
    check_installed(wine, setup, OTHER_DIR, failures, "installed in another folder")
    check_moved(wine, setup, failures)
    check_stray_refused(wine, setup, failures)

    # The uninstaller as Windows runs it: from the command line the setup registered.
    uninstall = (wine.values(32, UNINST_KEY) or {}).get("UninstallString", "").strip('"')
    if not uninstall:
        failures.append("no UninstallString to run")
    else:
        done = wine.run(uninstall, "/S")
        if done.returncode != 0:
            failures.append(f"uninstaller /S ended with {done.returncode}")
        check_uninstalled(wine, setup, failures)
        wine.host_path(USER_NOTE).unlink()
        wine.host_path(DEFAULT_DIR).rmdir()
        added, removed = sorted(files_of(wine) - before), sorted(before - files_of(wine))
        failures += [f"left behind: C:\\{path}" for path in added]
        failures += [f"removed: C:\\{path}, which was there before" for path in removed]

    for failure in failures:
        print(failure)
    wine.wait()
    if failures:
        sys.exit(f"{len(failures)} failure(s); the prefix is left in {args.prefix}")
    shutil.rmtree(args.prefix)


if __name__ == "__main__":
    main()
