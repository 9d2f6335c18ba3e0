#!/usr/bin/env bash
# run-demo.sh PREFIX PRZHOST.EXE PAGE.html OUT.png [PRZHOST OPTIONS...]
# Opens the page in przhost under Wine in PREFIX and writes its screenshot as
# a PNG. On the display of $DISPLAY if one answers there, else on an Xvfb
# display of its own that lives as long as the run.
set -euo pipefail

prefix=${1:?usage: run-demo.sh PREFIX PRZHOST.EXE PAGE.html OUT.png [OPTIONS...]}
przhost=${2:?missing PRZHOST.EXE}
page=${3:?missing PAGE.html}
out=${4:?missing OUT.png}
shift 4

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
  echo "showing the page on $DISPLAY"
else
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$tmp/display" </dev/null >"$tmp/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$tmp/display" ]; then
    echo "run-demo.sh: Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=:$(head -n1 "$tmp/display")
fi

wine "$przhost" "$@" --screenshot "$(winepath -w "$tmp/page.bmp")" "$(winepath -w "$page")" </dev/null
# Wine's own processes go before the display they draw on.
wineserver -w
convert "$tmp/page.bmp" "$out"
echo "the demo page is in $out"
