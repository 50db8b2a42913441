#!/usr/bin/env bash
# Footprint of the program beside the smallest Qt tray program (an icon and a
# menu with one action, built here from bench/minimal_tray.cpp with the same
# compiler, flags and build type), each on a virtual desktop of its own:
# start-up to the icon docked in the tray host, memory, CPU, wake-ups
# (voluntary context switches) and helper processes, in four states of the
# program:
#   waiting   in the tray, the work interval not yet due;
#   blinking  the work interval has run out (normal reminders): the icon blinks;
#   rest      a rest started from the tray menu: the main window is shown;
#   hidden    the rest closed with the window's close button: back in the tray.
# The smallest tray program has only the first; it stands beside every state.
# Medians of the runs; the targets with PASS or FAIL at the end.
# Memory is judged by Private_Dirty (smaps): pages only this process holds,
# which the system cannot take back without swapping them out. Clean pages
# of files (code, fonts, the video) are the system's to drop at any moment;
# they are reported as Private_Clean, beside RSS and PSS, not judged.
#
# Usage: bench/footprint.sh [build-dir] [runs] [settle-s] [window-s]
# QV_EXE=path measures another build of the program (with its files beside it);
# QV_SHOTS=dir keeps a screenshot of each state as its window begins;
# QV_SMAPS=dir keeps the memory map (smaps) of each state at its end.
# The smallest tray is measured once more after its menu was shown, for the
# hidden state's memory (text laid out once) beside it.
# Each run takes about  5 x (settle + window) + the work interval  seconds;
# the work interval is the whole minutes that the waiting state needs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
settle=${3:-20}
window=${4:-120}
. bench/virtual_desktop.sh
bench_setup footprint "$build"

# Time on a CPU in nanoseconds over all threads; clock ticks where the kernel
# keeps no scheduler statistics.
cpu_ns() {
    if [ -r "/proc/$1/schedstat" ]; then
        cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'
    else
        awk -v hz="$(getconf CLK_TCK)" '{printf "%d\n", ($14 + $15) * 1e9 / hz}' "/proc/$1/stat"
    fi
}
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}'; }
rollup() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/smaps_rollup"; }
median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# The work interval in whole minutes: the waiting state's settle and window
# lie inside it, and so do the blinking window and the rest's closing.
minutes=$(((settle + window + 10 + 59) / 60))
interval_s=$((minutes * 60))

now_ns() { date +%s%N; }
seconds_since() { awk -v a="$1" -v b="$(now_ns)" 'BEGIN {printf "%.3f", (b - a) / 1e9}'; }

# Starts a program with a HOME of its own and waits for its icon in the tray:
# sets $pid and $startup (seconds from the launch to the docked icon). The
# moment of docking is the icon window's reparenting into the tray host, as
# an event watcher on the root window saw it arrive: polling the window tree
# would cost the starting program CPU and time the poll, not the start.
launch() {
    local exe=$1 name=$2 home=$3
    local t0 events=$work/events-$name-$run.log
    local watcher
    watch_events "$events"
    pids+=($watcher)
    t0=$(date +%s.%N)
    HOME=$home XDG_CONFIG_HOME=$home/.config "$exe" >>"$work/prog.log" 2>&1 &
    pid=$!
    pids+=($pid)
    local tries=0
    until icon_docked "$name"; do
        ((++tries < 400)) || { echo "footprint: the icon of $name never docked" >&2; exit 1; }
        sleep 0.05
    done
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    startup=$(docked_after "$events" "$(icon_window "$name")" "$t0")
}

# One state of a running program: a settle, then a window of $window seconds
# over which CPU and wake-ups are counted; memory and helpers at its end.
# Appends "program state start-up rss pss cpu% wakeups/s helpers note
# private-dirty private-clean".
measure() {
    local who=$1 state=$2 wait_first=$3 note=${4:--}
    sleep "$wait_first"
    local c0 w0 c1 w1
    if [ -n "${QV_SHOTS:-}" ]; then
        mkdir -p "$QV_SHOTS"
        import -silent -window root "$QV_SHOTS/$who-$state-$run.png"
    fi
    c0=$(cpu_ns "$pid") w0=$(wakeups "$pid")
    sleep "$window"
    c1=$(cpu_ns "$pid") w1=$(wakeups "$pid")
    if [ -n "${QV_SMAPS:-}" ]; then
        mkdir -p "$QV_SMAPS"
        cat "/proc/$pid/smaps" >"$QV_SMAPS/$who-$state-$run.smaps"
    fi
    printf '%s %s %s %s %s %s %s %s %s %s %s\n' "$who" "$state" "$startup" \
        "$(rollup "$pid" Rss)" "$(rollup "$pid" Pss)" \
        "$(awk -v c="$((c1 - c0))" -v s="$window" 'BEGIN {printf "%.4f", 100 * c / 1e9 / s}')" \
        "$(awk -v w="$((w1 - w0))" -v s="$window" 'BEGIN {printf "%.4f", w / s}')" \
        "$(pgrep -c -P "$pid" || true)" "$note" \
        "$(rollup "$pid" Private_Dirty)" "$(rollup "$pid" Private_Clean)" | tee -a "$work/results"
}

# How many different pictures the icon shows over three seconds.
icon_pictures() {
    local win
    win=$(icon_window quorvalent)
    for _ in 1 2 3 4 5 6; do
        import -silent -window "$win" rgb:- | md5sum
        sleep 0.5
    done | sort -u | wc -l
}

# The main window while it is shown: the visible window of the program that is
# the skin's width.
main_window() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^quorvalent$' 2>/dev/null); do
        if xwininfo -id "$w" | grep -q 'Width: 785$'; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
main_window_gone() { ! main_window; }
windows_shown() { xdotool search --onlyvisible --classname '^quorvalent$' 2>/dev/null | wc -l; }
more_windows_than() { [ "$(windows_shown)" -gt "$1" ]; }

# The first item of the tray menu, as a user reaches it: a right click on the
# icon, then the keyboard.
start_rest() {
    local icon x y w h before
    icon=$(icon_window quorvalent)
    eval "$(xwininfo -id "$icon" | awk -F: '
        /Absolute upper-left X/ {print "x=" $2 + 0} /Absolute upper-left Y/ {print "y=" $2 + 0}
        /Width/ {print "w=" $2 + 0} /Height/ {print "h=" $2 + 0}')"
    before=$(windows_shown)
    xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 3
    until_ok 10 more_windows_than "$before" || { echo "footprint: no tray menu" >&2; exit 1; }
    sleep 0.3
    xdotool key Down Return
    until_ok 20 main_window || { echo "footprint: the rest did not start" >&2; exit 1; }
}

# The smallest tray's menu, opened with a right click on its icon and closed
# with Escape: text laid out once, as the program's is during a rest.
minimal_menu_once() {
    local icon x y w h
    icon=$(icon_window minimal_tray)
    eval "$(xwininfo -id "$icon" | awk -F: '
        /Absolute upper-left X/ {print "x=" $2 + 0} /Absolute upper-left Y/ {print "y=" $2 + 0}
        /Width/ {print "w=" $2 + 0} /Height/ {print "h=" $2 + 0}')"
    xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 3
    until_ok 10 sh -c "xdotool search --onlyvisible --pid $pid | grep -q ." ||
        { echo "footprint: no menu of the smallest tray" >&2; exit 1; }
    sleep 0.5
    xdotool key Escape
    sleep 0.5
}

# The window's close cross: the pointer over it shows the pressable picture,
# which takes the click.
close_rest() {
    local win x y
    win=$(main_window)
    eval "$(xwininfo -id "$win" | awk -F: '
        /Absolute upper-left X/ {print "x=" $2 + 0} /Absolute upper-left Y/ {print "y=" $2 + 0}')"
    xdotool mousemove --sync $((x + 714 + 9)) $((y + 114 + 8))
    sleep 0.5
    xdotool mousemove --sync $((x + 714 + 10)) $((y + 114 + 8))
    sleep 0.5
    xdotool click 1
    until_ok 20 main_window_gone || { echo "footprint: the rest did not close" >&2; exit 1; }
    # The pointer leaves the place of the window.
    xdotool mousemove --sync 5 700
}

: >"$work/results"
echo "program state start-up_s RSS_KiB PSS_KiB CPU_% wakeups/s helpers note Private_Dirty_KiB Private_Clean_KiB"
for run in $(seq "$runs"); do
    # The smallest Qt tray program, waiting in the tray.
    start_desktop "$work"
    mkdir -p "$work/min$run"
    launch "$minimal" minimal_tray "$work/min$run"
    measure minimal waiting "$settle"
    # After its menu was shown once: the reference for the program hidden
    # after a rest, which has laid out text too (reported, not a target).
    minimal_menu_once
    measure minimal after-menu "$settle"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    stop_desktop

    start_desktop "$work"
    home=$work/home$run
    mkdir -p "$home"
    # A first start writes the settings; it is timed too, then ended.
    launch "$prog" quorvalent "$home"
    first_start=$startup
    hive=$home/.config/Quorvalent/hive.reg
    until_ok 10 grep -q '"fcl"' "$hive" || { echo "footprint: no settings written" >&2; exit 1; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    until_ok 10 sh -c "! xwininfo -id $panel -tree | grep -q '(\"quorvalent\" '"
    echo "quorvalent first-start $first_start - - - - - - - -" | tee -a "$work/results"
    # Normal reminders (the default) after a short work interval.
    sed -i "s/^\"e1\"=dword:.*/\"e1\"=dword:$(printf '%08x' "$minutes")/" "$hive"

    launch "$prog" quorvalent "$home"
    docked=$(now_ns)
    measure quorvalent waiting "$settle"
    # In normal reminders the icon blinks from the end of a work interval;
    # where the cycle timer's re-arm comes after the first switch of the icon,
    # the blinking pauses until the next interval ends. The state is measured
    # in the first interval whose end starts a lasting blinking.
    for k in 1 2 3; do
        left=$(awk -v d="$docked" -v n="$(now_ns)" -v i="$((k * interval_s))" \
            'BEGIN {s = i + 3 - (n - d) / 1e9; printf "%.3f", (s > 0 ? s : 0)}')
        sleep "$left"
        pictures=$(icon_pictures)
        [ "$pictures" -gt 1 ] && break
    done
    measure quorvalent blinking 0 "icon-pictures:$pictures,interval:$k"
    start_rest
    measure quorvalent rest "$settle"
    close_rest
    measure quorvalent hidden "$settle"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    stop_desktop
done

# Median of column $3 over the lines of program $1 in state $2.
med() { awk -v p="$1" -v s="$2" -v c="$3" '$1 == p && $2 == s {print $c}' "$work/results" | median; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
verdict() { awk "BEGIN {exit !($1)}" && echo PASS || echo FAIL; }

echo
echo "runs: $runs, settle ${settle} s, window ${window} s, work interval ${minutes} min (medians)"
min_start=$(med minimal waiting 3) min_rss=$(med minimal waiting 4) min_pss=$(med minimal waiting 5)
min_cpu=$(med minimal waiting 6) min_wak=$(med minimal waiting 7) min_help=$(med minimal waiting 8)
min_dirty=$(med minimal waiting 10) min_clean=$(med minimal waiting 11)
printf '%-34s %10s %10s %10s %10s %10s\n' "" waiting blinking rest hidden "smallest Qt tray"
row() {
    local label=$1 col=$2 fmt=$3 ref=$4
    printf '%-34s' "$label"
    for state in waiting blinking rest hidden; do
        printf ' %10s' "$($fmt "$(med quorvalent "$state" "$col")")"
    done
    printf ' %10s\n' "$($fmt "$ref")"
}
same() { echo "$1"; }
row "start-up to the docked icon (s)" 3 same "$min_start"
row "private dirty (MiB)" 10 mib "$min_dirty"
row "private clean (MiB)" 11 mib "$min_clean"
row "RSS (MiB)" 4 mib "$min_rss"
row "PSS (MiB)" 5 mib "$min_pss"
row "CPU (% of one core)" 6 same "$min_cpu"
row "wake-ups a second" 7 same "$min_wak"
row "helper processes" 8 same "$min_help"
printf '%-34s %10s\n' "first start, no settings file (s)" "$(med quorvalent first-start 3)"
printf '%-34s %10s MiB private dirty, %s MiB RSS, %s MiB PSS\n' "smallest tray after its menu" \
    "$(mib "$(med minimal after-menu 10)")" "$(mib "$(med minimal after-menu 4)")" \
    "$(mib "$(med minimal after-menu 5)")"
echo "blinking seen (icon pictures over 3 s): $(awk '$2 == "blinking" {print $9}' "$work/results" | tr '\n' ' ')"

q_start=$(med quorvalent waiting 3)
echo
echo "targets"
printf '  %-52s %s\n' "start-up $q_start s <= 1.3 x $min_start s" \
    "$(verdict "$q_start <= 1.3 * $min_start")"
# Waiting costs at most 1 MiB more than the smallest tray; after a rest,
# whose text layout and pictures leave some of the heap behind, 2 MiB.
for limit in "waiting 1" "hidden 2"; do
    set -- $limit
    dirty=$(med quorvalent "$1" 10)
    printf '  %-52s %s\n' "private dirty $1 $(mib "$dirty") MiB <= $(mib "$min_dirty") + $2 MiB" \
        "$(verdict "$dirty <= $min_dirty + $2 * 1024")"
done
for state in waiting hidden; do
    wak=$(med quorvalent "$state" 7) cpu=$(med quorvalent "$state" 6)
    printf '  %-52s %s\n' "wake-ups $state $wak /s <= 0.05" "$(verdict "$wak <= 0.05")"
    printf '  %-52s %s\n' "CPU $state $cpu % <= $min_cpu %" "$(verdict "$cpu <= $min_cpu")"
done
for state in waiting blinking rest hidden; do
    help=$(med quorvalent "$state" 8)
    printf '  %-52s %s\n' "helper processes $state $help = 0" "$(verdict "$help == 0")"
done
