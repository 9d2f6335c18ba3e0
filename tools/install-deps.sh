#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12, as root.
# Idempotent: prints nothing and installs nothing when all is there;
# otherwise names what it installs and shows each stage and its progress.
set -euo pipefail

native=(cmake make g++ googletest libgtest-dev libgmock-dev clang-format)
cross=(g++-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64)
# xwininfo (x11-utils) finds a window on the display for the przview test.
wine=(wine wine32:i386 wine64 xvfb xauth x11-utils)
fonts=(python3 python3-fonttools ttfautohint fonts-farsiweb fonts-noto-core fonts-liberation)
extra=(imagemagick)
installer=(nsis zip)
# The converter's man page, from its --help; zlib for its web archives (and
# its static build); Dask for the job that runs it on a cluster.
man=(help2man)
convert=(zlib1g-dev python3-dask python3-distributed)
# The web viewer: the engine compiled to WebAssembly (llvm for its archiver),
# WOFF2 fonts, the browser tests in Debian's chromium and firefox-esr (and
# WebKit's WebDriver, on an Xvfb display), printed pages read back with
# poppler's pdftotext.
web=(clang lld llvm python3-brotli chromium firefox-esr webkit2gtk-driver xvfb poppler-utils)

want=("${native[@]}" "${cross[@]}" "${wine[@]}" "${fonts[@]}" "${extra[@]}" "${installer[@]}" "${man[@]}" "${convert[@]}"
  "${web[@]}")
# Node and npm from Debian unless some other install already gives them.
command -v node >/dev/null || want+=(nodejs)
command -v npm >/dev/null || want+=(npm)
[ "$#" -gt 0 ] && want+=("$@")

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi
noun=packages
[ "${#missing[@]}" -eq 1 ] && noun=package
echo "installing ${#missing[@]} $noun: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
# Another install running on this machine holds the lock: wait for it.
echo "  updating the package lists"
apt-get -o DPkg::Lock::Timeout=900 update -qq
# apt's machine-readable progress (APT::Status-Fd: "dlstatus:..." while
# downloading, "pmstatus:..." while unpacking and setting up, each with a
# percentage) as a line every ten percent; its own output stays out.
apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends -o APT::Status-Fd=3 "${missing[@]}" 3>&1 >/dev/null |
  awk -F: '
    $1 == "dlstatus" || $1 == "pmstatus" {
      stage = $1 == "dlstatus" ? "downloading" : "installing"
      step = int($3 / 10) * 10
      if (stage != shown_stage || step > shown_step) {
        printf "  %s %3d%%\n", stage, step
        fflush()
        shown_stage = stage; shown_step = step
      }
    }
    $1 == "pmerror" { print "  error: " $2 ": " $4; fflush() }'
echo "  done"
