#!/usr/bin/env bash
# xvfb.sh start STATE [WxH] | stop STATE
# An X display of our own (Xvfb) for what must show windows where no display
# answers: przhost's screenshots, the Wine tests' session, WebKit's browser
# tests, the readability check. start picks a free display, waits until it serves and prints its
# name (:N); the screen is WxH (default 1280x1024) at 24 bits. STATE, a
# folder, keeps the display's process and log; stop ends that display if it
# is still running.
set -euo pipefail

usage="usage: xvfb.sh start STATE [WxH] | stop STATE"
action=${1:?$usage}
state=${2:?$usage}

stop() {
  if [ -f "$state/xvfb.pid" ]; then
    local pid
    pid=$(cat "$state/xvfb.pid")
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] && kill "$pid" 2>/dev/null || true
  fi
  rm -f "$state/xvfb.pid" "$state/display"
}

start() {
  local screen=${1:-1280x1024}
  mkdir -p "$state"
  stop  # whatever an interrupted run left
  # Xvfb picks a free display itself and writes its number once it serves;
  # in a session of its own, it outlives this script.
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen}x24" \
    3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  for _ in $(seq 300); do
    [ -s "$state/display" ] && break
    kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$state/display" ]; then
    echo "xvfb.sh: Xvfb did not start:" >&2
    cat "$state/xvfb.log" >&2
    stop
    exit 1
  fi
  echo ":$(head -n1 "$state/display")"
}

case $action in
  start) shift 2; start "$@" ;;
  stop) stop ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
