#!/bin/sh
# Regenerates everything under assets/.
# Deterministic: the same tools and packages give byte-identical files.
# Needs Debian's python3-numpy, python3-pil, python3-fonttools, fonts-dejavu-core and vorbis-tools; uses the
# system interpreter on purpose (a pyenv or venv python may lack numpy/PIL).
set -eu
export PYTHONDONTWRITEBYTECODE=1
here=$(cd "$(dirname "$0")" && pwd)
PY=${PYTHON:-/usr/bin/python3}
"$PY" "$here/gen_sprites.py"
"$PY" "$here/gen_cat.py"        # before gen_ui: the logo poses the cat
"$PY" "$here/gen_ui.py"
"$PY" "$here/gen_audio.py"
sh "$here/gen_fonts.sh"
"$PY" "$here/gen_levels.py"
