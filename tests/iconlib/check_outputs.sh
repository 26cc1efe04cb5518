#!/usr/bin/env bash
# Checks the programs patched under Wine with the Linux icon tools:
#   - same size as before, and every changed byte inside an icon image that
#     wrestool lists (so the appended payload and all else stayed);
#   - the images wrestool and icotool extract are, pixel for pixel, the new
#     icon's 32x32 and 48x48 and the old 16x16 and 256x256 pictures;
#   - Glyphwright.dll exports ChangeExeIcon at ordinal 1 and ChangeIcon at 2.
# check_outputs.sh OUTPUT_DIR FIXTURE_DIR GLYPHWRIGHT_DLL OBJDUMP
set -euo pipefail
out=$1 fixtures=$2 dll=$3 objdump=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# File offset and size of one icon image: wrestool lists its address (RVA),
# objdump where the resource section lies in memory and in the file.
icon_range() {
  local rva size base vma fileoff
  read -r rva size < <(wrestool -l "$1" |
    sed -n "s/^--type=3 --name=$2 .*offset=\(0x[0-9a-f]*\) size=\([0-9]*\)\].*/\1 \2/p")
  [ -n "${size:-}" ] || return 0
  base=$(x86_64-w64-mingw32-objdump -p "$1" | awk '/^ImageBase/ {print $2}')
  read -r vma fileoff < <(x86_64-w64-mingw32-objdump -h "$1" | awk '$2 == ".rsrc" {print $4, $6}')
  echo "$((rva - (0x$vma - 0x$base) + 0x$fileoff)) $size"
}

# The PNG that icotool extracts for one size from an icon file.
extract_png() {
  local ico=$1 size=$2 dir=$3
  mkdir -p "$dir"
  icotool -x -w "$size" -h "$size" -o "$dir" "$ico"
  ls "$dir"/*.png
}

checked=0
for orig in "$out"/*.orig.exe; do
  [ -e "$orig" ] || fail "no patched programs in $out"
  patched=${orig%.orig.exe}.patched.exe
  name=$(basename "${orig%.orig.exe}")
  [ "$(stat -c %s "$orig")" = "$(stat -c %s "$patched")" ] || fail "$name: size changed"

  ranges=()
  for id in 2 3; do
    read -r off size < <(icon_range "$orig" "$id")
    [ -n "${size:-}" ] || fail "$name: wrestool lists no icon $id"
    ranges+=("$((off + 1)) $((off + size))")
  done
  changed=0
  while read -r pos _ _; do
    changed=$((changed + 1))
    ok=0
    for r in "${ranges[@]}"; do
      read -r lo hi <<<"$r"
      if [ "$pos" -ge "$lo" ] && [ "$pos" -le "$hi" ]; then ok=1; break; fi
    done
    [ "$ok" = 1 ] || fail "$name: byte $pos changed outside the replaced icon images"
  done < <(cmp -l "$orig" "$patched" || true)
  [ "$changed" -gt 0 ] || fail "$name: nothing changed"

  wrestool -x -t 14 -o "$work/$name.ico" "$patched"
  for size in 16 32 48 256; do
    case $size in 32|48) want=new$size.png ;; *) want=app$size.png ;; esac
    got_png=$(extract_png "$work/$name.ico" "$size" "$work/$name-$size")
    differ=$(compare -metric AE "$got_png" "$fixtures/$want" null: 2>&1) ||
      fail "$name: the ${size}x${size} image is not $want ($differ pixels differ)"
  done
  checked=$((checked + 1))
  echo "$name: size kept, $changed bytes changed inside icons 2 and 3, images as expected"
done
[ "$checked" -ge 2 ] || fail "expected two patched programs, found $checked"

exports=$("$objdump" -p "$dll")
grep -q 'Ordinal Base 1$' <<<"$exports" || fail "ordinals do not start at 1"
grep -Eq '^\s*\[ *0\] ChangeExeIcon$' <<<"$exports" || fail "ChangeExeIcon is not the first name"
grep -Eq '^\s*\[ *1\] ChangeIcon$' <<<"$exports" || fail "ChangeIcon is not the second name"
echo "exports: ChangeExeIcon @1, ChangeIcon @2"
echo "1 passed, 0 failed"
