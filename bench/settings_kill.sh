#!/usr/bin/env bash
# Crash safety of the settings file ($XDG_CONFIG_HOME/Quorvalent/hive.reg).
#
# 1. The program's first start, killed with SIGKILL at a random moment within
#    WINDOW_MS of its start, TRIES times, each in a fresh home: the file must
#    hold no settings key or the whole key with its 22 defaults.
# 2. The OK of each dialog that writes settings (the settings dialog after a
#    font choice and without one, the picture dialog, the language dialog),
#    TRIES kills each: bench/settings_kill_driver makes the OK's writes in
#    rounds through the program's own store, over one settings file that
#    lives on from kill to kill, and is killed at a random moment within
#    OK_WINDOW_MS. After every kill the file must parse and hold either all
#    the values from before the round in progress (old) or all of its values
#    (new); "between" counts kills outside any round (before the first, or
#    between two).
# 3. Two copies writing different values at once, WRITES rounds each: one
#    makes the settings dialog's OK, the other the picture dialog's and the
#    language dialog's (storing the round number itself, so that any older
#    value shows). Before each round a copy checks that its last values are
#    still in the file; at the end both copies' last values must be there.
#
# Run by hand after a build (cmake --build build --target quorvalent
# settings_kill_driver):
#   bash bench/settings_kill.sh [TRIES] [WRITES] [WINDOW_MS] [OK_WINDOW_MS]
# defaults 1000 1000 300 60. Set PARTS to a subset of "first ok race" to run
# only those parts. Prints one line of counts per case; exits non-zero if any
# kill left a partial or unreadable file, or a copy lost or failed a write.
set -euo pipefail
cd "$(dirname "$0")/.."
tries=${1:-1000}
writes=${2:-1000}
window_ms=${3:-300}
ok_window_ms=${4:-60}
parts=${PARTS:-first ok race}
build=${BUILD:-build}
exe=${QV_EXE:-$build/bin/quorvalent}
driver=${QV_DRIVER:-$build/bin/settings_kill_driver}
if [[ " $parts " == *" first "* ]] && [ ! -x "$exe" ]; then
    echo "build the program first ($exe)" >&2
    exit 2
fi
[ -x "$driver" ] || { echo "build settings_kill_driver first ($driver)" >&2; exit 2; }
driver=$(realpath "$driver")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bad=0

# A random delay of less than $1 ms, as sleep takes it.
pause_under() {
    sleep "$(printf '0.%03d' $((RANDOM % $1)))"
}

if [[ " $parts " == *" first "* ]]; then
    declare -A first=([absent]=0 [whole]=0 [partial]=0 [unreadable]=0)
    for ((i = 1; i <= tries; i++)); do
        home="$work/first/$i"
        mkdir -p "$home/run"
        chmod 700 "$home/run"
        HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
            QT_QPA_PLATFORM=offscreen "$exe" >/dev/null 2>&1 &
        pid=$!
        pause_under "$window_ms"
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        outcome=$(XDG_CONFIG_HOME="$home/config" "$driver" first || true)
        first[$outcome]=$((${first[$outcome]:-0} + 1))
        [ "$outcome" = absent ] || [ "$outcome" = whole ] || echo "first start $i: $outcome" >&2
        rm -rf "$home"
    done
    echo "first start, $tries kills within ${window_ms} ms: no key ${first[absent]}," \
        "whole key ${first[whole]}, part of the key ${first[partial]}," \
        "unreadable ${first[unreadable]}"
    bad=$((bad + first[partial] + first[unreadable]))
fi

if [[ " $parts " == *" ok "* ]]; then
    for kind in settings-font settings picture language; do
        export XDG_CONFIG_HOME="$work/ok-$kind"
        "$driver" init
        declare -A seen=([old]=0 [new]=0 [between]=0 [partial]=0 [unreadable]=0)
        oks=0
        for ((i = 1; i <= tries; i++)); do
            cp "$XDG_CONFIG_HOME/Quorvalent/hive.reg" "$work/snapshot"
            : >"$work/progress"
            firstRound=$((i * 10000 + 1))
            "$driver" ok "$kind" "$firstRound" "$work/progress" &
            pid=$!
            pause_under "$ok_window_ms"
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            outcome=$("$driver" check "$kind" "$firstRound" "$work/progress" "$work/snapshot" ||
                true)
            seen[$outcome]=$((${seen[$outcome]:-0} + 1))
            oks=$((oks + $(grep -c '^done' "$work/progress" || true)))
            case $outcome in
                old | new | between) ;;
                *)
                    echo "OK of $kind, kill $i: $outcome ($(tail -n 1 "$work/progress"))" >&2
                    cp "$XDG_CONFIG_HOME/Quorvalent/hive.reg" "$work/snapshot" 2>/dev/null || true
                    ;;
            esac
        done
        echo "OK of $kind, $tries kills within ${ok_window_ms} ms: old ${seen[old]}," \
            "new ${seen[new]}, between two OKs ${seen[between]}, partial ${seen[partial]}," \
            "unreadable ${seen[unreadable]} ($oks OKs completed in all)"
        bad=$((bad + seen[partial] + seen[unreadable]))
        unset seen
    done
    unset XDG_CONFIG_HOME
fi

if [[ " $parts " == *" race "* ]]; then
    export XDG_CONFIG_HOME="$work/race"
    "$driver" init
    start=$(date +%s%N)
    "$driver" race a "$writes" >"$work/race-a" &
    a=$!
    "$driver" race b "$writes" >"$work/race-b" &
    b=$!
    status=0
    wait "$a" || status=1
    wait "$b" || status=1
    ms=$((($(date +%s%N) - start) / 1000000))
    echo "two copies, $writes rounds each in $ms ms: $(cat "$work/race-a");" \
        "$(cat "$work/race-b"); $("$driver" final "$writes" || true)"
    "$driver" final "$writes" >/dev/null || status=1
    bad=$((bad + status))
    unset XDG_CONFIG_HOME
fi

[ "$bad" -eq 0 ]
