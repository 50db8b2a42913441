#!/usr/bin/env bash
# Idle cost of the program sitting in the tray, on a virtual desktop of its
# own (Xvfb, openbox, trayer, a private D-Bus session, a fresh HOME):
# start-up to the icon embedded in the tray host, memory (RSS, PSS, private),
# CPU and wakeups over an idle window, helper processes. Medians of the runs.
# Usage: bench/idle_tray.sh [build-dir] [runs] [settle-s] [idle-s]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
settle=${3:-20}
idle=${4:-120}
prog=$(realpath "$build/bin/quorvalent")
[ -x "$prog" ] || { echo "idle_tray: build quorvalent and qv_runtime_files in $build first" >&2; exit 2; }
hz=$(getconf CLK_TCK)

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits until a command succeeds, polling every 2 ms, for at most $1 seconds.
until_ok() {
    local limit=$1; shift
    local end=$(($(date +%s%N) + limit * 1000000000))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.002
    done
}

# The program's window inside the panel: the icon is docked.
icon_docked() {
    xwininfo -id "$panel" -tree | grep -q ': ("quorvalent" '
}

# Running, not a zombie that has yet to be reaped.
alive() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat")" != Z ]; }
panel_or_gone() { xdotool search --classname '^panel$' || ! alive "$1"; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}'; }
rollup() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/smaps_rollup"; }

start_desktop() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    until_ok 10 test -s "$work/display"
    export DISPLAY=:$(cat "$work/display")
    eval "$(dbus-launch --sh-syntax)"
    # The tray host now and then fails to open a display that has just come
    # up, and exits at once: it is started again.
    for _ in 1 2 3 4 5; do
        trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel \
            --height 32 --transparent false >/dev/null 2>&1 &
        local tray=$!
        until_ok 10 panel_or_gone "$tray" || true
        if alive "$tray"; then pids+=("$tray"); break; fi
    done
    until_ok 10 xdotool search --classname '^panel$'
    panel=$(xdotool search --classname '^panel$' | head -1)
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    until_ok 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

stop_desktop() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    pids=()
    unset DBUS_SESSION_BUS_PID
}

median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

: >"$work/results"
for run in $(seq "$runs"); do
    start_desktop
    home=$work/home$run
    mkdir -p "$home"
    t0=$(date +%s%N)
    HOME=$home XDG_CONFIG_HOME=$home/.config "$prog" >"$work/prog.log" 2>&1 &
    pid=$!
    pids+=($pid)
    until_ok 10 icon_docked || { echo "idle_tray: the icon never docked" >&2; exit 1; }
    t1=$(date +%s%N)
    sleep "$settle"
    c0=$(cpu_ticks "$pid") w0=$(wakeups "$pid")
    sleep "$idle"
    c1=$(cpu_ticks "$pid") w1=$(wakeups "$pid")
    helpers=$(pgrep -c -P "$pid" || true)
    qt_others=$(grep -l libQt6Core /proc/[0-9]*/maps 2>/dev/null | grep -vc "^/proc/$pid/" || true)
    printf '%s %s %s %s %s %s %s %s %s\n' \
        "$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", (b - a) / 1e9}')" \
        "$(rollup "$pid" Rss)" "$(rollup "$pid" Pss)" \
        "$(($(rollup "$pid" Private_Clean) + $(rollup "$pid" Private_Dirty)))" \
        "$(awk -v c="$((c1 - c0))" -v hz="$hz" -v s="$idle" 'BEGIN {printf "%.4f", 100 * c / hz / s}')" \
        "$(awk -v w="$((w1 - w0))" -v s="$idle" 'BEGIN {printf "%.4f", w / s}')" \
        "$helpers" "$qt_others" "$(ls /proc/$pid/task | wc -l)" | tee -a "$work/results"
    stop_desktop
done

col() { awk -v c="$1" '{print $c}' "$work/results" | median; }
echo
echo "runs: $runs, settle ${settle} s, idle ${idle} s (medians)"
printf 'start-up to the tray icon   %s s      (target <= 0.15)\n' "$(col 1)"
printf 'RSS                         %s KiB (target <= 30720)\n' "$(col 2)"
printf 'PSS                         %s KiB\n' "$(col 3)"
printf 'private                     %s KiB\n' "$(col 4)"
printf 'CPU while idle              %s %% of a core (target <= 0.01)\n' "$(col 5)"
printf 'wakeups while idle          %s /s   (target <= 0.05)\n' "$(col 6)"
printf 'helper processes            %s      (target 0)\n' "$(col 7)"
printf 'other Qt processes running  %s\n' "$(col 8)"
printf 'threads                     %s\n' "$(col 9)"
