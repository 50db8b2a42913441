#!/usr/bin/env python3
"""Strict reader of the exercise video: checks the RIFF structure, the
headers, the index and every frame's JPEG markers, and can extract frames.

usage: check_avi.py VIDEO.avi [--frames N] [--extract DIR]
"""
import argparse
import os
import struct
import sys


class Bad(Exception):
    pass


def need(cond, what):
    if not cond:
        raise Bad(what)


def chunks(data, start, end):
    """Yields (fourcc, data_start, size) for the chunks between start and end."""
    pos = start
    while pos < end:
        need(pos + 8 <= end, f"chunk header at {pos} runs past its parent")
        fourcc = data[pos:pos + 4]
        (size,) = struct.unpack_from("<I", data, pos + 4)
        need(pos + 8 + size <= end, f"chunk {fourcc!r} at {pos} runs past its parent")
        yield fourcc, pos + 8, size
        pos += 8 + size + (size & 1)
    need(pos == end, f"chunks end at {pos}, parent at {end}")


def jpeg_info(frame):
    """Checks the markers of a baseline JPEG; returns (width, height, sampling)."""
    need(frame[:2] == b"\xff\xd8", "frame does not start with SOI")
    need(frame[-2:] == b"\xff\xd9", "frame does not end with EOI")
    pos = 2
    sof = None
    seen = set()
    while True:
        need(frame[pos] == 0xFF, f"no marker at {pos}")
        marker = frame[pos + 1]
        if marker == 0xDA:
            seen.add(marker)
            break
        (length,) = struct.unpack_from(">H", frame, pos + 2)
        seen.add(marker)
        if marker in (0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF):
            raise Bad(f"not baseline: SOF marker {marker:#x}")
        if marker == 0xC0:
            precision, height, width, comps = struct.unpack_from(">BHHB", frame, pos + 4)
            need(precision == 8 and comps == 3, "baseline SOF0 with 8 bits and 3 components")
            sampling = tuple(frame[pos + 10 + 3 * i + 1] for i in range(comps))
            sof = (width, height, sampling)
        pos += 2 + length
    need(sof is not None, "no SOF0")
    need({0xC4, 0xDB} <= seen, "missing Huffman or quantisation tables")
    return sof


def check(path, expected_frames, extract):
    data = open(path, "rb").read()
    need(data[:4] == b"RIFF" and data[8:12] == b"AVI ", "not a RIFF AVI file")
    (riff_size,) = struct.unpack_from("<I", data, 4)
    need(riff_size + 8 == len(data), f"RIFF size {riff_size} + 8 != file size {len(data)}")
    top = list(chunks(data, 12, len(data)))
    ids = [(c[0], data[c[1]:c[1] + 4] if c[0] == b"LIST" else None) for c in top]
    need(ids[0] == (b"LIST", b"hdrl"), "first chunk is not LIST hdrl")
    movi = [c for c in top if c[0] == b"LIST" and data[c[1]:c[1] + 4] == b"movi"]
    idx1 = [c for c in top if c[0] == b"idx1"]
    need(len(movi) == 1 and len(idx1) == 1, "one movi list and one idx1")

    _, hdrl_start, hdrl_size = top[0]
    hdrl = list(chunks(data, hdrl_start + 4, hdrl_start + hdrl_size))
    need(hdrl[0][0] == b"avih" and hdrl[0][2] == 56, "avih of 56 bytes first")
    avih = struct.unpack_from("<14I", data, hdrl[0][1])
    usec, _, _, flags, total, _, streams, _, width, height = avih[:10]
    need(usec == 31250, f"dwMicroSecPerFrame {usec}")
    need(flags & 0x10, "AVIF_HASINDEX")
    need(streams == 1, f"{streams} streams")
    need((width, height) == (160, 120), f"size {width}x{height}")
    strl = [c for c in hdrl[1:] if c[0] == b"LIST" and data[c[1]:c[1] + 4] == b"strl"]
    need(len(strl) == 1, "one strl")
    sub = list(chunks(data, strl[0][1] + 4, strl[0][1] + strl[0][2]))
    need([c[0] for c in sub[:2]] == [b"strh", b"strf"], "strh then strf")
    need(sub[0][2] == 56, "strh of 56 bytes")
    strh = data[sub[0][1]:sub[0][1] + 56]
    need(strh[:8] == b"vidsMJPG", f"stream {strh[:8]!r}")
    scale, rate, start, length = struct.unpack_from("<4I", strh, 20)
    need(rate / scale == 32 and start == 0 and length == total, "rate, start, length")
    need(sub[1][2] >= 40, "strf holds a BITMAPINFOHEADER")
    bi = struct.unpack_from("<IiiHH4sI", data, sub[1][1])
    need(bi[0] == 40 and bi[1:3] == (160, 120) and bi[5] == b"MJPG", f"strf {bi}")

    _, movi_start, movi_size = movi[0]
    movi_fourcc = movi_start
    frames = [c for c in chunks(data, movi_start + 4, movi_start + movi_size)]
    need(all(c[0] == b"00dc" for c in frames), "only 00dc chunks in movi")
    need(len(frames) == total, f"{len(frames)} chunks, dwTotalFrames {total}")
    if expected_frames is not None:
        need(total == expected_frames, f"{total} frames, expected {expected_frames}")

    _, idx_start, idx_size = idx1[0]
    need(idx_size == 16 * total, "one index entry per frame")
    for i, (fourcc, start, size) in enumerate(frames):
        ckid, flags, offset, length = struct.unpack_from("<4sIII", data, idx_start + 16 * i)
        need(ckid == b"00dc" and flags & 0x10, f"index entry {i}: {ckid!r} flags {flags:#x}")
        need(movi_fourcc + offset == start - 8, f"index entry {i}: offset {offset}")
        need(length == size, f"index entry {i}: length {length} != {size}")
        frame = data[start:start + size]
        w, h, sampling = jpeg_info(frame)
        need((w, h) == (160, 120), f"frame {i} is {w}x{h}")
        need(sampling == (0x22, 0x11, 0x11), f"frame {i} sampling {sampling} is not 4:2:0")
        if extract:
            with open(os.path.join(extract, f"{i:03d}.jpg"), "wb") as out:
                out.write(frame)
    sizes = [c[2] for c in frames]
    return total, len(data), min(sizes), max(sizes)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("video")
    parser.add_argument("--frames", type=int)
    parser.add_argument("--extract")
    args = parser.parse_args()
    if args.extract:
        os.makedirs(args.extract, exist_ok=True)
    try:
        total, size, smallest, largest = check(args.video, args.frames, args.extract)
    except (Bad, struct.error, IndexError) as e:
        print(f"{args.video}: {e}", file=sys.stderr)
        return 1
    print(f"{args.video}: {total} frames, {size} bytes, frames of {smallest}..{largest} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
