#!/usr/bin/env bash
# wine-session.sh start STATE PREFIX FONTSDIR ARCH | stop STATE
# One X display (Xvfb) and one persistent wineserver in the prefix of one
# width (ARCH win32 or win64, make-prefix.sh) for a whole ctest run, shared by
# every Windows test of that width; ctest runs start and stop as a fixture.
# STATE is a folder of the build tree; run-in-wine.sh reads the session from
# it.
set -euo pipefail

action=${1:?usage: wine-session.sh start STATE PREFIX FONTSDIR ARCH | stop STATE}
state=${2:?missing STATE}

stop() {
  if [ -f "$state/env" ]; then
    (. "$state/env" && wineserver -k) >/dev/null 2>&1 || true
  fi
  if [ -f "$state/xvfb.pid" ]; then
    pid=$(cat "$state/xvfb.pid")
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] && kill "$pid" 2>/dev/null || true
  fi
  rm -f "$state/env" "$state/xvfb.pid" "$state/display"
}

start() {
  local prefix=${1:?missing PREFIX} fontsdir=${2:-} arch=${3:?missing ARCH}
  mkdir -p "$state"
  stop  # whatever an interrupted run left
  "$(dirname "$0")/make-prefix.sh" "$prefix" "$fontsdir" "$arch"
  # The viewer's folder, which the buttons test makes and removes: an
  # interrupted run leaves it, and the soak's hand-off needs it missing.
  rm -rf "$prefix/drive_c/Program Files/Vorandel"

  # Xvfb picks a free display itself and writes its number once it serves.
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 \
    3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$state/display" ] && break
    kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$state/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$state/xvfb.log" >&2
    stop
    exit 1
  fi

  cat >"$state/env" <<ENV
export DISPLAY=:$(head -n1 "$state/display")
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
