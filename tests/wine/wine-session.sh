#!/usr/bin/env bash
# wine-session.sh start STATE PREFIX FONTSDIR ARCH [WxH] | stop STATE
# One X display (standin/xvfb.sh, a screen of WxH, default 1280x1024) and one
# persistent wineserver in the prefix of one width (ARCH win32 or win64,
# make-prefix.sh) for a whole ctest run, shared by every Windows test of that
# width; ctest runs start and stop as a fixture. STATE is a folder of the
# build tree; run-in-wine.sh reads the session from it.
set -euo pipefail

action=${1:?usage: wine-session.sh start STATE PREFIX FONTSDIR ARCH [WxH] | stop STATE}
state=${2:?missing STATE}
here=$(dirname "$0")

stop() {
  if [ -f "$state/env" ]; then
    (. "$state/env" && wineserver -k) >/dev/null 2>&1 || true
  fi
  "$here/../../standin/xvfb.sh" stop "$state"
  rm -f "$state/env"
}

start() {
  local prefix=${1:?missing PREFIX} fontsdir=${2:-} arch=${3:?missing ARCH} screen=${4:-1280x1024} display
  mkdir -p "$state"
  stop  # whatever an interrupted run left
  "$here/make-prefix.sh" "$prefix" "$fontsdir" "$arch"
  # The viewer's folder, which the buttons test makes and removes: an
  # interrupted run leaves it, and the soak's hand-off needs it missing.
  rm -rf "$prefix/drive_c/Program Files/Vorandel"

  display=$("$here/../../standin/xvfb.sh" start "$state" "$screen")

  cat >"$state/env" <<ENV
export DISPLAY=$display
export WINEPREFIX='$prefix' WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES='mscoree=;mshtml='
ENV
  # The server stays up until stop; starting Wine's own services once here
  # spares the first tests the wait.
  (. "$state/env" && wineserver -p && wine cmd /c exit) </dev/null >/dev/null 2>&1
}

case $action in
  start) shift 2; start "$@" ;;
  stop) stop ;;
  *) echo "unknown action: $action" >&2; exit 2 ;;
esac
