#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12, as root.
# Idempotent: prints nothing and installs nothing when all is there.
set -euo pipefail

native=(cmake make g++ googletest libgtest-dev libgmock-dev)
cross=(g++-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686)
wine=(wine wine32:i386 xvfb xauth)
fonts=(python3 python3-fonttools ttfautohint fonts-farsiweb fonts-noto-core fonts-liberation)
extra=(imagemagick)
installer=(nsis zip)

want=("${native[@]}" "${cross[@]}" "${wine[@]}" "${fonts[@]}" "${extra[@]}" "${installer[@]}")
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
