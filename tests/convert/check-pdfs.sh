#!/usr/bin/env bash
# Reads the converter's sample PDFs with pdfinfo: each must parse and have the
# expected page count (0 in expected.txt: more than one page), and its first
# page must not be blank; a plain note's text must be found by pdftotext.
#   check-pdfs.sh <folder>
set -euo pipefail
folder=$1
[ -s "$folder/expected.txt" ] || { echo "no samples in $folder"; exit 1; }
status=0
while read -r pdf pages; do
  info=$(pdfinfo "$folder/$pdf" 2>&1) || { echo "$pdf: pdfinfo failed: $info"; status=1; continue; }
  got=$(awk '/^Pages:/ {print $2}' <<<"$info")
  if { [ "$pages" -eq 0 ] && [ "$got" -lt 2 ]; } || { [ "$pages" -ne 0 ] && [ "$got" -ne "$pages" ]; }; then
    echo "$pdf: $got pages, expected $pages"
    status=1
  fi
  grep -q '^Page size: *595 x 842' <<<"$info" || { echo "$pdf: not A4"; status=1; }
  case $pdf in empty.pdf) continue ;; esac
  # Ink on the first page: its darkest pixel, rendered by poppler, is dark.
  darkest=$(pdftoppm -r 72 -gray -f 1 -l 1 "$folder/$pdf" | convert - -format '%[fx:minima]' info:)
  if ! awk -v m="$darkest" 'BEGIN { exit !(m < 0.5) }'; then
    echo "$pdf: first page is blank (darkest $darkest)"
    status=1
  fi
done < "$folder/expected.txt"
# The text laid over the page pictures can be found and copied.
text=$(pdftotext -enc UTF-8 "$folder/one.pdf" - 2>/dev/null || true)
grep -q "A short note." <<<"$text" || { echo "one.pdf: its text cannot be found: $text"; status=1; }
exit $status
