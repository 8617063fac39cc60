#!/bin/sh
# Writes the game's font (DejaVu Sans regular and bold, from Debian's fonts-dejavu-core) into
# assets/fonts/ with its licence note, cut down to the characters a Latin-script game shows
# (ASCII, Latin-1 and Latin Extended-A, the usual punctuation, a few symbols and arrows) by
# fontTools' subsetter (Debian's python3-fonttools). Outlines, hinting and layout are kept, so
# the text draws exactly as with the whole font; the other scripts made up nine tenths of it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../assets/fonts"
src=/usr/share/fonts/truetype/dejavu
PY=${PYTHON:-/usr/bin/python3}
# Latin, punctuation and symbols; U+FFFD for anything unknown.
unicodes='U+0020-007E,U+00A0-017F,U+0192,U+02C6-02DD,U+2010-2027,U+2030-203A,U+2044,U+20AC,U+2122,'\
'U+2190-2195,U+2212,U+2219,U+221E,U+2264,U+2265,U+25A0-25A1,U+25B2,U+25B6,U+25BC,U+25C0,U+25CF,'\
'U+2605,U+2606,U+2713,U+2715,U+FFFD'
mkdir -p "$out"
for f in DejaVuSans DejaVuSans-Bold; do
  # Every layout feature stays (the text library shapes with them). The old kern table goes, as
  # the subsetter's default: kept beside the subset layout tables it would kern pairs twice.
  "$PY" -m fontTools.subset "$src/$f.ttf" --unicodes="$unicodes" --layout-features='*' \
    --notdef-outline --name-IDs='*' --name-languages='*' --output-file="$out/$f.ttf" 2>/dev/null
done
{
  echo "DejaVuSans.ttf and DejaVuSans-Bold.ttf are the DejaVu fonts as shipped by Debian's"
  echo "fonts-dejavu-core package, cut down to the Latin characters, punctuation and symbols"
  echo "the game shows (tools/gen_fonts.sh); nothing else in them is changed."
  echo "They are distributed under the DejaVu Fonts License (the Bitstream Vera"
  echo "Fonts licence; DejaVu changes are in the public domain), reproduced below"
  echo "from /usr/share/doc/fonts-dejavu-core/copyright."
  echo
  cat /usr/share/doc/fonts-dejavu-core/copyright
} > "$out/LICENSE"
echo "fonts written to $out"
