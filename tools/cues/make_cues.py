#!/usr/bin/env python3
"""Writes the two sound cues of the program as PCM WAVE files.

snotify.wav  about 1.4 s, 8-bit unsigned mono, 22050 Hz: a soft two-note chime
             that announces the end of a work interval.
snext.wav    about 0.37 s, 16-bit signed stereo, 8000 Hz: a short soft tone
             that announces the next exercise.

Only the standard library is used and nothing is random, so running the
script twice gives the same bytes.

Usage: make_cues.py OUTPUT_DIR
"""

import math
import struct
import sys
import wave
from pathlib import Path


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def raised_cosine(x):
    """0 at x <= 0, 1 at x >= 1, a smooth S-curve between: no click at the edges."""
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * x)


def strike(t, onset, freq, partials, attack):
    """One struck note: each partial (ratio, level, decay time in s) rings down
    exponentially after a gentle attack, as a small bell or a tuning bar does."""
    u = t - onset
    if u < 0.0:
        return 0.0
    ramp = raised_cosine(u / attack)
    total = 0.0
    for ratio, level, tau in partials:
        total += level * math.exp(-u / tau) * math.sin(2.0 * math.pi * freq * ratio * u)
    return ramp * total


def edge_fades(t, duration, fade_in, fade_out):
    return raised_cosine(t / fade_in) * raised_cosine((duration - t) / fade_out)


def render(rate, duration, voice, fade_in, fade_out, peak_db):
    """Samples in -1..1, normalised so that the loudest one sits at peak_db."""
    count = int(round(rate * duration))
    raw = []
    for n in range(count):
        t = n / rate
        raw.append(voice(t) * edge_fades(t, count / rate, fade_in, fade_out))
    peak = max(abs(s) for s in raw)
    gain = db_to_gain(peak_db) / peak
    return [s * gain for s in raw]


# Bell-like partials: a fundamental with a long ring, a slightly stretched
# octave and an inharmonic upper partial that fade faster (ratio, level, decay s).
CHIME_PARTIALS = (
    (1.0, 1.00, 0.42),
    (2.01, 0.32, 0.22),
    (2.76, 0.12, 0.10),
)


def chime(t):
    # "Ding-dong": A5, then E5 a fourth lower, the second note a little softer.
    return strike(t, 0.000, 880.00, CHIME_PARTIALS, 0.012) + 0.85 * strike(
        t, 0.380, 659.25, CHIME_PARTIALS, 0.012
    )


# C6 with a soft octave: both well below 3.5 kHz, the Nyquist limit being 4 kHz.
TONE_PARTIALS = (
    (1.0, 1.00, 0.16),
    (2.0, 0.20, 0.08),
)


def tone(t):
    return strike(t, 0.0, 1046.50, TONE_PARTIALS, 0.020)


def to_u8(s):
    # 8-bit WAVE is unsigned with silence at 128; 1..255 keeps the swing symmetric.
    return max(1, min(255, 128 + int(round(s * 127.0))))


def to_s16(s):
    return max(-32767, min(32767, int(round(s * 32767.0))))


def write_wave(path, rate, channels, width, frames):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(frames)


def make_snotify(path):
    rate = 22050
    samples = render(rate, 1.40, chime, fade_in=0.004, fade_out=0.25, peak_db=-6.0)
    write_wave(path, rate, 1, 1, bytes(to_u8(s) for s in samples))


def make_snext(path):
    rate = 8000
    samples = render(rate, 0.37, tone, fade_in=0.004, fade_out=0.08, peak_db=-6.0)
    frames = b"".join(struct.pack("<hh", v, v) for v in (to_s16(s) for s in samples))
    write_wave(path, rate, 2, 2, frames)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_cues.py OUTPUT_DIR\n")
        return 2
    out = Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    make_snotify(out / "snotify.wav")
    make_snext(out / "snext.wav")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
