#!/usr/bin/env bash
# Makes the test archives and pictures of the conversion tests.
#   make-fixtures.sh <7zz> <archive password> <output folder>
set -euo pipefail
sevenzip=$1 password=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out" "$work/tree/data"
cd "$work/tree"
printf 'MZ stand-in converter\n' > Pressrun.exe
printf 'read me\n' > data/readme.txt
pack() {  # pack <archive> <password> <files...>  (names encrypted unless HEADERS=off)
  local archive=$1 pw=$2
  shift 2
  "$sevenzip" a -t7z -bd -bso0 -mhe="${HEADERS:-on}" -p"$pw" "$out/$archive" "$@"
}
pack good.7z "$password" Pressrun.exe data/readme.txt
pack wrong-password.7z "${password}x" Pressrun.exe
# Names in the clear: a wrong password shows only when the data is read.
HEADERS=off pack wrong-password-open-names.7z "${password}x" Pressrun.exe
pack no-converter.7z "$password" data/readme.txt
# Damaged: the first half of a good archive.
head -c "$(( $(stat -c %s "$out/good.7z") / 2 ))" "$out/good.7z" > "$out/damaged.7z"
# Entry names that would leave the target folder (renamed inside the archive,
# since 7zz itself never stores them).
printf 'outside\n' > evil.txt
for kind in dotdot absolute drive; do
  pack "$kind.7z" "$password" Pressrun.exe evil.txt
done
"$sevenzip" rn -bd -bso0 -p"$password" "$out/dotdot.7z" evil.txt ../evil.txt
"$sevenzip" rn -bd -bso0 -p"$password" "$out/absolute.7z" evil.txt /evil.txt
"$sevenzip" rn -bd -bso0 -p"$password" "$out/drive.7z" evil.txt 'C:\evil.txt'
# A TIFF (red top-left quarter on blue) whose orientation tag says "rotate 90".
convert -size 40x20 xc:blue -fill red -draw "rectangle 0,0 19,9" -depth 8 -orient right-top "$out/rotated.tif"
