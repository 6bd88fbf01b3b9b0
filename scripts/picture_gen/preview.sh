#!/bin/sh
# Regenerates the named pictures (all when none is named) and renders them to build/pictures/.
set -e
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
python3 "$ROOT/scripts/picture_gen/generate.py" "$@"
TOOL="$ROOT/build/pictures/picture_preview"
if [ ! -x "$TOOL" ]; then
  mkdir -p "$ROOT/build/pictures"
  g++ -std=c++20 -O2 -I"$ROOT" -I/usr/include/stb -DGM_SOURCE_DIR="\"$ROOT\"" \
    "$ROOT/tools/picture_preview/main.cpp" "$ROOT/game/picture/Picture.cpp" \
    "$ROOT/game/picture/PictureLibrary.cpp" "$ROOT/engine/ui/AssetPaths.cpp" -lstb -o "$TOOL"
fi
if [ $# -eq 0 ]; then
  "$TOOL" "$ROOT/build/pictures"
else
  files=""
  for n in "$@"; do files="$files $ROOT/assets/pictures/$n.txt"; done
  "$TOOL" "$ROOT/build/pictures" $files
fi
