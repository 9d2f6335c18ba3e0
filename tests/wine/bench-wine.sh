#!/usr/bin/env bash
# bench-wine.sh STATE FONTSDIR PREFIX32 PRZHOST32 PREFIX64 PRZHOST64
# przhost's benchmark mode (--bench) for the 32-bit plug-in in PREFIX32 and
# for the 64-bit one in PREFIX64, each in a Wine session of its own under
# STATE (wine-session.sh), one after the other so that neither slows the
# other; then the two median paint times side by side, each with the part of
# it spent inside the counted GDI calls.
set -euo pipefail

state=${1:?usage: bench-wine.sh STATE FONTSDIR PREFIX32 PRZHOST32 PREFIX64 PRZHOST64}
fonts=${2:?missing FONTSDIR}
prefix32=${3:?missing PREFIX32}
przhost32=${4:?missing PRZHOST32}
prefix64=${5:?missing PREFIX64}
przhost64=${6:?missing PRZHOST64}

here=$(dirname "$0")
declare -A median inCalls
for width in 32 64; do
  prefix=prefix$width przhost=przhost$width
  session=$state/win$width
  "$here/wine-session.sh" start "$session" "${!prefix}" "$fonts" "win$width"
  echo "$width-bit plug-in:"
  status=0
  "$here/run-in-wine.sh" "$session" "${!przhost}" --bench | tee "$session/report" || status=$?
  "$here/wine-session.sh" stop "$session"
  [ "$status" -eq 0 ] || exit "$status"
  median[$width]=$(sed -n 's/.*time per paint: median \([0-9.]*\) ms.*/\1/p' "$session/report")
  inCalls[$width]=$(sed -n 's/.*inside the counted GDI calls: median \([0-9.]*\) ms.*/\1/p' "$session/report")
done
echo "median paint: 32-bit ${median[32]} ms (${inCalls[32]} in GDI calls)," \
  "64-bit ${median[64]} ms (${inCalls[64]} in GDI calls)"
