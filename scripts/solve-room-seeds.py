#!/usr/bin/env python3
"""Finds, for each seed of the play generator, a recording that wins a room with Squid's traps:
Squid's traps follow the play generator, so one input rarely wins at every seed. For each seed the
room's recordings are tried as they are, then started later (the snail waits K frames before it
goes, K = 1 to --max-wait), which meets the traps at other draws; the first that leaves ROOM into
EXIT_ROOM within FRAMES wins; failing that, a stop of 2 to 40 frames is tried at each frame where a
recording presses or lets go of a key; with --chain N, up to N stops one after the other, each put
before the first death that is left and kept when it carries the snail further (the trap it met is
set at another draw then, and the next one meets it elsewhere). A changed recording is written as
ROOM_dD_sS.txt beside the others. Prints the lines of data/inputs/rooms/seeds.txt for the room.

    scripts/solve-room-seeds.py ROOM EXIT_ROOM FRAMES --difficulty D --inputs A.txt [B.txt ...]
                                [--seeds 1-8] [--max-wait 90] [--jobs 6] [--chain N]"""
import argparse, concurrent.futures as cf, os, subprocess, sys, tempfile

ap = argparse.ArgumentParser()
ap.add_argument("room"); ap.add_argument("exit_room"); ap.add_argument("frames", type=int)
ap.add_argument("--difficulty", type=int, default=0)
ap.add_argument("--inputs", nargs="+", required=True)
ap.add_argument("--seeds", default="1-8"); ap.add_argument("--max-wait", type=int, default=90)
ap.add_argument("--jobs", type=int, default=6)
ap.add_argument("--chain", type=int, default=0, help="stops set one after another before each death")
ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build", "release"))
a = ap.parse_args()
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
rooms_dir = os.path.join(root, "data", "inputs", "rooms")
headless = os.path.join(a.build, "varnok-headless")
lo, hi = (int(v) for v in a.seeds.split("-"))


def read(name):
    ev = []
    for line in open(os.path.join(rooms_dir, name)):
        f = line.split("#")[0].split()
        if len(f) == 3: ev.append((int(f[0]), int(f[1]), f[2]))
    return ev


def shifted(ev, wait):
    return "".join(f"{f + wait} {k} {d}\n" for f, k, d in ev)


def paused(ev, at, wait):
    """The recording with a stop of `wait` frames at frame `at`: keys held then are let go and
    pressed again after the stop; everything from `at` on comes `wait` frames later."""
    held = {}
    for f, k, d in ev:
        if f < at: held[k] = d == "down"
    out = [(f, k, d) for f, k, d in ev if f < at]
    for k, down in held.items():
        if down: out += [(at, k, "up"), (at + wait, k, "down")]
    out += [(f + wait, k, d) for f, k, d in ev if f >= at]
    out.sort(key=lambda e: (e[0], e[2] == "down"))
    return out


def wins(seed, text, frames):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
    try:
        out = subprocess.run([headless, "--room", a.room, "--frames", str(frames), "--difficulty",
                              str(a.difficulty), "--seed", str(seed), "--input", f.name], capture_output=True,
                             text=True).stdout
    finally:
        os.unlink(f.name)
    return f'"room":"{a.exit_room}"' in out


def run(seed, ev, frames):
    """(won, first death frame or None) of a recording at a seed."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(shifted(ev, 0))
    try:
        out = subprocess.run([headless, "--room", a.room, "--frames", str(frames), "--difficulty",
                              str(a.difficulty), "--seed", str(seed), "--input", f.name, "--every", "1",
                              "--watch", "player"], capture_output=True, text=True).stdout
    finally:
        os.unlink(f.name)
    death = None
    for line in out.splitlines():
        if f'"room":"{a.exit_room}"' in line: return True, death
        if death is None and f'"room":"{a.room}"' in line and '"dead":-1.0' not in line and '"dead":' in line:
            death = int(line.split('"frame":')[1].split(",")[0])
    return False, death


def chained(pool, seed, ev, frames):
    """Stops put one by one before the first death left; None when no chain of --chain stops wins."""
    total = 0
    won, death = run(seed, ev, frames)
    for _ in range(a.chain):
        if won: return ev, total
        if death is None: return None
        keys = sorted({f for f, _, _ in ev if death - 150 <= f < death and f > 1}) or [max(2, death - 60)]
        tries = [(at, w) for at in keys for w in range(2, 41, 2)]
        res = list(pool.map(lambda t: run(seed, paused(ev, t[0], t[1]), frames + total + t[1]), tries))
        best = None
        for (at, w), (ok, d) in zip(tries, res):
            if ok:
                best = (at, w, None, True)
                break
            if d is not None and d - w > death and (best is None or d - w > best[2]): best = (at, w, d - w, False)
        if best is None: return None
        at, w, d, won = best
        ev = paused(ev, at, w)
        total += w
        death = None if won else d + w
    return (ev, total) if won else None


recordings = [(name, read(name)) for name in a.inputs]
lines = []
with cf.ThreadPoolExecutor(a.jobs) as pool:
    for seed in range(lo, hi + 1):
        found = None
        for wait in range(0, a.max_wait + 1):
            tries = [(name, ev) for name, ev in recordings]
            res = list(pool.map(lambda r: wins(seed, shifted(r[1], wait), a.frames + wait), tries))
            for (name, ev), ok in zip(tries, res):
                if ok:
                    found = (name, ev, wait)
                    break
            if found: break
        how = ""
        if not found and not a.chain:
            # A stop on the way: at each frame where the recording presses or lets go of a key.
            for name, ev in recordings:
                tries = [(at, w) for at in sorted({f for f, _, _ in ev if f > 1}) for w in range(2, 41, 2)]
                res = list(pool.map(lambda t: wins(seed, shifted(paused(ev, t[0], t[1]), 0), a.frames + t[1]),
                                    tries))
                for (at, w), ok in zip(tries, res):
                    if ok:
                        found = (name, paused(ev, at, w), w)
                        how = f"with a stop of {w} frames at frame {at}"
                        break
                if found: break
        if not found and a.chain:
            for name, ev in recordings:
                got = chained(pool, seed, ev, a.frames)
                if got:
                    found = (name, got[0], got[1])
                    how = f"with stops set one after another before each death ({got[1]} frames in all)"
                    break
        if not found:
            print(f"# {a.room} difficulty {a.difficulty} seed {seed}: nothing found", file=sys.stderr)
            continue
        name, ev, wait = found
        if wait:
            how = how or f"started {wait} frames later"
            base = f"{a.room}_d{a.difficulty}_s{seed}.txt"
            with open(os.path.join(rooms_dir, base), "w") as f:
                f.write(f"# {a.room} at difficulty {a.difficulty}, seed {seed}: {name} {how}.\n")
                f.write(shifted(ev, 0) if how.startswith("with") else shifted(ev, wait))
            name = base
        lines.append(f"{a.room} {a.difficulty} {seed} {a.frames + wait} {name} {a.exit_room}")
        print(f"# seed {seed}: {name} (wait {wait})", file=sys.stderr)
print("\n".join(lines))
