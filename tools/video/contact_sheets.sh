#!/usr/bin/env bash
# Contact sheets of every frame range of the video, for looking at them:
# tools/video/contact_sheets.sh [VIDEO] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
video=${1:-res/video/Quorvalent.avi}
out=${2:-build-video-tools/sheets}
mkdir -p "$out/frames"
python3 tools/video/check_avi.py "$video" --extract "$out/frames"
ranges="0-15 16-31 32-47 48-68 69-94 94-119 120-122 123-163 164-204 205-205 206-210"
for r in $ranges; do
  first=${r%-*}
  last=${r#*-}
  files=()
  for ((i = first; i <= last; i++)); do
    files+=("$out/frames/$(printf '%03d' "$i").jpg")
  done
  montage "${files[@]}" -resize 200% -tile 8x -geometry +2+2 -background '#777777' \
    "$out/range_${first}_${last}.png"
done
echo "contact sheets in $out"
