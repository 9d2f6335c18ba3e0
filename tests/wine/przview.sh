#!/usr/bin/env bash
# przview.sh SCRATCH: tools/przview as a user runs it, with no display
# (an Xvfb of its own): a document's picture has the window's size and shows
# the parameters given (another face and size, other pixels; a size past 16
# bits as the plug-in reads it); a page's
# picture has the page's size; a missing file and a wrong option are refused
# with their exit status. BUILD names the build tree przview uses.
set -euo pipefail

scratch=${1:?usage: przview.sh SCRATCH}
here=$(cd "$(dirname "$0")/../.." && pwd)
przview=$here/tools/przview
rm -rf "$scratch"
mkdir -p "$scratch"
unset DISPLAY
failed=0
fail() {
  echo "FAILED: $1" >&2
  failed=1
}

size_of() {
  identify -format '%wx%h' "$1" 2>/dev/null || echo none
}

# expect STATUS WHAT ARGS...: przview's exit status, its output in $scratch/out.
expect() {
  local want=$1 what=$2 status=0
  shift 2
  "$przview" "$@" >"$scratch/out" 2>&1 </dev/null || status=$?
  [ "$status" -eq "$want" ] || fail "$what: exit status $status, not $want; it said: $(cat "$scratch/out")"
}

expect 0 "a document" "$here/samples/poem.prz" --window 320x200 --screenshot "$scratch/plain.png"
grep -q "the picture is in $scratch/plain.png" "$scratch/out" || fail "says where the picture went: $(cat "$scratch/out")"
[ "$(size_of "$scratch/plain.png")" = 320x200 ] || fail "the document's picture: $(size_of "$scratch/plain.png"), not 320x200"

expect 0 "with a face and a size" "$here/samples/poem.prz" --window 320x200 --face 2 --size 30 \
  --screenshot "$scratch/given.png"
differing=$(compare -metric AE "$scratch/plain.png" "$scratch/given.png" null: 2>&1 || true)
[ "${differing%% *}" != 0 ] || fail "--face 2 --size 30 draws the same pixels as neither"

# The plug-in keeps a size's low 16 bits: 65566 is 30.
expect 0 "a size past 16 bits" "$here/samples/poem.prz" --window 320x200 --face 2 --size 65566 \
  --screenshot "$scratch/wrapped.png"
differing=$(compare -metric AE "$scratch/given.png" "$scratch/wrapped.png" null: 2>&1 || true)
[ "${differing%% *}" = 0 ] || fail "--size 65566 draws other pixels than --size 30: $differing"

printf '<embed src="%s" width="300" height="150">\n' "$here/samples/prose.prz" >"$scratch/page.html"
expect 0 "a page" "$scratch/page.html" --face 3 --screenshot "$scratch/page.png"
[ "$(size_of "$scratch/page.png")" = 316x166 ] || fail "the page's picture: $(size_of "$scratch/page.png"), not 316x166"

expect 1 "a missing document" "$scratch/missing.prz" --screenshot "$scratch/missing.png"
grep -q "cannot read" "$scratch/out" || fail "a missing document: says so: $(cat "$scratch/out")"
expect 2 "a face that is none" "$here/samples/poem.prz" --face 9
grep -q "from 1 to 4" "$scratch/out" || fail "a face that is none: names the faces: $(cat "$scratch/out")"
expect 2 "a size that is no number" "$here/samples/poem.prz" --size 24px
grep -q "a whole number" "$scratch/out" || fail "a size that is no number: says what it wants: $(cat "$scratch/out")"

exit "$failed"
