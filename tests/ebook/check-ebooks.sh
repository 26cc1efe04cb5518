#!/usr/bin/env bash
# Converts every test book with the shipped e-book converter under Wine and
# reads the PDFs with poppler: page count and A4 size (pdfinfo), the chapters'
# text in order (pdftotext), the picture (pdftoppm); closed, broken, escaping
# and oversized books give no PDF and leave nothing outside.
#   check-ebooks.sh <wine-exec> <ebook-convert.exe> <fixtures> <work folder>
set -uo pipefail
wine_exec=$1 converter=$2 fixtures=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
status=0
fail() { echo "FAIL: $*"; status=1; }

convert_book() {  # convert_book <book file> -> <work>/<book file>.pdf
  "$wine_exec" "$converter" "Z:$fixtures/$1" "Z:$work/$1.pdf" >/dev/null 2>&1
}

ch1="Chapter One: The Harbour"
text1="The ships came in at dawn"
ch2="第二章 山路"
text2="我们沿着山路走了很久"

# book, pages, picture expected
while read -r book pages picture; do
  convert_book "$book"
  pdf="$work/$book.pdf"
  [ -s "$pdf" ] || { fail "$book: no PDF"; continue; }
  info=$(pdfinfo "$pdf" 2>&1) || { fail "$book: pdfinfo: $info"; continue; }
  got=$(awk '/^Pages:/ {print $2}' <<<"$info")
  [ "$got" = "$pages" ] || fail "$book: $got pages, expected $pages"
  grep -q '^Page size: *595 x 842' <<<"$info" || fail "$book: not A4"
  text=$(pdftotext -enc UTF-8 "$pdf" - 2>/dev/null | tr -s ' \n' '  ')
  # The chapters in reading order: each heading before its text, the first
  # chapter before the second.
  at=0
  for want in "$ch1" "$text1" "$ch2" "$text2"; do
    rest=${text:$at}
    [[ "$rest" == *"$want"* ]] || { fail "$book: \"$want\" missing or out of order in: $text"; break; }
    prefix=${rest%%"$want"*}
    at=$((at + ${#prefix} + ${#want}))
  done
  grep -q "Metadata only\|Table of contents entry" <<<"$text" && fail "$book: metadata or navigation shown as text"
  if [ "$picture" = yes ]; then
    # The picture is a black square: a solid dark area on the first page,
    # left after eroding away every text stroke.
    dark=$(pdftoppm -r 36 -gray -f 1 -l 1 "$pdf" |
      convert - -threshold 50% -negate -morphology Erode Square:4 -format '%[fx:mean*w*h]' info:)
    awk -v d="$dark" 'BEGIN { exit !(d > 100) }' || fail "$book: no picture on page 1 (solid dark pixels $dark)"
  else
    dark=$(pdftoppm -r 36 -gray -f 1 -l 1 "$pdf" |
      convert - -threshold 50% -negate -morphology Erode Square:4 -format '%[fx:mean*w*h]' info:)
    awk -v d="$dark" 'BEGIN { exit !(d == 0) }' || fail "$book: a solid dark area where only text is"
  fi
done <<'BOOKS'
epub2.epub 2 yes
epub3.epub 2 yes
book.fb2 1 yes
book.htmlz 1 yes
book.txtz 1 no
BOOKS

# No PDF for these; nothing lands outside the converter's own folder.
for book in book.mobi broken.epub escape-entry.epub bomb.epub understated.epub; do
  start=$(date +%s)
  convert_book "$book"
  [ -e "$work/$book.pdf" ] && fail "$book: a PDF was written"
  [ -e "$work/$book.pdf.part" ] && fail "$book: a partial PDF was left"
  [ $(( $(date +%s) - start )) -lt 120 ] || fail "$book: took too long"
done
# Where "../../escaped.txt" could land: around the output and in the prefix.
find "$(dirname "$(dirname "$work")")" ${WINEPREFIX:+"$WINEPREFIX/drive_c"} -name escaped.txt 2>/dev/null | grep -q . &&
  fail "escape-entry.epub: an entry was written outside"

# A reference that climbs out of the book is left out; the rest converts.
convert_book escape-reference.epub
if [ -s "$work/escape-reference.epub.pdf" ]; then
  pdftotext "$work/escape-reference.epub.pdf" - | grep -q "inside text" || fail "escape-reference.epub: text missing"
else
  fail "escape-reference.epub: no PDF"
fi

# The converter cleans up its unpacking folders.
prefix=$(WINEDEBUG=-all "$wine_exec" cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
temp_unix=$(WINEDEBUG=-all winepath -u "$prefix" 2>/dev/null || true)
if [ -n "$temp_unix" ] && ls -d "$temp_unix"/ebook-convert-* >/dev/null 2>&1; then
  fail "unpacking folders left in $temp_unix"
fi
[ $status -eq 0 ] && echo "all e-book conversions as expected"
exit $status
