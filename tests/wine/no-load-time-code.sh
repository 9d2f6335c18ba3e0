#!/bin/sh
# no-load-time-code.sh NM DLL: the plug-in runs none of its own code when it
# is loaded (no C++ dynamic initialisers: DllMain only reports success), and
# the engine's derived tables are read-only data the compiler built.
set -eu
nm=$1 dll=$2
symbols=$("$nm" -C "$dll")
status=0
initialisers=$(printf '%s\n' "$symbols" | grep '_GLOBAL__sub_I' || true)
if [ -n "$initialisers" ]; then
  echo "$dll: dynamic initialisers:"
  echo "$initialisers"
  status=1
fi
for table in prz::scan::byteTables prz::shaping::shapeTables; do
  if ! printf '%s\n' "$symbols" | grep -q " R $table\$"; then
    echo "$dll: $table is not read-only data:"
    printf '%s\n' "$symbols" | grep " $table\$" || echo "  (not in the DLL)"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "$dll: no load-time code, constant tables read-only"
exit "$status"
