#!/usr/bin/env bash
# make-prefix.sh PREFIX FONTSDIR [ARCH]
# Prepares a private Wine prefix the Windows tests run in: ARCH win32 (the
# default) for the 32-bit programs, win64 for the 64-bit ones (which also
# runs 32-bit programs, as 64-bit Windows does). The prefix is made once;
# every run then brings in the display fonts of FONTSDIR (missing or empty is
# fine), maps "Arial" to Liberation Sans, turns off the crash dialog (a
# crashing test must end, not wait for a click) and provides the short folder
# names Wine does not make. Quiet when there is nothing to do.
set -euo pipefail

prefix=${1:?usage: make-prefix.sh PREFIX FONTSDIR [win32|win64]}
fontsrc=${2:-}
arch=${3:-win32}
case $arch in
  win32 | win64) ;;
  *) echo "make-prefix.sh: ARCH is win32 or win64, not $arch" >&2; exit 2 ;;
esac

export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY  # nothing here needs a screen

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The stamp names the prefix's width; a prefix of the other width is made afresh.
made=$prefix/.prz-prefix-made
if [ "$(cat "$made" 2>/dev/null)" != "$arch" ]; then
  # What an interrupted run left behind is started afresh, but only if it is a prefix.
  if [ -e "$prefix" ] && [ -n "$(ls -A "$prefix")" ] && [ ! -e "$prefix/system.reg" ]; then
    echo "make-prefix.sh: $prefix exists and is no Wine prefix" >&2
    exit 1
  fi
  rm -rf "$prefix"
  mkdir -p "$prefix"
  echo "creating the $arch Wine prefix $prefix"
  if ! { wineboot -i && wineserver -w; } </dev/null >"$tmp/log" 2>&1; then
    cat "$tmp/log" >&2
    exit 1
  fi
  echo "$arch" >"$made"
fi

drive=$prefix/drive_c
fonts=$drive/windows/Fonts
mkdir -p "$fonts"

# The full name (name id 4) of a TrueType font, as Windows lists it.
face_name() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
tables = struct.unpack(">H", data[4:6])[0]
for i in range(tables):
    tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
    if tag != b"name":
        continue
    _, count, strings = struct.unpack(">HHH", data[offset:offset + 6])
    names = {}
    for j in range(count):
        rec = offset + 6 + 12 * j
        platform, _, _, nameid, length, start = struct.unpack(">6H", data[rec:rec + 12])
        if nameid == 4 and platform in (1, 3):
            raw = data[offset + strings + start:offset + strings + start + length]
            names[platform] = raw.decode("utf-16-be" if platform == 3 else "latin-1")
    print(names.get(3) or names.get(1) or "")
EOF
}

shopt -s nullglob
sources=(/usr/share/fonts/truetype/liberation*/LiberationSans-*.ttf)
[ -n "$fontsrc" ] && [ -d "$fontsrc" ] && sources+=("$fontsrc"/*.ttf "$fontsrc"/*.TTF)

settings=$tmp/prz-settings.reg
{
  printf 'REGEDIT4\r\n\r\n'
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\r\n'
  for src in "${sources[@]}"; do
    file=$(basename "$src")
    cmp -s "$src" "$fonts/$file" || cp "$src" "$fonts/$file"
    face=$(face_name "$src")
    printf '"%s (TrueType)"="%s"\r\n' "${face:-${file%.*}}" "$file"
  done
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"Arial"="Liberation Sans"\r\n'
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n'
  # The soak's thousand cycles draw classic scroll bars: Wine's themed one
  # takes some 10 ms a redraw, which would double the soak's time.
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\soak_test.exe\\DllOverrides]\r\n"uxtheme"=""\r\n'
} >"$settings"

# The registry is written only when the settings changed since the last run.
applied=$prefix/.prz-settings.reg
if ! cmp -s "$settings" "$applied"; then
  cp "$settings" "$drive/prz-settings.reg"
  # In the registry view of the prefix's own width, which its programs read.
  if ! { wine reg import 'C:\prz-settings.reg' "/reg:${arch#win}" && wineserver -w; } </dev/null >/dev/null 2>&1; then
    echo "make-prefix.sh: reg import failed in $prefix" >&2
    exit 1
  fi
  rm -f "$drive/prz-settings.reg"
  cp "$settings" "$applied"
fi

# The 8.3 names of the viewer's install folder; the folder itself belongs to
# the tests that need it.
[ -L "$drive/PROGRA~1" ] || ln -s "Program Files" "$drive/PROGRA~1"
[ -L "$drive/Program Files/VORAND~1" ] || ln -s Vorandel "$drive/Program Files/VORAND~1"
