#!/usr/bin/env bash
# make-zip.sh ZIP DLL32 DLL64 FONTSDIR
# The archive for installing by hand: npprz32.dll and npprz64.dll, the four
# faces with their licenses and INSTALL.txt (INSTALL.txt.in with the
# product's identity filled in) in one folder "prz-plugin"; the texts with
# CR LF line ends, for Windows' Notepad.
set -euo pipefail

zip=${1:?usage: make-zip.sh ZIP DLL32 DLL64 FONTSDIR}
dll32=${2:?missing DLL32}
dll64=${3:?missing DLL64}
fonts=${4:?missing FONTSDIR}
here=$(dirname "$0")
identity=$here/../engine/identity.h

# The quoted value of each "#define PRZ_NAME" of the identity, by name.
declare -A value
while IFS=$'\t' read -r name text; do
  value[$name]=$text
done < <(sed -n 's/^#define \(PRZ_[A-Z0-9_]*\) "\(.*\)"$/\1\t\2/p' "$identity")
faces=("${value[PRZ_FACE_1]}" "${value[PRZ_FACE_2]}" "${value[PRZ_FACE_3]}" "${value[PRZ_FACE_4]}")

# INSTALL.txt.in with every @PRZ_NAME@ replaced by its value.
fill() {
  local text
  text=$(<"$1")
  for name in "${!value[@]}"; do
    text=${text//@$name@/${value[$name]}}
  done
  printf '%s\n' "$text"
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dir=$stage/prz-plugin
mkdir "$dir"
cp "$dll32" "$dir/npprz32.dll"
cp "$dll64" "$dir/npprz64.dll"
for face in "${faces[@]}"; do
  cp "$fonts/$face.ttf" "$fonts/$face-LICENSE.txt" "$dir/"
done
fill "$here/INSTALL.txt.in" >"$dir/INSTALL.txt"

out=$(realpath -m "$zip")
rm -f "$out"
cd "$stage"
zip -q -X "$out" prz-plugin/npprz32.dll prz-plugin/npprz64.dll prz-plugin/*.ttf
zip -q -X -l "$out" prz-plugin/*.txt
