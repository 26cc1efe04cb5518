#!/usr/bin/env bash
# Reads the disc images that the build test kept with 7-Zip and compares the
# names in each image's root with the names the test expected.
#   check-images.sh IMAGES_DIR   (one folder per case: player.iso, expected.txt)
set -euo pipefail
root=$1
fail() { echo "check-images: $*" >&2; exit 1; }
count=0
for dir in "$root"/*/; do
  [ -f "$dir/player.iso" ] || fail "no image in $dir"
  listed=$(7zz l -tUdf -slt -ba "$dir/player.iso" | sed -n 's/^Path = //p' | LC_ALL=C sort)
  expected=$(tr -d '\r' <"$dir/expected.txt" | LC_ALL=C sort)
  if [ "$listed" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$listed") >&2 || true
    fail "$(basename "$dir"): the image holds other names"
  fi
  # Every item reads back whole: 7-Zip's test of the image.
  7zz t -tUdf "$dir/player.iso" >/dev/null || fail "$(basename "$dir"): 7-Zip cannot read the items"
  count=$((count + 1))
done
[ "$count" -ge 3 ] || fail "only $count images"
echo "check-images: $count images hold the expected names"
