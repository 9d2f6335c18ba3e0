#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12, as root.
# Idempotent: prints nothing and installs nothing when all is there.
set -euo pipefail

native=(cmake make g++ googletest libgtest-dev libgmock-dev clang-format)
cross=(g++-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64)
wine=(wine wine32:i386 wine64 xvfb xauth)
fonts=(python3 python3-fonttools ttfautohint fonts-farsiweb fonts-noto-core fonts-liberation)
extra=(imagemagick)
installer=(nsis zip)
# The web viewer: the engine compiled to WebAssembly, WOFF2 fonts, the
# browser tests in Debian's chromium.
web=(clang lld python3-brotli chromium)

want=("${native[@]}" "${cross[@]}" "${wine[@]}" "${fonts[@]}" "${extra[@]}" "${installer[@]}" "${web[@]}")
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
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
