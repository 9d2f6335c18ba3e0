#!/usr/bin/env bash
# run-in-wine.sh STATE PROGRAM [ARGS...]
# Runs a Windows test program in the Wine session of STATE (wine-session.sh);
# the program's exit code is the result.
set -euo pipefail

state=${1:?usage: run-in-wine.sh STATE PROGRAM [ARGS...]}
shift
if [ ! -f "$state/env" ]; then
  echo "no Wine session in $state: run the wine.session test first (ctest fixture)" >&2
  exit 1
fi
. "$state/env"
exec wine "$@" </dev/null
