#!/usr/bin/env bash
# Runs one Wine test under a file-size limit (in KiB) that lets the player
# template and its padding through but not the appended package (the test is
# disabled elsewhere). The signal a process gets at the limit is ignored, so
# the write fails instead.
#   file-size-limit.sh KIB EMULATOR TEST_EXE FILTER
set -euo pipefail
kib=$1
shift 1
trap '' XFSZ
ulimit -f "$kib"
exec "$1" "$2" --gtest_also_run_disabled_tests --gtest_filter="$3"
