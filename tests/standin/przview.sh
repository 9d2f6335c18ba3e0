#!/usr/bin/env bash
# przview.sh SCRATCH: standin/przview as a user runs it, with no display
# (an Xvfb of its own): a document in a folder and a file of Persian names
# with blanks; its picture has the window's size and shows the parameters
# given (another face and size, other pixels; a size past 16 bits as the
# plug-in reads it), and nothing is said of the files przview removes; a
# page of <embed> and <object> tags taller than a usual display, whose
# picture has the page's size, and a tag it cannot show warned about; a
# missing file, an output folder that is not there, a wrong option and a
# size that is no number refused with their exit status; --version; the
# document opened in PRZ Reader on a display of the test's own. BUILD names
# the build tree przview uses.
set -euo pipefail

scratch=${1:?usage: przview.sh SCRATCH}
here=$(cd "$(dirname "$0")/../.." && pwd)
przview=$here/standin/przview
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

# "My notes" and "notes.prz", "page.html" in Persian.
folder="$scratch/یادداشت‌های من"
mkdir -p "$folder"
document="$folder/یادداشت.prz"
cp "$here/samples/poem.prz" "$document"
cp "$here/samples/prose.prz" "$folder/نثر.prz"

expect 0 "a document" "$document" --window 320x200 --screenshot "$scratch/plain.png"
grep -q "the picture is in $scratch/plain.png" "$scratch/out" || fail "says where the picture went: $(cat "$scratch/out")"
! grep -q "wrote" "$scratch/out" || fail "says nothing of the files it removes: $(cat "$scratch/out")"
[ "$(size_of "$scratch/plain.png")" = 320x200 ] || fail "the document's picture: $(size_of "$scratch/plain.png"), not 320x200"

expect 0 "with a face and a size" "$document" --window 320x200 --face 2 --size 30 --screenshot "$scratch/given.png"
differing=$(compare -metric AE "$scratch/plain.png" "$scratch/given.png" null: 2>&1 || true)
[ "${differing%% *}" != 0 ] || fail "--face 2 --size 30 draws the same pixels as neither"

# The plug-in keeps a size's low 16 bits: 65566 is 30.
expect 0 "a size past 16 bits" "$document" --window 320x200 --face 2 --size 65566 --screenshot "$scratch/wrapped.png"
differing=$(compare -metric AE "$scratch/given.png" "$scratch/wrapped.png" null: 2>&1 || true)
[ "${differing%% *}" = 0 ] || fail "--size 65566 draws other pixels than --size 30: $differing"

# Three documents, each 600 high: one of <embed>, one of an <object>'s data,
# one of the <embed> inside an <object> no plug-in claims; then a fourth tag
# of another type, which it cannot show.
page="$folder/صفحه.html"
cat >"$page" <<'PAGE'
<embed src="یادداشت.prz" width="300" height="600">
<object data="%D9%86%D8%AB%D8%B1.prz" type="plugin/prz" width="300" height="600"><param name="pcfont" value="2"></object>
<object classid="clsid:0"><embed src="یادداشت.prz" width="300" height="600" pcfont="3"></object>
<object data="movie.swf" type="application/x-shockwave-flash"></object>
PAGE
expect 4 "a page with a tag it cannot show" "$page" --face 3 --screenshot "$scratch/page.png"
grep -q 'has type "application/x-shockwave-flash".*not shown' "$scratch/out" || fail "warns of the tag: $(cat "$scratch/out")"
[ "$(size_of "$scratch/page.png")" = 316x1832 ] || fail "the page's picture: $(size_of "$scratch/page.png"), not 316x1832"

expect 1 "a missing document" "$scratch/missing.prz" --screenshot "$scratch/missing.png"
grep -q "cannot read" "$scratch/out" || fail "a missing document: says so: $(cat "$scratch/out")"
expect 1 "no folder for the picture" "$document" --screenshot "$scratch/no-such/out.png"
grep -q "there is no folder $scratch/no-such" "$scratch/out" || fail "no folder: says so: $(cat "$scratch/out")"
expect 2 "a face that is none" "$document" --face 9
grep -q "from 1 to 4" "$scratch/out" || fail "a face that is none: names the faces: $(cat "$scratch/out")"
expect 2 "a size that is no number" "$document" --size 24px
grep -q "a whole number" "$scratch/out" || fail "a size that is no number: says what it wants: $(cat "$scratch/out")"
expect 0 "--version" --version
grep -q "^przview (PRZ Plugin) [0-9.]*$" "$scratch/out" || fail "--version: $(cat "$scratch/out")"

# PRZ Reader, on a display of our own until its window has opened on the
# document; Wine's taskkill closes it as its close box would.
DISPLAY=$("$here/standin/xvfb.sh" start "$scratch/xvfb")
export DISPLAY
trap '"$here/standin/xvfb.sh" stop "$scratch/xvfb"' EXIT
cp "$here/samples/poem.prz" "$scratch/poem.prz"
"$przview" --reader "$scratch/poem.prz" >"$scratch/reader.out" 2>&1 </dev/null &
viewer=$!
opened=
for _ in $(seq 600); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"poem.prz - PRZ Reader"'; then
    opened=1
    break
  fi
  sleep 0.1
done
[ -n "$opened" ] || fail "--reader: no window on the document: $(cat "$scratch/reader.out")"
build=${BUILD:-$here/build}
WINEPREFIX=$build/view-prefix WINEDEBUG=-all wine taskkill /im przreader.exe >/dev/null 2>&1 || true
for _ in $(seq 300); do
  kill -0 "$viewer" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$viewer" 2>/dev/null; then
  fail "--reader: przview did not end with the reader's window"
  WINEPREFIX=$build/view-prefix wineserver -k || true
fi
status=0
wait "$viewer" || status=$?
[ "$status" -eq 0 ] || fail "--reader: exit status $status: $(cat "$scratch/reader.out")"

exit "$failed"
