#!/usr/bin/env bash
# Proves that the cues sound, in full, and that a cue gives up while another
# plays: a private PulseAudio server with a null sink records what the cue
# player (tests/cue_play_probe) sends, and the recording is measured.
# Usage: tests/e2e/cue_sounds.sh [build-dir]   (needs pulseaudio, parec, sox, python3)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
probe=$build/tests/cue_play_probe
[ -x "$probe" ] || { echo "cue_sounds: build the target cue_play_probe in $build first" >&2; exit 2; }

work=$(mktemp -d)
pa_pid="" rec_pid=""
cleanup() {
    [ -n "$rec_pid" ] && kill "$rec_pid" 2>/dev/null || true
    [ -n "$pa_pid" ] && kill "$pa_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "cue_sounds: FAIL: $*" >&2; exit 1; }

# 1. No sound server: every cue gives up quietly.
mkdir -m 700 "$work/empty"
out=$(env -u PULSE_SERVER XDG_RUNTIME_DIR="$work/empty" "$probe" snotify snext)
echo "$out"
grep -q '^snotify \(unavailable\|started\)' <<<"$out" || fail "no-server run: $out"

# 2. A private server with a null sink, recorded from its monitor.
export XDG_RUNTIME_DIR=$work/run HOME=$work
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER
pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$work/pa.log" \
    --load="module-null-sink sink_name=cue_sink" \
    --load="module-native-protocol-unix auth-anonymous=1" &
pa_pid=$!
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "the private sound server did not start"
pactl set-default-sink cue_sink

# Raw with a short latency: parec's WAV writer loses the first second.
parec -d cue_sink.monitor --rate=44100 --channels=1 --format=s16le --latency-msec=20 \
    >"$work/rec.raw" &
rec_pid=$!
# Wait until the recording stream exists, and a little more.
for _ in $(seq 50); do [ -n "$(pactl list short source-outputs)" ] && break; sleep 0.1; done
sleep 0.5
# snotify, then snext while snotify plays (must give up), then snext alone.
out=$("$probe" snotify snext +4000 snext +1500)
echo "$out"
kill "$rec_pid"; wait "$rec_pid" 2>/dev/null || true; rec_pid=""
sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/rec.raw" "$work/rec.wav"
[ -n "${CUE_SOUNDS_KEEP:-}" ] && cp "$work/rec.wav" "$CUE_SOUNDS_KEEP"

[ "$(sed -n 1p <<<"$out" | cut -d' ' -f2)" = started ] || fail "snotify did not start"
[ "$(sed -n 2p <<<"$out" | cut -d' ' -f2)" = busy ] || fail "snext did not give up while snotify played"
[ "$(sed -n 3p <<<"$out" | cut -d' ' -f2)" = started ] || fail "snext did not start"

sox "$work/rec.wav" -n stat 2>&1 | tee "$work/stat.txt" | grep -E 'Length|RMS +amplitude|Maximum amplitude'
rms=$(awk '/RMS +amplitude/ {print $3}' "$work/stat.txt")
awk -v r="$rms" 'BEGIN { exit !(r > 0.01) }' || fail "the recording is silent (RMS $rms)"

# The sounding stretches: two, each as long as the sounding part of its cue
# file (nothing cut off at the end), measured the same way.
python3 - "$work/rec.wav" res/sounds/snotify.wav res/sounds/snext.wav <<'PY'
import array, sys, wave

def samples(path):
    w = wave.open(path)
    raw = w.readframes(w.getnframes())
    if w.getsampwidth() == 1:
        s = [(b - 128) * 256 for b in raw]
    else:
        s = array.array('h', raw)
    return w.getframerate(), s[::w.getnchannels()]

def stretches(path):
    rate, s = samples(path)
    win = rate // 100  # 10 ms
    loud = [max(abs(x) for x in s[i:i + win]) > 300 for i in range(0, len(s) - win + 1, win)]
    runs, start = [], None
    for i, on in enumerate(loud + [False]):
        if on and start is None:
            start = i
        elif not on and start is not None:
            runs.append((start * 10, i * 10))
            start = None
    return [(a, b) for a, b in runs if b - a >= 50]

got = stretches(sys.argv[1])
want = [b - a for f in sys.argv[2:] for a, b in stretches(f)]
print("recorded stretches (ms):", got, "cue lengths (ms):", want)
ok = len(got) == len(want) and all(abs((b - a) - w) <= 50 for (a, b), w in zip(got, want))
sys.exit(0 if ok else 1)
PY
echo "cue_sounds: ok"
