#!/usr/bin/env bash
# windows-texts.sh DIR FONTSDIR
# The texts that go to Windows with the plug-in, into DIR: the plug-in's
# license LICENSE.txt, each face's <Face>-LICENSE.txt and INSTALL.txt
# (INSTALL.txt.in with the product's identity filled in), all with CR LF line
# ends whatever their sources have, for Windows' Notepad. The setup program
# installs the licenses, the zip holds them all.
set -euo pipefail

dir=${1:?usage: windows-texts.sh DIR FONTSDIR}
fonts=${2:?missing FONTSDIR}
here=$(dirname "$0")

# The identity: value[PRZ_NAME] by name, faces the faces' names (every
# value quoted by the generator).
identity=$(cd "$here/.." && python3 -m tools.identity --shell -)
eval "$identity"

# INSTALL.txt.in with every @PRZ_NAME@ replaced by its value.
fill() {
  local text
  text=$(<"$1")
  for name in "${!value[@]}"; do
    text=${text//@$name@/${value[$name]}}
  done
  printf '%s\n' "$text"
}

# Every line end, LF, CR LF or a lone CR, as CR LF; the last line ends too.
crlf() {
  LC_ALL=C awk 'BEGIN { ORS = "\r\n" } { sub(/\r$/, ""); gsub(/\r/, ORS); print }'
}

mkdir -p "$dir"
crlf <"$here/../LICENSE" >"$dir/LICENSE.txt"
for face in "${faces[@]}"; do
  crlf <"$fonts/$face-LICENSE.txt" >"$dir/$face-LICENSE.txt"
done
fill "$here/INSTALL.txt.in" | crlf >"$dir/INSTALL.txt"
