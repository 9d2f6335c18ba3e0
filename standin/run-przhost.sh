#!/usr/bin/env bash
# run-przhost.sh PREFIX PRZHOST.EXE FILE [--screenshot OUT.png] [PRZHOST OPTIONS...]
# Opens a page or a document (FILE, a Unix path) in przhost under Wine in
# PREFIX, a 32-bit prefix, on the display of $DISPLAY if one answers there.
# Without --screenshot the window stays until it is closed. With it, the page
# is written as a PNG to OUT.png and the window closes; with no display
# answering, that happens on an Xvfb display of its own that lives as long as
# the run. The exit status is przhost's.
set -euo pipefail

usage="usage: run-przhost.sh PREFIX PRZHOST.EXE FILE [--screenshot OUT.png] [OPTIONS...]"
prefix=${1:?$usage}
przhost=${2:?$usage}
file=${3:?$usage}
shift 3
out=
options=()
while [ $# -gt 0 ]; do
  case $1 in
    --screenshot) out=${2:?--screenshot wants OUT.png}; shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="

tmp=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# A local display answers when its socket is there; a remote one is trusted.
display_answers() {
  case ${DISPLAY:-} in
    "") return 1 ;;
    :*) local n=${DISPLAY#:}; [ -S "/tmp/.X11-unix/X${n%%.*}" ] ;;
    *) return 0 ;;
  esac
}

if display_answers; then
  if [ -n "$out" ]; then
    echo "showing $file on $DISPLAY"
  else
    echo "showing $file on $DISPLAY; close the window to end"
  fi
elif [ -z "$out" ]; then
  echo "run-przhost.sh: no display answers at DISPLAY=${DISPLAY:-(unset)}: give --screenshot OUT.png for a picture" >&2
  exit 1
else
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$tmp/display" </dev/null >"$tmp/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$tmp/display" ]; then
    echo "run-przhost.sh: Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=:$(head -n1 "$tmp/display")
fi

[ -n "$out" ] && options+=(--screenshot "$(winepath -w "$tmp/page.bmp")")
status=0
wine "$przhost" "${options[@]}" "$(winepath -w "$file")" </dev/null || status=$?
# Wine's own processes go before the display they draw on.
wineserver -w
# A page shown in part (status 4) has its picture all the same.
if [ -n "$out" ] && { [ "$status" -eq 0 ] || [ "$status" -eq 4 ]; }; then
  convert "$tmp/page.bmp" "$out"
  echo "the picture is in $out"
fi
exit "$status"
