#!/bin/sh
# Copies the game's font (DejaVu Sans, from Debian's fonts-dejavu-core) into
# assets/fonts/ with its licence note.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../assets/fonts"
src=/usr/share/fonts/truetype/dejavu
mkdir -p "$out"
cp "$src/DejaVuSans.ttf" "$src/DejaVuSans-Bold.ttf" "$out/"
{
  echo "DejaVuSans.ttf and DejaVuSans-Bold.ttf are the DejaVu fonts, unmodified,"
  echo "as shipped by Debian's fonts-dejavu-core package."
  echo "They are distributed under the DejaVu Fonts License (the Bitstream Vera"
  echo "Fonts licence; DejaVu changes are in the public domain), reproduced below"
  echo "from /usr/share/doc/fonts-dejavu-core/copyright."
  echo
  cat /usr/share/doc/fonts-dejavu-core/copyright
} > "$out/LICENSE"
echo "fonts copied to $out"
