#!/usr/bin/env bash
# The two builds' programs differ in title and requested execution level:
# the first carries neither a version resource nor a manifest; the second
# names its own product and asks for the highest available level.
#   check-programs.sh <first Sealforge.exe> <second Sealforge.exe>
set -uo pipefail
first=$1 second=$2
status=0
fail() { echo "FAIL: $*"; status=1; }
wrestool -l "$first" | grep -Eq "type=(16|version)[] ]" && fail "first build has a version resource"
wrestool -l "$first" | grep -Eq "type=(24|manifest)[] ]" && fail "first build has a manifest"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
resource() {  # resource <type> <program>: the resource's bytes
  rm -rf "$tmp/out" && mkdir "$tmp/out" && wrestool -x --raw -t "$1" -o "$tmp/out" "$2" 2>/dev/null && cat "$tmp/out"/*
}
manifest=$(resource 24 "$second")
grep -q 'requestedExecutionLevel level="highestAvailable"' <<<"$manifest" ||
  fail "second build: no highestAvailable level in its manifest: $manifest"
version=$(resource 16 "$second" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -d '\0')
grep -q "Sealforge E-book" <<<"$version" || fail "second build: product title missing from its version resource"
# Same imports: the second build is the same program.
imports() { x86_64-w64-mingw32-objdump -p "$1" 2>/dev/null | awk '/DLL Name/ {print $3}' | sort; }
[ "$(imports "$first")" = "$(imports "$second")" ] || fail "the builds import different libraries"
[ $status -eq 0 ] && echo "program resources as expected"
exit $status
