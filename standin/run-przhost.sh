#!/usr/bin/env bash
# run-przhost.sh PREFIX PRZHOST.EXE FILE [--screenshot OUT.png] [PRZHOST OPTIONS...]
# run-przhost.sh PREFIX PRZHOST.EXE FILE --reader READER.EXE
# Opens a page or a document (FILE, a Unix path) in przhost under Wine in
# PREFIX, a 32-bit prefix, on the display of $DISPLAY if one answers there.
# Without --screenshot the window stays until it is closed. With it, the page
# is written as a PNG to OUT.png and the window closes; with no display
# answering, that happens on an Xvfb display of its own, as large as the
# window needs, that lives as long as the run. The exit status is przhost's.
# With --reader the document opens in PRZ Reader instead, until its windows
# close.
set -euo pipefail

usage="usage: run-przhost.sh PREFIX PRZHOST.EXE FILE [--screenshot OUT.png] [OPTIONS...]"
prefix=${1:?$usage}
przhost=${2:?$usage}
file=${3:?$usage}
shift 3
out=
reader=
options=()
while [ $# -gt 0 ]; do
  case $1 in
    --screenshot) out=${2:?--screenshot wants OUT.png}; shift 2 ;;
    --reader) reader=${2:?--reader wants READER.EXE}; shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="

here=$(dirname "$0")
tmp=$(mktemp -d)
cleanup() {
  "$here/xvfb.sh" stop "$tmp/xvfb"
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

# The screen of a display of our own: the usual one, or larger where the
# window needs more (przhost says how much, having shown nothing), with room
# for what Wine draws around it. X holds no screen over 32767 pixels a side.
screen_for() {
  local size status=0
  size=$(wine "$przhost" --frame-size "${options[@]}" "$(winepath -w "$file")" </dev/null 2>"$tmp/sizing") || status=$?
  # Its Wine session found no display: the one to show on starts afresh.
  wineserver -w
  if [ "$status" -ne 0 ] && ! [[ $size =~ ^[0-9]+x[0-9]+ ]]; then
    cat "$tmp/sizing" >&2
    exit "$status"
  fi
  size=${size%$'\r'}
  local width=$((${size%x*} + 64)) height=$((${size#*x} + 64))
  if [ "$width" -gt 32767 ] || [ "$height" -gt 32767 ]; then
    echo "run-przhost.sh: the window would be $size, larger than any display" >&2
    exit 1
  fi
  echo "$((width > 1280 ? width : 1280))x$((height > 1024 ? height : 1024))"
}

if display_answers; then
  if [ -n "$reader" ]; then
    echo "opening $file in PRZ Reader on $DISPLAY; close its window to end"
  elif [ -n "$out" ]; then
    echo "showing $file on $DISPLAY"
  else
    echo "showing $file on $DISPLAY; close the window to end"
  fi
elif [ -n "$reader" ]; then
  echo "run-przhost.sh: PRZ Reader opens a window, and no display answers at DISPLAY=${DISPLAY:-(unset)}" >&2
  exit 1
elif [ -z "$out" ]; then
  echo "run-przhost.sh: no display answers at DISPLAY=${DISPLAY:-(unset)}: give --screenshot OUT.png for a picture" >&2
  exit 1
else
  screen=$(screen_for) || exit
  DISPLAY=$("$here/xvfb.sh" start "$tmp/xvfb" "$screen") || exit 1
  export DISPLAY
fi

status=0
if [ -n "$reader" ]; then
  # The reader hands its window to a process of its own and returns; the
  # window stays until it is closed.
  wine "$reader" "$(winepath -w "$file")" </dev/null || status=$?
elif [ -n "$out" ]; then
  # The picture goes through a file of ours, which przhost names as it
  # writes it: that name is gone when this ends, so it stays unsaid.
  wine "$przhost" "${options[@]}" --screenshot "$(winepath -w "$tmp/page.bmp")" "$(winepath -w "$file")" \
    </dev/null >"$tmp/said" || status=$?
  sed '/^przhost: wrote /d' "$tmp/said"
else
  wine "$przhost" "${options[@]}" "$(winepath -w "$file")" </dev/null || status=$?
fi
# Wine's own processes go before the display they draw on.
wineserver -w
# A page shown in part (status 4) has its picture all the same.
if [ -n "$out" ] && { [ "$status" -eq 0 ] || [ "$status" -eq 4 ]; } && [ -s "$tmp/page.bmp" ]; then
  convert "$tmp/page.bmp" "$out"
  echo "the picture is in $out"
fi
exit "$status"
