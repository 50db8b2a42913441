#!/usr/bin/env bash
# Kills the program with SIGKILL at a random moment of its first start, over
# and over, and checks what each start left: no settings key, or the whole key
# with its 22 values. Run by hand after a build:
#   bash bench/first_start_kill.sh [TRIES] [WINDOW_MS]
# Prints how many starts ended in each state; exits non-zero if any start left
# a settings file with part of the key.
set -euo pipefail
cd "$(dirname "$0")/.."
tries=${1:-60}
window_ms=${2:-300}
exe=${QV_EXE:-build/bin/quorvalent}
[ -x "$exe" ] || { echo "build the program first ($exe)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
absent=0 whole=0 partial=0
for ((i = 1; i <= tries; i++)); do
    home="$work/$i"
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
        QT_QPA_PLATFORM=offscreen "$exe" >/dev/null 2>&1 &
    pid=$!
    delay=$((RANDOM % window_ms))
    sleep "$(printf '0.%03d' "$delay")"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    hive="$home/config/Quorvalent/hive.reg"
    if [ ! -s "$hive" ] || ! grep -q 'Quorvalent\\V2\\Data\]' "$hive"; then
        absent=$((absent + 1))
    elif [ "$(grep -c '^"' "$hive")" -eq 22 ]; then
        whole=$((whole + 1))
    else
        partial=$((partial + 1))
        echo "try $i (killed after ${delay} ms): $(grep -c '^"' "$hive") of 22 values" >&2
    fi
done
echo "first start killed $tries times within ${window_ms} ms: no key $absent, whole key $whole, part of the key $partial"
[ "$partial" -eq 0 ]
