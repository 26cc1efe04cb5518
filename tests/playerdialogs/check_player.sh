#!/usr/bin/env bash
# Checks a player made by the player-creation dialog with the Linux icon
# tools: every icon image of the copy, as wrestool and icotool extract it, is
# pixel for pixel the chosen icon file's image of the same size.
# check_player.sh KEPT_DIR (holding Sealview.exe and brand.ico)
set -euo pipefail
kept=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

[ -f "$kept/Sealview.exe" ] || fail "no player in $kept"
wrestool -x -t 14 -o "$work/copy.ico" "$kept/Sealview.exe"
sizes=$(icotool -l "$work/copy.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -u)
[ -n "$sizes" ] || fail "the copy has no icon images"
for size in $sizes; do
  mkdir -p "$work/copy$size" "$work/brand$size"
  icotool -x -w "$size" -h "$size" -o "$work/copy$size" "$work/copy.ico"
  icotool -x -w "$size" -h "$size" -o "$work/brand$size" "$kept/brand.ico"
  copy=$(ls "$work/copy$size"/*.png | head -1)
  brand=$(ls "$work/brand$size"/*.png 2>/dev/null | head -1) || true
  [ -n "$brand" ] || fail "the chosen icon has no ${size}x${size} image"
  diff=$(compare -metric AE "$copy" "$brand" null: 2>&1) || true
  [ "$diff" = 0 ] || fail "${size}x${size}: $diff pixels differ from the chosen icon"
  echo "${size}x${size}: the chosen icon's image"
done
