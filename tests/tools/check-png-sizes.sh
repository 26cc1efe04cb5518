#!/usr/bin/env bash
# Each kept screenshot is a PNG of its expected size, as an outside image
# reader (ImageMagick's identify) sees it.
#   check-png-sizes.sh <identify> <folder> <file> <width> <height> [<file> <width> <height>...]
set -uo pipefail
identify=$1
folder=$2
shift 2
status=0
while [ $# -ge 3 ]; do
  seen=$("$identify" -format '%m %w %h' "$folder/$1" 2>&1) || status=1
  if [ "$seen" != "PNG $2 $3" ]; then
    echo "$1: $seen (expected PNG $2 $3)"
    status=1
  fi
  shift 3
done
exit $status
