#!/usr/bin/env bash
# Start-up to the docked icon, the program beside the smallest Qt tray
# program (bench/minimal_tray.cpp), started in turn on one virtual desktop,
# each many times: a single start varies by tens of percent on a shared
# machine, the median of many does not.
#
# The moment of docking is the icon window's reparenting into the tray host,
# seen by an event watcher on the root window (no polling beside the start);
# the moment of launch is taken just before the program is started. The
# program runs with settings already written (its first start is not
# counted; bench/footprint.sh times that one).
#
# Usage: bench/startup.sh [build-dir] [starts]   (run by hand, not in CI)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
starts=${2:-20}
. bench/virtual_desktop.sh
bench_setup startup "$build"

# Starts the program, waits for its icon, ends it; prints the seconds from
# the launch to the docking.
one_start() {
    local exe=$1 name=$2 events=$work/events.log
    local watcher
    watch_events "$events"
    local t0
    t0=$(date +%s.%N)
    HOME=$work/home XDG_CONFIG_HOME=$work/home/.config "$exe" >>"$work/prog.log" 2>&1 &
    local pid=$!
    local tries=0
    until icon_docked "$name"; do
        ((++tries < 400)) || { echo "startup: the icon of $name never docked" >&2; exit 1; }
        sleep 0.05
    done
    local icon
    icon=$(icon_window "$name")
    kill "$watcher" "$pid" 2>/dev/null || true
    wait "$watcher" "$pid" 2>/dev/null || true
    until_ok 10 sh -c "! xwininfo -id $panel -tree | grep -q '(\"$name\" '"
    docked_after "$events" "$icon" "$t0"
}

start_desktop "$work"
mkdir -p "$work/home"
one_start "$prog" quorvalent >/dev/null  # the first start writes the settings
: >"$work/minimal" >"$work/quorvalent"
for i in $(seq "$starts"); do
    one_start "$minimal" minimal_tray >>"$work/minimal"
    one_start "$prog" quorvalent >>"$work/quorvalent"
done

stats() { sort -g "$1" | awk '{a[NR] = $1} END {printf "%.4f %.4f %.4f\n", a[int((NR + 1) / 2)], a[int(NR * 0.1) + 1], a[int(NR * 0.9)]}'; }
read -r m_med m_lo m_hi < <(stats "$work/minimal")
read -r q_med q_lo q_hi < <(stats "$work/quorvalent")
echo "start-up to the docked icon, $starts starts each, in turn (s): median, 10th and 90th percentile"
printf '  %-18s %s  (%s .. %s)\n' "smallest Qt tray" "$m_med" "$m_lo" "$m_hi" "quorvalent" "$q_med" "$q_lo" "$q_hi"
ratio=$(awk -v q="$q_med" -v m="$m_med" 'BEGIN {printf "%.2f", q / m}')
verdict=$(awk -v r="$ratio" 'BEGIN {print (r <= 1.3) ? "PASS" : "FAIL"}')
echo "  ratio of the medians $ratio (target <= 1.3): $verdict"
