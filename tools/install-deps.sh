#!/usr/bin/env bash
# install-deps.sh [GROUP|PACKAGE...]
# Installs what a make target needs on Debian 12, as root: each argument a
# group below or a package of Debian's; with none, every group (what `make
# test` and `make demo` need). Idempotent: prints nothing and installs
# nothing when all is there; otherwise names what it installs and shows each
# stage and its progress.
set -euo pipefail

# The groups, by what needs them. native: the native tree (the unit tests,
# the converter with its man page and zlib, the Python that makes its tables
# and runs the checks, the formatters and the linter its rooms tests run).
# cross: the Windows trees, the DLLs and przhost.
declare -A group
group[native]="cmake make g++ googletest libgtest-dev libgmock-dev python3 help2man zlib1g-dev clang-format black flake8"
# Node and npm from Debian unless some other install already gives them
# (the native tree runs the web viewer's tests with node).
command -v node >/dev/null || group[native]+=" nodejs"
command -v npm >/dev/null || group[native]+=" npm"
group[cross]="cmake make python3 g++-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64"
# wine: the prefixes and the Wine tests (xwininfo, of x11-utils, finds a
# window on the display for the przview test).
group[wine]="wine wine32:i386 wine64 xvfb xauth x11-utils"
group[fonts]="python3 python3-fonttools ttfautohint fonts-farsiweb fonts-noto-core fonts-liberation"
# demo: the README's picture, compared by its pixels.
group[demo]="imagemagick"
group[installer]="nsis zip"
# convert: Dask for the job that runs the converter on a cluster.
group[convert]="python3-dask python3-distributed"
# web: the web viewer, the engine compiled to WebAssembly (llvm for its
# archiver), WOFF2 fonts, the offline reader bundled by esbuild, its npm
# package and zip (with the fonts group for the faces), the extension's
# icons (ImageMagick). browsers: its tests in Debian's chromium and
# firefox-esr (and WebKit's WebDriver, on an Xvfb display), printed pages
# read back with poppler's pdftotext, tsc for the package's declarations.
group[web]="cmake make python3 clang lld llvm python3-brotli zip esbuild imagemagick"
command -v node >/dev/null || group[web]+=" nodejs"
command -v npm >/dev/null || group[web]+=" npm"
group[browsers]="chromium firefox-esr webkit2gtk-driver xvfb poppler-utils node-typescript"

[ "$#" -gt 0 ] || set -- native cross wine fonts demo installer convert web browsers
want=()
for arg in "$@"; do
  if [ -n "${group[$arg]:-}" ]; then
    read -r -d '' -a packages <<<"${group[$arg]}" || true
    want+=("${packages[@]}")
  else
    want+=("$arg")
  fi
done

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
