#!/usr/bin/python3
"""Helpers of bench/realtime_soak.sh.

  realtime_soak.py watch OUT        xev on the root window, each line time stamped
  realtime_soak.py answer END LOG   strict mode: refuses each prompt until END (epoch s)
  realtime_soak.py report WORK      the deviations from the logs in WORK

Times are seconds on the realtime clock, as strace -ttt prints them.
"""
import os
import random
import re
import signal
import statistics
import subprocess
import sys
import time

CAPTION = "Take care of your eyes"
PROMPT_SIZE = (306, 88)
INTERVAL = 60.0
# Later than this, a person notices that a reminder came late.
NOTICEABLE_MS = 100.0


# ---------------------------------------------------------------------------
# watch

def watch(out_path):
    xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    signal.signal(signal.SIGTERM, lambda *_: (xev.terminate(), sys.exit(0)))
    with open(out_path, "w", encoding="utf-8") as out:
        for line in xev.stdout:
            out.write(f"{time.time():.6f} {line}")
            out.flush()


# ---------------------------------------------------------------------------
# answer

def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


def visible(name):
    return [int(w) for w in xdotool("search", "--onlyvisible", "--name", f"^{name}$").split()]


def size(window):
    """Width, height and the absolute position of a window's client area."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout

    def get(key):
        m = re.search(key + r":\s+(-?\d+)", info)
        return int(m.group(1)) if m else 0
    return (get("Width"), get("Height"), get("Absolute upper-left X"),
            get("Absolute upper-left Y"))


def wait_for(condition, end):
    while time.time() < end:
        found = condition()
        if found:
            return found
        time.sleep(0.05)
    return None


def mapped_since(events_path, offset):
    """Whether the event watcher's log has a MapNotify after `offset`, and its end."""
    try:
        with open(events_path, encoding="utf-8", errors="replace") as f:
            f.seek(offset)
            text = f.read()
            return "MapNotify" in text, f.tell()
    except FileNotFoundError:
        return False, offset


def answer(end, log_path, events_path):
    end = float(end)
    rng = random.Random(17)
    with open(log_path, "w", encoding="utf-8") as log:
        while time.time() < end:
            def prompt():
                for w in visible(CAPTION):
                    if size(w)[:2] == PROMPT_SIZE:
                        return w
                return None
            # Waiting for the prompt, the answerer asks the X server nothing
            # (its queries would compete with the program's own round trips
            # at the moment being measured): it reads the event watcher's log
            # and looks only after a window was mapped, or every 5 s.
            offset, looked, window = 0, 0.0, None
            while time.time() < end and not window:
                seen, offset = mapped_since(events_path, offset)
                if seen or time.time() - looked > 5.0:
                    looked = time.time()
                    window = prompt()
                if not window:
                    time.sleep(0.05)
            if not window:
                break
            log.write(f"prompt {window}\n")
            log.flush()
            time.sleep(rng.uniform(1.0, 3.0))  # read, then refuse
            w, h, x, y = size(window)
            xdotool("mousemove", "--sync", str(x + 159 + 65), str(y + 52 + 10), "click", "1")

            def box(known=()):
                for b in visible(CAPTION):
                    if b != window and b not in known and size(b)[:2] != PROMPT_SIZE:
                        return b
                return None
            question = wait_for(box, end + 30)
            xdotool("windowactivate", "--sync", str(question))
            xdotool("key", "Escape")  # Cancel: the refusal stands
            warning = wait_for(lambda: box((question,)), end + 30) or wait_for(box, end + 30)
            xdotool("windowactivate", "--sync", str(warning))
            log.write(f"key {time.time():.6f}\n")
            xdotool("key", "Return")  # OK: the next interval starts
            log.flush()
            wait_for(lambda: window not in visible(CAPTION), end + 30)


# ---------------------------------------------------------------------------
# report

LINE = re.compile(r"^(\d+)\s+(\d+\.\d+)\s+(.*)$")


def main_thread_calls(trace_path):
    """The main thread's calls: (name, entry, exit, text), and its X connection's fd."""
    calls, pending, main, xfd = [], {}, None, None
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        for raw in f:
            m = LINE.match(raw.rstrip("\n"))
            if not m:
                continue
            pid, ts, rest = int(m.group(1)), float(m.group(2)), m.group(3)
            if main is None:
                main = pid
            if pid != main:
                continue
            dur = re.search(r"<(\d+\.\d+)>$", rest)
            if rest.startswith("<..."):
                name = rest[5:].split(" ", 1)[0]
                entry, text = pending.pop(name, (ts, ""))
                calls.append((name, entry, ts, text + rest))
            elif rest.endswith("<unfinished ...>"):
                name = rest.split("(", 1)[0]
                pending[name] = (ts, rest)
            else:
                name = rest.split("(", 1)[0]
                calls.append((name, ts, ts + (float(dur.group(1)) if dur else 0.0), rest))
                if name == "connect" and "X11-unix" in unhex(rest) and xfd is None:
                    xfd = int(rest.split("(", 1)[1].split(",", 1)[0])
    calls.sort(key=lambda c: c[1])
    return calls, xfd


def unhex(text):
    """strace -xx strings back into text."""
    return re.sub(r"\\x([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), text)


def is_loop_poll(call, xfd):
    """The event loop waiting, not xcb waiting to write to the X server."""
    return call[0] in ("poll", "ppoll") and not call[3].startswith(f"{call[0]}([{{fd={xfd}, ")


def is_wake(call):
    """libpulse's wake-up of its thread: one "W" written to its pipe."""
    return call[0] in ("write", "sendto") and ', "\\x57", 1' in call[3]


def x_requests(call, xfd):
    """(opcode, window) of each core request in a write to the X server."""
    if call[0] not in ("writev", "sendmsg", "write") or not re.match(rf"\w+\({xfd},", call[3]):
        return []
    data = bytes.fromhex("".join(
        "".join(re.findall(r"\\x([0-9a-f]{2})", chunk))
        for chunk in re.findall(r'iov_base="((?:\\x[0-9a-f]{2})*)"', call[3])))
    out, i = [], 0
    while i + 4 <= len(data):
        length = int.from_bytes(data[i + 2:i + 4], "little") * 4
        if length == 0 and i + 8 <= len(data):  # BIG-REQUESTS
            length = int.from_bytes(data[i + 4:i + 8], "little") * 4
        if length == 0:
            break
        window = int.from_bytes(data[i + 4:i + 8], "little") if i + 8 <= len(data) else 0
        out.append((data[i], window))
        i += length
    return out


def overrun(calls, xfd, woke):
    """How far the event loop's poll that returned at `woke` ran past its own
    timeout, and that timeout: the kernel lets a long poll return up to 0.1 %
    of its timeout late (at most 100 ms)."""
    for c in calls:
        if is_loop_poll(c, xfd) and abs(c[2] - woke) < 1e-7:
            m = re.search(r"\], \d+, (\d+)\)", c[3])
            if m:
                return 1000 * (c[2] - c[1]) - int(m.group(1)), int(m.group(1))
            m = re.search(r"\], \d+, \{tv_sec=(\d+), tv_nsec=(\d+)\}", c[3])
            if m:
                timeout = 1000 * int(m.group(1)) + int(m.group(2)) / 1e6
                return 1000 * (c[2] - c[1]) - timeout, timeout
    return None, None


def cue_ticks(calls, xfd):
    """For each cue played: its start and the bracket of the arming after it."""
    ticks, i = [], 0
    while i < len(calls):
        if not is_wake(calls[i]):
            i += 1
            continue
        # The play call began after the event loop's last return.
        waked = max((c[2] for c in calls[:i] if is_loop_poll(c, xfd)), default=calls[i][1])
        start = calls[i][1]
        j = i
        while j < len(calls) and not is_loop_poll(calls[j], xfd):
            j += 1
        if j == len(calls):
            break
        # The play call: its wake-ups of the sound client's thread and its
        # waits for that thread. The tick arms the next interval right after
        # it, with no system call on the way; the same round of the event
        # loop may go on to other timers due at the same moment (the icon's
        # blinking, armed with the interval) before it polls again, so the
        # arming lies between the play call's end and the next system call.
        k = i
        while k + 1 < j and (is_wake(calls[k + 1]) or calls[k + 1][0] == "futex"):
            k += 1
        play_end = max(c[2] for c in calls[i:k + 1])
        ticks.append({"woke": waked, "start": start, "lo": play_end, "hi": calls[k + 1][1]})
        i = j
    return ticks


def window_requests(calls, xfd, window, opcode):
    """When the program sent MapWindow (8) or UnmapWindow (10) for the window,
    with the event loop's last return before it."""
    out, woke = [], None
    for c in calls:
        if is_loop_poll(c, xfd):
            woke = c[2]
        elif any(op == opcode and w == window for op, w in x_requests(c, xfd)):
            out.append((c[1], woke))
    return out


def xev_events(path):
    """(time, type, window, parent) for each event on the root's children."""
    events, current = [], None
    with open(path, encoding="utf-8", errors="replace") as f:
        for raw in f:
            ts, _, line = raw.partition(" ")
            head = re.match(r"(\w+Notify) event", line)
            if head:
                current = [float(ts), head.group(1), "", ""]
                events.append(current)
                continue
            if current is not None:
                m = re.search(r"event 0x[0-9a-f]+, window (0x[0-9a-f]+)(?:, parent (0x[0-9a-f]+))?", line)
                if m and not current[2]:
                    current[2] = m.group(1)
                    current[3] = m.group(2) or ""
    return events


def prompt_maps(events, client):
    """The moments the prompt's frame was mapped and unmapped."""
    frames, maps, unmaps = set(), [], []
    for t, kind, window, parent in events:
        if kind == "ReparentNotify" and window == client and parent:
            frames.add(parent)
        elif kind == "MapNotify" and (window in frames or window == client):
            maps.append(t)
        elif kind == "UnmapNotify" and (window in frames or window == client):
            unmaps.append(t)
    return maps, unmaps


def describe(name, values_ms, bracket_ms=None):
    if not values_ms:
        print(f"{name:<44} none measured")
        return
    s = sorted(values_ms)
    p99 = s[min(len(s) - 1, int(round(0.99 * (len(s) - 1))))]
    worst = max(s, key=abs)
    line = (f"{name:<44} n={len(s):3d}  median {statistics.median(s):7.3f}  p99 {p99:7.3f}  "
            f"max|d| {abs(worst):7.3f} ms")
    if bracket_ms:
        line += f"  (arming bracket up to {max(bracket_ms):.3f} ms)"
    print(line)


def report(work):
    failures = []
    print()
    with open("/proc/loadavg", encoding="ascii") as f:
        print("load average at the end (1, 5, 15 min):", " ".join(f.read().split()[:3]),
              f"on {os.cpu_count()} CPUs: a busy machine wakes the program late")
    # Normal mode: each cue is due a minute after the arming in the tick of the cue before.
    normal_trace = os.path.join(work, "trace-normal.log")
    calls, xfd = main_thread_calls(normal_trace) if os.path.exists(normal_trace) else ([], None)
    ticks = cue_ticks(calls, xfd)
    if ticks:
        print(f"first cue of the normal run: started {1000 * (ticks[0]['start'] - ticks[0]['woke']):.1f} ms "
              f"after its tick woke the program (connecting the sound client included)")
    late_hi, late_lo, bracket, gaps, woke, own = [], [], [], [], [], []
    for before, cue in zip(ticks, ticks[1:]):
        gap = cue["start"] - before["start"]
        if gap > 1.5 * INTERVAL:
            gaps.append(gap)
            continue
        woke.append(1000 * (cue["woke"] - before["hi"] - INTERVAL))
        past, timeout = overrun(calls, xfd, cue["woke"])
        if past is not None and past > 5.0:
            print(f"  a cue's wait: poll with a timeout of {timeout} ms returned {past:.1f} ms past it")
        own.append(1000 * (cue["start"] - cue["woke"]))
        late_hi.append(1000 * (cue["start"] - before["hi"] - INTERVAL))
        late_lo.append(1000 * (cue["start"] - before["lo"] - INTERVAL))
        bracket.append(1000 * (before["hi"] - before["lo"]))
    print(f"normal mode: {len(ticks)} cues, {len(gaps)} missing")
    describe("cue start - (next call after the play + 60 s)", late_hi, bracket)
    describe("cue start - (end of the play call + 60 s)", late_lo)
    describe("  of which: event loop woke after due", woke)
    describe("  of which: from the wake-up to the cue", own)
    failures += [d for d in late_hi + late_lo if abs(d) > NOTICEABLE_MS]
    failures += gaps

    strict_trace = os.path.join(work, "trace-strict.log")
    if os.path.exists(strict_trace):
        calls, xfd = main_thread_calls(strict_trace)
        ticks = cue_ticks(calls, xfd)
        answers = open(os.path.join(work, "answers-strict.log"), encoding="utf-8").read().split("\n")
        clients = {int(l.split()[1]) for l in answers if l.startswith("prompt ")}
        keys = [float(l.split()[1]) for l in answers if l.startswith("key ")]
        events = xev_events(os.path.join(work, "xev-strict.log"))
        requested, seen, hidden = [], [], []
        for client in clients:
            requested += window_requests(calls, xfd, client, 8)
            hidden += window_requests(calls, xfd, client, 10)
            seen += prompt_maps(events, f"0x{client:x}")[0]
        requested.sort()
        seen.sort()
        hidden.sort()
        for t, woke in requested:
            if woke is not None and t - woke > 0.005:
                # A stretch with no system call in a show that makes one
                # every few tenths of a millisecond: the thread was not run.
                stretch = max((b[1] - a[2] for a, b in zip(calls, calls[1:])
                               if woke <= a[1] and b[1] <= t), default=0.0)
                inside = [c for c in calls if woke <= c[1] and c[2] <= t]
                print(f"  a prompt's show: {1000 * (t - woke):.1f} ms from the wake-up to its map "
                      f"request; {len(inside)} recorded system calls took "
                      f"{1000 * sum(c[2] - c[1] for c in inside):.1f} ms of it (under strace, the "
                      f"tracer stops the program at each), the longest stretch outside them "
                      f"{1000 * stretch:.1f} ms")
        asked, asked_lo, shown, prompt_bracket, prompt_woke = [], [], [], [], []
        for cue in ticks:
            req = [(t, w) for t, w in requested if cue["start"] < t < cue["start"] + 1.5 * INTERVAL]
            if req:
                prompt_woke.append(1000 * (req[0][1] - cue["hi"] - INTERVAL))
                req = [t for t, _ in req]
                asked.append(1000 * (req[0] - cue["hi"] - INTERVAL))
                asked_lo.append(1000 * (req[0] - cue["lo"] - INTERVAL))
                prompt_bracket.append(1000 * (cue["hi"] - cue["lo"]))
            mapped = [t for t in seen if cue["start"] < t < cue["start"] + 1.5 * INTERVAL]
            if mapped:
                shown.append(1000 * (mapped[0] - cue["hi"] - INTERVAL))
        after_hi, after_lo, answer_bracket = [], [], []
        for key in keys:
            gone = [(t, woke) for t, woke in hidden if t > key]
            nxt = [c for c in ticks if c["start"] > key]
            if gone and nxt:
                hi, lo = gone[0]
                after_hi.append(1000 * (nxt[0]["start"] - hi - INTERVAL))
                after_lo.append(1000 * (nxt[0]["start"] - lo - INTERVAL))
                answer_bracket.append(1000 * (hi - lo))
        print(f"strict mode: {len(ticks)} cues, {len(requested)} prompts, {len(keys)} refusals")
        describe("prompt map request - (call after play + 60 s)", asked, prompt_bracket)
        describe("prompt map request - (end of play call + 60 s)", asked_lo)
        describe("  of which: event loop woke after due", prompt_woke)
        describe("prompt frame mapped (xev) - (call after + 60 s)", shown)
        describe("cue start - (prompt unmap request + 60 s)", after_hi, answer_bracket)
        describe("cue start - (wake-up before it + 60 s), reported only", after_lo)
        # After a refusal the arming is the handler's last step before the
        # prompt's unmap; the wake-up before it lies before the warning box's
        # teardown, several milliseconds earlier, so only the unmap is judged.
        failures += [d for d in asked + asked_lo + after_hi if abs(d) > NOTICEABLE_MS]
    print()
    if failures:
        print(f"realtime_soak: {len(failures)} reminders off by more than {NOTICEABLE_MS:.0f} ms "
              "(or missing)")
        sys.exit(1)
    print(f"realtime_soak: every reminder within {NOTICEABLE_MS:.0f} ms of due")


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    {"watch": watch, "answer": answer, "report": report}[command](*args)
