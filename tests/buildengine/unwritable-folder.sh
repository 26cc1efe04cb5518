#!/usr/bin/env bash
# Runs one Wine test with FOLDER made unwritable below Wine: the immutable
# attribute refuses every new file even to root, where Wine honours neither a
# deny entry in a folder's access list nor read-only attributes. Skipped (77)
# where the attribute cannot be set (not root, or a file system without it).
#   unwritable-folder.sh FOLDER EMULATOR TEST_EXE FILTER
set -euo pipefail
folder=$1
shift 1
if [ -d "$folder" ]; then chattr -i "$folder" 2>/dev/null || true; fi
rm -rf "$folder"
mkdir -p "$folder"
if ! chattr +i "$folder" 2>/dev/null; then
  echo "cannot make $folder immutable here (needs root and a file system with the attribute)"
  rmdir "$folder"
  exit 77
fi
trap 'chattr -i "$folder"; rmdir "$folder"' EXIT
"$1" "$2" --gtest_also_run_disabled_tests --gtest_filter="$3"
