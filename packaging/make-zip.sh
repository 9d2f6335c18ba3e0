#!/usr/bin/env bash
# make-zip.sh ZIP DLL32 DLL64 FONTSDIR
# The archive for installing by hand: npprz32.dll and npprz64.dll, the four
# faces with their licenses and INSTALL.txt in one folder "prz-plugin"; the
# texts with CR LF line ends, for Windows' Notepad.
set -euo pipefail

zip=${1:?usage: make-zip.sh ZIP DLL32 DLL64 FONTSDIR}
dll32=${2:?missing DLL32}
dll64=${3:?missing DLL64}
fonts=${4:?missing FONTSDIR}
faces=(Kavandi Moravel Dalvasi Sebandar)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dir=$stage/prz-plugin
mkdir "$dir"
cp "$dll32" "$dir/npprz32.dll"
cp "$dll64" "$dir/npprz64.dll"
for face in "${faces[@]}"; do
  cp "$fonts/$face.ttf" "$fonts/$face-LICENSE.txt" "$dir/"
done
cp "$(dirname "$0")/INSTALL.txt" "$dir/"

out=$(realpath -m "$zip")
rm -f "$out"
cd "$stage"
zip -q -X "$out" prz-plugin/npprz32.dll prz-plugin/npprz64.dll prz-plugin/*.ttf
zip -q -X -l "$out" prz-plugin/*.txt
