#!/usr/bin/env bash
# Runs one Wine test with FOLDER made unwritable below Wine: the immutable
# attribute refuses every new file even to root, where Wine honours neither a
# deny entry in a folder's access list nor read-only attributes. Inside the
# test session's own user namespace (the emulated 32-bit run, or a session
# without root) the attribute cannot be set, but a read-only bind mount of the
# folder refuses writes just as well. Skipped (77) where neither works.
#   unwritable-folder.sh FOLDER EMULATOR TEST_EXE FILTER
set -euo pipefail
folder=$1
shift 1
if [ -d "$folder" ]; then chattr -i "$folder" 2>/dev/null || true; fi
rm -rf "$folder"
mkdir -p "$folder"
if chattr +i "$folder" 2>/dev/null; then
  trap 'chattr -i "$folder"; rmdir "$folder"' EXIT
elif mount --bind "$folder" "$folder" 2>/dev/null; then
  trap 'umount "$folder"; rmdir "$folder"' EXIT
  mount -o remount,bind,ro "$folder"
else
  echo "cannot make $folder unwritable here (needs root, or the session's own mount namespace)"
  rmdir "$folder"
  exit 77
fi
"$1" "$2" --gtest_also_run_disabled_tests --gtest_filter="$3"
