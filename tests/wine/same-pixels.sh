#!/usr/bin/env bash
# same-pixels.sh OUTDIR STATE32 PRZHOST32 STATE64 PRZHOST64 PAGE [PRZHOST OPTIONS...]
# Screenshots of PAGE through the 32-bit przhost (and the DLL beside it) in
# the Wine session STATE32 and through the 64-bit one in STATE64
# (wine-session.sh): both widths must draw the same pixels. The two BMPs stay
# in OUTDIR.
set -euo pipefail

out=${1:?usage: same-pixels.sh OUTDIR STATE32 PRZHOST32 STATE64 PRZHOST64 PAGE [OPTIONS...]}
state32=${2:?missing STATE32}
przhost32=${3:?missing PRZHOST32}
state64=${4:?missing STATE64}
przhost64=${5:?missing PRZHOST64}
page=${6:?missing PAGE}
shift 6

# A Unix path on Wine's drive Z:, which is the Unix root.
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

here=$(dirname "$0")
mkdir -p "$out"
for width in 32 64; do
  state=state$width przhost=przhost$width
  rm -f "$out/page$width.bmp"
  "$here/run-in-wine.sh" "${!state}" "${!przhost}" "$@" --screenshot "$(windows_path "$out/page$width.bmp")" \
    "$(windows_path "$page")" >/dev/null
done

if ! cmp -s "$out/page32.bmp" "$out/page64.bmp"; then
  echo "the 32-bit and the 64-bit plug-in draw $(basename "$page") differently:" \
    "$(cmp -l "$out/page32.bmp" "$out/page64.bmp" 2>&1 | wc -l) bytes differ between" \
    "$out/page32.bmp and $out/page64.bmp" >&2
  exit 1
fi
echo "$(basename "$page"): the same $(stat -c %s "$out/page32.bmp") bytes of screenshot from both widths"
