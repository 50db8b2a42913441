#!/usr/bin/env bash
# Regenerates the two sound cues in res/sounds/ (standard library only, deterministic).
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 tools/cues/make_cues.py res/sounds
