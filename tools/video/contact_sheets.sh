#!/usr/bin/env bash
# Contact sheets of every frame range of the video, each frame at twice its
# size, for looking at them: tools/video/contact_sheets.sh [VIDEO] [OUT_DIR]
# Run tools/video/generate.sh first; it builds the generator that lists the ranges.
set -euo pipefail
cd "$(dirname "$0")/../.."
video=${1:-res/video/Quorvalent.avi}
out=${2:-build-video-tools/sheets}
mkdir -p "$out/frames"
python3 tools/video/check_avi.py "$video" --extract "$out/frames"
build-video-tools/make_video --ranges | while read -r first last what; do
  files=()
  for ((i = first; i <= last; i++)); do
    files+=("$out/frames/$(printf '%03d' "$i").jpg")
  done
  montage "${files[@]}" -resize 200% -tile 8x -geometry +2+2 -background '#777777' \
    "$out/range_${first}_${last}.png"
  echo "range_${first}_${last}.png: $what"
done
