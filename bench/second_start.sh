#!/usr/bin/env bash
# A second start beside the running copy, on a virtual desktop of its own:
#   - how long the second start takes to hand over and end (many starts,
#     median and 90th percentile; the goal is within a second);
#   - the same beside a copy that hangs (stopped with SIGSTOP): the start
#     waits for its answer, then ends;
#   - the waiting copy's memory (smaps_rollup: Rss, Pss, private pages) after
#     it has taken the session's name, and, with QV_BASE_EXE=path, a build
#     without the check measured the same way beside it.
#
# Usage: bench/second_start.sh [build-dir] [starts] [settle-s]   (by hand, not in CI)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
starts=${2:-20}
settle=${3:-20}
. bench/virtual_desktop.sh
bench_setup second_start "$build"

now_ns() { date +%s%N; }
rollup() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/smaps_rollup"; }
stats() { sort -g | awk '{a[NR] = $1} END {printf "median %.3f s, 90th percentile %.3f s, worst %.3f s\n", a[int((NR + 1) / 2)], a[int(NR * 0.9)], a[NR]}'; }

# Starts a copy on its own settings and waits for its icon; sets $pid.
first_copy() {
    local exe=$1 home=$2
    mkdir -p "$home"
    HOME=$home XDG_CONFIG_HOME=$home/.config "$exe" >>"$work/prog.log" 2>&1 &
    pid=$!
    pids+=($pid)
    until_ok 20 icon_docked quorvalent
}

# Seconds from a second start on the same settings to its end.
second_start() {
    local home=$1 t0 status=0
    t0=$(now_ns)
    HOME=$home XDG_CONFIG_HOME=$home/.config "$prog" >>"$work/second.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { echo "second_start: a second start ended with $status" >&2; exit 1; }
    awk -v a="$t0" -v b="$(now_ns)" 'BEGIN {printf "%.4f\n", (b - a) / 1e9}'
}

memory() {
    local label=$1 p=$2
    printf '  %-26s Rss %6s kB  Pss %6s kB  private %6s kB\n' "$label" "$(rollup "$p" Rss)" \
        "$(rollup "$p" Pss)" \
        "$(($(rollup "$p" Private_Clean) + $(rollup "$p" Private_Dirty)))"
}

start_desktop "$work"

if [ -n "${QV_BASE_EXE:-}" ]; then
    first_copy "$(realpath "$QV_BASE_EXE")" "$work/base"
    sleep "$settle"
    echo "waiting in the tray after ${settle} s:"
    memory "without the check" "$pid"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    until_ok 10 sh -c "! xwininfo -id $panel -tree | grep -q '(\"quorvalent\" '"
fi

first_copy "$prog" "$work/home"
sleep "$settle"
[ -n "${QV_BASE_EXE:-}" ] || echo "waiting in the tray after ${settle} s:"
memory "holding the session's name" "$pid"

# The first copy opens its settings dialog at the first start beside it; the
# starts after that find it open and bring it forward.
for _ in $(seq "$starts"); do second_start "$work/home"; done | stats >"$work/healthy"
echo "a second start beside the running copy, $starts starts: $(cat "$work/healthy")"

kill -STOP "$pid"
for _ in $(seq 5); do second_start "$work/home"; done | stats >"$work/hung"
kill -CONT "$pid"
echo "a second start beside a hung copy, 5 starts: $(cat "$work/hung")"
