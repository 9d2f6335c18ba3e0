#!/usr/bin/env bash
# build.sh OUT OBJ FONTS
# Writes the web viewer to OUT: the engine compiled to WebAssembly
# (prz-engine.wasm, objects in OBJ) with the converter's reading of documents
# (convert/, its tables made from convert/encoding.txt), the ES modules of
# web/, the display faces of FONTS as web fonts with
# their metrics table, and the viewer page. Debian's clang and wasm-ld only:
# the engine needs no C library, web/freestanding stands in for the three
# C++ headers it includes.
set -euo pipefail

out=${1:?usage: build.sh OUT OBJ FONTS}
obj=${2:?missing OBJ}
fonts=${3:?missing FONTS}
top=$(cd "$(dirname "$0")/../.." && pwd)
python=/usr/bin/python3  # Debian's, with fontTools and brotli
mkdir -p "$out" "$obj"

# -Wchar-subscripts and -Wenum-enum-conversion are clang's alone, and the
# engine indexes tables by ' ' and combines its merge enums on purpose.
flags=(--target=wasm32 -std=c++17 -O2 -ffreestanding -fno-exceptions -fno-rtti -nostdinc++
       -isystem "$top/web/freestanding" -I"$top" -fvisibility=hidden
       -Wall -Wextra -Wshadow -Wconversion -Wno-char-subscripts -Wno-enum-enum-conversion)
# The converter's tables, made anew when their data or their maker changes.
tables=$obj/encoding_tables.cpp
if [ ! -e "$tables" ] || [ -n "$(find "$top/convert/encoding.txt" "$top/convert/make_tables.py" \
      "$top/tools/encoding_table.py" -newer "$tables")" ]; then
  "$python" "$top/convert/make_tables.py" --encoding "$tables"
fi
sources=(engine/display_fonts.cpp engine/glyph_forms.cpp engine/page_layout.cpp engine/shaper.cpp
         engine/tokenizer.cpp convert/decode.cpp web/layout_entry.cpp web/text_entry.cpp web/memory.cpp)
objects=()
for source in "${sources[@]}" "$tables"; do
  [ "$source" = "$tables" ] && path=$tables || path=$top/$source
  object=$obj/$(basename "${source%.cpp}").o
  objects+=("$object")
  [ "$source" = web/memory.cpp ] && extra=(-fno-builtin) || extra=()
  # Rebuilt when the source or any engine, converter or web header is newer.
  if [ -e "$object" ] && [ -z "$(find "$path" "$top"/engine/*.h "$top"/convert/*.h "$top"/web/freestanding \
        -newer "$object" | head -n1)" ]; then
    continue
  fi
  clang++ "${flags[@]}" "${extra[@]}" -c "$path" -o "$object"
done
# Static initialisers run once through __wasm_call_ctors, which the script calls.
wasm-ld --no-entry --export=__wasm_call_ctors --strip-debug -z stack-size=65536 -o "$out/prz-engine.wasm" "${objects[@]}"

"$python" "$top/tools/web/identity.py" "$out/prz-identity.js"
"$python" "$top/tools/format_facts.py" --js "$out/prz-frame.js"
"$python" "$top/tools/fonts/build_fonts.py" --out "$fonts" --web "$out"
for face in "$fonts"/*-LICENSE.txt; do cp "$face" "$out/fonts/"; done
cp /usr/share/doc/fonts-liberation/copyright "$out/fonts/Latin-LICENSE.txt"
cp "$top"/web/*.js "$top"/web/index.html "$out/"
