#!/usr/bin/env bash
# Builds the artwork generator and repaints every skin picture, icon and
# relaxation picture under res/. The output is deterministic: the same
# sources give the same files. Contact sheets for a look at the result go to
# the build directory (sheet_ru.png, sheet_en.png, sheet_pictures.png).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${QV_ARTWORK_BUILD:-$root/build-artwork-tools}"

cmake -S "$root/tools/artwork" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
QT_QPA_PLATFORM=offscreen "$build/qv_artwork" "$root/res" --sheets "$build"
