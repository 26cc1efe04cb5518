#!/usr/bin/env bash
# Makes the pictures of the zoom library tests, and ImageMagick's own
# area-averaged reductions of them as raw B, G, R, A bytes to compare with.
#   make-fixtures.sh <output folder>
set -euo pipefail
python3=${SF_PYTHON3:-python3}
out=$1
rm -rf "$out"
mkdir -p "$out"
cd "$out"

# Four colours in quadrants: red top-left, lime top-right, blue bottom-left,
# yellow bottom-right, so that every turn shows in the corners.
quad="-size 40x20 xc:red -fill lime -draw 'rectangle 20,0 39,9' -fill blue -draw 'rectangle 0,10 19,19' -fill yellow -draw 'rectangle 20,10 39,19'"
eval convert "$quad" -define png:color-type=6 quad.png
convert quad.png BMP3:quad.bmp
convert quad.png -compress none quad.tif
# TGA in both row orders: ImageMagick keeps the rows as they are and only
# flags their order, so the bottom-up file gets its rows flipped first.
convert quad.png -orient top-left quad.tga
convert quad.png -flip quad-bottom-up.tga
convert quad.png quad.gif
convert quad.png -quality 95 quad.jpg

# JPEGs whose EXIF block asks for a turn (6: 90 degrees clockwise, 8: 270).
"$python3" - quad.jpg <<'PY'
import struct, sys
src = open(sys.argv[1], 'rb').read()
for orientation in (6, 8):
    tiff = b'II' + struct.pack('<HI', 42, 8) + struct.pack('<HHHIHHI', 1, 0x0112, 3, 1, orientation, 0, 0)
    body = b'Exif\0\0' + tiff
    app1 = b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body
    open('exif%d.jpg' % orientation, 'wb').write(src[:2] + app1 + src[2:])
PY
[ "$(identify -format '%[orientation]' exif6.jpg)" = RightTop ]
[ "$(identify -format '%[orientation]' exif8.jpg)" = LeftBottom ]

# A PNG with transparency: an opaque red disc fading out on a transparent
# green field.
convert -size 64x48 radial-gradient:white-black -channel A -separate +channel \
  \( -size 64x48 xc:red \) +swap -compose CopyOpacity -composite \
  -background 'rgba(0,255,0,0)' -define png:color-type=6 alpha.png

# A photo-like picture of odd size, and a larger one for thumbnails.
convert -seed 7 -size 301x199 plasma:fractal -blur 0x1 -depth 8 -define png:color-type=6 photo.png
convert -seed 9 -size 1200x800 plasma:fractal -quality 90 large.jpg

# An animated GIF: a red frame, then a blue one.
convert -delay 20 -size 30x20 xc:red xc:blue -loop 0 anim.gif

# Animated GIFs whose frames tell themselves apart by colour, for the GIF
# picture class and the viewer. ImageMagick's -delay is in hundredths of a
# second; its -loop counts the plays and writes that less one.
# Red 0.4 s, lime 1 s, blue 0.4 s, without end.
convert -size 30x20 -delay 40 xc:red -delay 100 xc:lime -delay 40 xc:blue -loop 0 frames.gif
# Plays twice (the file's loop value 1), 0.1 s a frame.
convert -size 8x8 -delay 10 xc:red xc:lime xc:blue -loop 2 twice.gif
# The same without the looping extension: plays once.
"$python3" - twice.gif once.gif <<'PY'
import sys
src = open(sys.argv[1], 'rb').read()
at = src.index(b'\x21\xff\x0bNETSCAPE2.0')
open(sys.argv[2], 'wb').write(src[:at] + src[at + 19:])
PY
# No delays at all, and delays of 0.01 s and 0.02 s.
convert -size 8x8 -delay 0 xc:red xc:lime xc:blue -loop 0 nodelay.gif
convert -size 8x8 -delay 1 xc:red -delay 2 xc:lime -loop 0 short.gif
# A second frame that covers only a 10 x 10 patch of the first.
convert -size 30x20 -delay 10 xc:red -dispose none -page +5+5 -size 10x10 xc:blue -loop 0 partial.gif

# Damaged and foreign data.
convert photo.png -quality 90 photo.jpg
head -c "$(( $(stat -c %s photo.jpg) / 3 ))" photo.jpg > truncated.jpg
printf 'This is a text file, not a picture.\n' > notes.txt
: > empty.png

# ImageMagick's reductions (area averaging), sized as the library rounds them.
for job in photo.png:0.5 photo.png:0.37 photo.png:0.1 photo.png:0.9 photo.png:0.013 alpha.png:0.5 alpha.png:0.3; do
  name=${job%%:*} factor=${job#*:}
  size=$(identify -format '%w %h' "$name")
  read -r w h <<<"$("$python3" -c "import math,sys; f=float(sys.argv[3]); print(*(max(1, math.floor(int(v)*f+0.5)) for v in sys.argv[1:3]))" $size "$factor")"
  convert "$name" -scale "${w}x${h}!" -depth 8 "BGRA:${name%.png}-${w}x${h}.bgra"
done

# ImageMagick's quarter turns of the photo (larger than one tile of the turn).
for angle in 90 180 270; do
  convert photo.png -rotate "$angle" -depth 8 "BGRA:photo-turned-$angle.bgra"
done
