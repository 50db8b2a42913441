#!/usr/bin/env bash
# Real-time endurance of the built program: the work interval at 1 minute,
# sound on, on a virtual desktop of its own (Xvfb, openbox, trayer, a private
# D-Bus session and a private PulseAudio server with a null sink, a fresh
# HOME). The first half of the time runs in normal mode, where each reminder
# is the "snotify" cue; the second half in strict mode, where the prompt
# follows a minute after the cue and is refused (no, Cancel, OK) to start the
# next interval. Every reminder must come within 100 ms of its due time: a
# person notices later than that.
#
# What is measured (all on the realtime clock, in microseconds):
#   - the program's calls that reach the system, by strace -f --seccomp-bpf
#     (poll and ppoll, the writes, connect and futex: the end of the play
#     call is its last wait for the sound client's thread). The tracer stops the program
#     at each traced call, which on an idle virtual machine can take a
#     millisecond or more, in the very show measured;
#   - the cue's start: the main thread hands the new sound stream to the sound
#     client's thread (libpulse's one-byte "W" wake-up write, the first thing
#     the play call sends anywhere, after libcanberra has read the file);
#   - the prompt's map: the program's MapWindow request for the prompt on its
#     X connection (from the strace of its writes), and, for comparison, the
#     window manager mapping the prompt's frame, seen by xev on the root
#     window (time stamped as each line arrives);
#   - the moment an interval was armed: the tick that played the cue (normal
#     mode, and strict mode's minute before the prompt) arms it right after
#     the play call, with no system call on the way; the same round of the
#     event loop may then run other timers due at that moment (the icon's
#     blinking) before it polls again. The arming lies between the end of the
#     play call (its last wait for the sound client's thread) and the main
#     thread's next call. After a refusal, the arming is the handler's
#     last step before the program's UnmapWindow request for the prompt, and
#     came after the event loop's last wake-up before it. The report gives
#     each bracket and the deviations from both of its ends.
# due = armed + 60000 ms. The first cue of a run has no measured arming (the
# start-up arms it): the report gives how long after its tick it started.
# Passes when every cue start and every prompt map request measured from
# either end of its bracket is within 100 ms of due. After a refusal only the
# unmap end is judged: the arming is the handler's last step before it, while
# the wake-up before it comes before the warning box is torn down. The frame
# map seen through the window manager is reported, not judged.
#
# Usage: bench/realtime_soak.sh [minutes] [build-dir] [both|normal|strict]
# (run by hand, not in CI; needs strace, xev, xdotool, pulseaudio, python3).
# REALTIME_SOAK_KEEP=DIR keeps the raw logs there.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-60}
build=${2:-build}
modes=${3:-both}
prog=$(realpath "$build/bin/quorvalent")
[ -x "$prog" ] || { echo "realtime_soak: build quorvalent and qv_runtime_files in $build first" >&2; exit 2; }
for tool in strace xev xdotool pulseaudio pactl python3 stdbuf; do
    command -v "$tool" >/dev/null || { echo "realtime_soak: $tool is missing" >&2; exit 2; }
done
. bench/virtual_desktop.sh

work=$(mktemp -d)
pids=()
pa_pid=""
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    stop_desktop
    [ -n "$pa_pid" ] && kill "$pa_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    if [ -n "${REALTIME_SOAK_KEEP:-}" ]; then
        mkdir -p "$REALTIME_SOAK_KEEP" && cp -r "$work"/. "$REALTIME_SOAK_KEEP"/
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The settings of a user's earlier run: the 22 values, the interval at 1 minute.
write_hive() {
    local dir=$1/.config/Quorvalent strict=$2
    mkdir -p "$dir"
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\r\n'
        printf '"e1"=dword:00000001\r\n'
        for e in 2 3 4 5 6 7 8 9; do printf '"e%d"=dword:0000001e\r\n' "$e"; done
        printf '"sou"=dword:00000001\r\n"rem"=dword:%08x\r\n"st"=dword:00000000\r\n' "$strict"
        printf '"size_pic"=dword:00000000\r\n"l"=dword:00000001\r\n"fsz"=dword:0000000c\r\n'
        printf '"fnm"="MS Sans Serif"\r\n"fch"=dword:00000001\r\n"fstb"=dword:00000000\r\n'
        printf '"fsti"=dword:00000000\r\n"fstu"=dword:00000000\r\n"fsts"=dword:00000000\r\n'
        printf '"fcl"=dword:00000000\r\n\r\n'
    } >"$dir/hive.reg"
}

# A private sound server whose only sink records nothing: the cues really start.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER
HOME=$work pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$work/pa.log" \
    --load="module-null-sink sink_name=soak_sink" \
    --load="module-native-protocol-unix auth-anonymous=1" &
pa_pid=$!
until_ok 10 pactl info || { echo "realtime_soak: the sound server did not start" >&2; exit 1; }
pactl set-default-sink soak_sink

start_desktop "$work"

# One phase: the program under strace for $2 minutes, xev watching the root.
run_phase() {
    local mode=$1 length=$2 strict=0
    [ "$mode" = strict ] && strict=1
    local home=$work/home-$mode
    write_hive "$home" "$strict"
    python3 bench/realtime_soak.py watch "$work/xev-$mode.log" &
    local watch=$!
    pids+=($watch)
    sleep 1  # xev is watching before the program starts
    HOME=$home XDG_CONFIG_HOME=$home/.config \
        strace -f --seccomp-bpf -ttt -T -qq -xx -s 262144 -o "$work/trace-$mode.log" \
        -e trace=poll,ppoll,write,writev,sendmsg,sendto,connect,futex "$prog" >"$work/prog-$mode.log" 2>&1 &
    local tracer=$!
    pids+=($tracer)
    local end=$(($(date +%s) + length * 60 + 5))
    if [ "$strict" = 1 ]; then
        python3 bench/realtime_soak.py answer "$end" "$work/answers-$mode.log" "$work/xev-$mode.log" &
        pids+=($!)
    fi
    while [ "$(date +%s)" -lt "$end" ] && alive "$tracer"; do sleep 1; done
    alive "$tracer" || { echo "realtime_soak: the program ended early" >&2; cat "$work/prog-$mode.log" >&2; exit 1; }
    # The program (strace's child) ends; strace follows it out.
    local child
    child=$(cat "/proc/$tracer/task/$tracer/children" 2>/dev/null || true)
    [ -n "$child" ] && kill -TERM $child 2>/dev/null || true
    wait "$tracer" 2>/dev/null || true
    kill "$watch" 2>/dev/null || true
    wait "$watch" 2>/dev/null || true
}

case $modes in
    both) normal=$(((minutes + 1) / 2)) strict=$((minutes / 2)) ;;
    normal) normal=$minutes strict=0 ;;
    strict) normal=0 strict=$minutes ;;
    *) echo "realtime_soak: modes are both, normal or strict" >&2; exit 2 ;;
esac
echo "realtime_soak: $normal min normal, $strict min strict, interval 1 min, sound on"
[ "$normal" -gt 0 ] && run_phase normal "$normal"
[ "$strict" -gt 0 ] && run_phase strict "$strict"
python3 bench/realtime_soak.py report "$work"
