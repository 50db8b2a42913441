# A virtual desktop of one's own for the benchmarks: Xvfb, a private D-Bus
# session, the trayer notification area and openbox. Sourced, not run:
#   . bench/virtual_desktop.sh; start_desktop "$work"; ...; stop_desktop
# start_desktop exports DISPLAY and sets $panel (the tray host's window);
# every process it starts is ended by stop_desktop, by process id.
desktop_pids=()

# Waits until a command succeeds, polling every 2 ms, for at most $1 seconds.
until_ok() {
    local limit=$1; shift
    local end=$(($(date +%s%N) + limit * 1000000000))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.002
    done
}

# Running, not a zombie that has yet to be reaped.
alive() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat")" != Z ]; }
panel_or_gone() { xdotool search --classname '^panel$' || ! alive "$1"; }

start_desktop() {
    local work=$1
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    desktop_pids+=($!)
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
        if alive "$tray"; then desktop_pids+=("$tray"); break; fi
    done
    until_ok 10 xdotool search --classname '^panel$'
    panel=$(xdotool search --classname '^panel$' | head -1)
    openbox --sm-disable >/dev/null 2>&1 &
    desktop_pids+=($!)
    until_ok 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

stop_desktop() {
    local i
    for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do kill "${desktop_pids[i]}" 2>/dev/null || true; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    desktop_pids=()
    unset DBUS_SESSION_BUS_PID
}

# The tray benchmarks' common set-up: $prog (the program, or $QV_EXE),
# $minimal (the smallest Qt tray, built here), a work directory $work, and an
# exit trap that ends every process in $pids, the desktop, and removes $work.
bench_setup() {
    local who=$1 build=$2
    prog=$(realpath "${QV_EXE:-$build/bin/quorvalent}")
    [ -x "$prog" ] || { echo "$who: build quorvalent and qv_runtime_files in $build first" >&2; exit 2; }
    cmake --build "$build" --target minimal_tray >/dev/null
    minimal=$(realpath "$build/bin/minimal_tray")
    work=$(mktemp -d)
    pids=()
    trap bench_cleanup EXIT
}
bench_cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    stop_desktop
    wait 2>/dev/null || true
    rm -rf "$work"
}

# A window of that instance name inside the tray host: the icon is docked.
icon_docked() { xwininfo -id "$panel" -tree | grep -q ": (\"$1\" "; }
# The docked icon's window id.
icon_window() { xwininfo -id "$panel" -tree | awk -v k="(\"$1\" " 'index($0, k) {print $1; exit}'; }

# Starts an event watcher on the root window, logging to $1, and waits until
# it listens (its log exists once it has started xev, and a moment more);
# sets $watcher to its process id.
watch_events() {
    rm -f "$1"
    python3 bench/realtime_soak.py watch "$1" &
    watcher=$!
    until_ok 10 test -e "$1"
    sleep 0.2
}

# Seconds from launch time $3 (seconds since the epoch) to the reparenting of
# window $2 (the icon docking in the tray host), from an event watcher's log
# $1 (bench/realtime_soak.py watch); nan when it never came.
docked_after() {
    python3 - "$1" "$2" "$3" <<'PY'
import sys
sys.path.insert(0, "bench")
from realtime_soak import xev_events
events, icon, t0 = sys.argv[1], int(sys.argv[2], 16), float(sys.argv[3])
docked = [t for t, kind, window, parent in xev_events(events)
          if kind == "ReparentNotify" and window and int(window, 16) == icon]
print(f"{docked[0] - t0:.4f}" if docked else "nan")
PY
}
