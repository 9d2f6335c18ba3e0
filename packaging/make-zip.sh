#!/usr/bin/env bash
# make-zip.sh ZIP DLL32 DLL64 FONTSDIR READER
# The archive for installing by hand: npprz32.dll and npprz64.dll, their
# license, the faces with theirs, the offline reader prz-reader.html
# (for every browser that no longer loads the plug-in) and INSTALL.txt in one
# folder "prz-plugin"; the texts as windows-texts.sh writes them, with CR LF
# line ends.
set -euo pipefail

zip=${1:?usage: make-zip.sh ZIP DLL32 DLL64 FONTSDIR READER}
dll32=${2:?missing DLL32}
dll64=${3:?missing DLL64}
fonts=${4:?missing FONTSDIR}
reader=${5:?missing READER}
here=$(dirname "$0")

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dir=$stage/prz-plugin
mkdir "$dir"
cp "$dll32" "$dir/npprz32.dll"
cp "$dll64" "$dir/npprz64.dll"
cp "$reader" "$dir/prz-reader.html"
"$here/windows-texts.sh" "$dir" "$fonts"
for license in "$dir"/*-LICENSE.txt; do  # a face beside each license
  cp "$fonts/$(basename "$license" -LICENSE.txt).ttf" "$dir/"
done

out=$(realpath -m "$zip")
rm -f "$out"
cd "$stage"
zip -q -X "$out" prz-plugin/npprz32.dll prz-plugin/npprz64.dll prz-plugin/prz-reader.html prz-plugin/*.ttf prz-plugin/*.txt
