#!/usr/bin/env bash
# Builds the video generator and writes res/video/Quorvalent.avi.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-video-tools
cmake -S tools/video -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
mkdir -p res/video
"$build/make_video" res/video/Quorvalent.avi
python3 tools/video/check_avi.py res/video/Quorvalent.avi --frames 211
