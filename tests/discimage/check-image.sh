#!/usr/bin/env bash
# Reads one image written by the Wine test with two independent readers and
# compares it with the tree it was made from:
#   udfinfo: UDF revision, block size, volume label, block count, file and
#            directory counts;
#   7-Zip:   the listed paths, sizes and file times equal the source tree's,
#            and every file's bytes equal its source's (streamed, so large
#            files need no disk).
# Large images are removed after a successful check to keep the build small.
#   check-image.sh CASE_DIR   (holds src/ and image.iso)
set -euo pipefail
dir=$1
iso=$dir/image.iso
src=$dir/src
fail() { echo "check-image: $*" >&2; exit 1; }
[ -f "$iso" ] || fail "no image at $iso"

info=$(udfinfo "$iso") || fail "udfinfo cannot read $iso"
field() { sed -n "s/^$1=//p" <<<"$info"; }
[ "$(field udfrev)" = 1.02 ] || fail "UDF revision $(field udfrev)"
[ "$(field blocksize)" = 2048 ] || fail "block size $(field blocksize)"
[[ "$(field label)" =~ ^[0-9]{8}_[0-9]{6}$ ]] || fail "label '$(field label)'"
[ "$(field vid)" = "$(field label)" ] || fail "volume identifier '$(field vid)'"
[ "$(field integrity)" = closed ] || fail "integrity $(field integrity)"
size=$(stat -c %s "$iso")
[ $((size % 2048)) -eq 0 ] || fail "image size $size is not whole blocks"
[ "$(field blocks)" = $((size / 2048)) ] || fail "udfinfo blocks $(field blocks), file has $((size / 2048))"
files=$(find "$src" -type f | wc -l)
dirs=$(find "$src" -mindepth 1 -type d | wc -l)
[ "$(field numfiles)" = "$files" ] || fail "udfinfo files $(field numfiles), source has $files"
[ "$(field numdirs)" = $((dirs + 1)) ] || fail "udfinfo directories $(field numdirs), source has $dirs and the root"

# Paths with sizes and, for files, modification times (to the second) as
# 7-Zip lists them, against the source tree.
listed=$(7zz l -tUdf -slt -ba "$iso" | awk '
  function out() { if (path != "") print path "|" (folder == "+" ? "dir" : size "|" modified) }
  /^Path = / { out(); path = substr($0, 8); folder = ""; size = ""; modified = "" }
  /^Folder = / { folder = $3 }
  /^Size = / { size = $3 }
  /^Modified = / { modified = substr($0, 12, 19) }
  END { out() }' | LC_ALL=C sort)
expected=$(cd "$src" && find . -mindepth 1 \( -type d -printf '%P|dir\n' -o -type f -printf '%P|%s|%TY-%Tm-%Td %TH:%TM:%TS\n' \) |
  sed -E 's/(:[0-9]{2})\.[0-9]+$/\1/' | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$listed") >&2 || true
  fail "7-Zip lists another tree"
fi

# Every file's bytes.
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  cmp <(7zz x -tUdf -so "$iso" "$rel" 2>/dev/null) "$file" || fail "'$rel' differs from its source"
done < <(find "$src" -type f -print0)

if [ "$size" -gt $((256 << 20)) ]; then rm -f "$iso"; fi
echo "check-image: $(basename "$dir"): $files files, $dirs directories, $size bytes read back identically"
