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
