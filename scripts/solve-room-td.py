#!/usr/bin/env python3
"""Searches the hops that carry a tower-defence room to its win: the snail keeps the post a
recording leaves it at (its gun firing down the corridor), and wherever it dies (a bad ball of a
ring) a hop is added at the frame, within a window before that death, that keeps it alive longest,
until the run leaves ROOM into EXIT_ROOM ("-": any other room). A loss of the core is reported as such: hops do not mend
that, the room or the recording must.

    scripts/solve-room-td.py ROOM EXIT_ROOM FRAMES --prefix FILE [--difficulty D] [--water-run]
                             [--window W] [--step S] [--holds 8,20] [--steps 6,14] [--dodges 10,20] [--jobs J]

Prints the input file (the --input format of varnok-headless) on success."""
import argparse, json, os, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

ap = argparse.ArgumentParser()
ap.add_argument("room"); ap.add_argument("exit_room"); ap.add_argument("frames", type=int)
ap.add_argument("--prefix", required=True)
ap.add_argument("--difficulty", type=int, default=0); ap.add_argument("--water-run", action="store_true")
ap.add_argument("--window", type=int, default=120); ap.add_argument("--step", type=int, default=4)
ap.add_argument("--holds", default="8,20"); ap.add_argument("--jobs", type=int, default=4)
ap.add_argument("--steps", default="", help="steps aside, frames, comma-separated (none by default)")
ap.add_argument("--dodges", default="", help="dodges aside and back, frames each way (none by default)")
ap.add_argument("--max-hops", type=int, default=40)
ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build", "release"))
a = ap.parse_args()
headless = os.path.join(a.build, "varnok-headless")
holds = [int(h) for h in a.holds.split(",")]
steps = [int(n) for n in a.steps.split(",") if n]
dodges = [int(n) for n in a.dodges.split(",") if n]

def read(path):
    ev = []
    for line in open(path):
        p = line.split()
        if len(p) == 3 and p[0].isdigit():
            ev.append((int(p[0]), int(p[1]), p[2]))
    return ev

def text(ev):
    return "".join(f"{f} {k} {s}\n" for f, k, s in sorted(ev) if f <= a.frames)

def run(ev):
    """(won, first death frame or None, core lost) of a run."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as t:
        t.write(text(ev)); name = t.name
    cmd = [headless, "--room", a.room, "--frames", str(a.frames), "--difficulty", str(a.difficulty),
           "--input", name, "--every", "1", "--watch", "player", "--watch", "td_core"]
    if a.water_run: cmd.append("--water-run")
    out = subprocess.run(cmd, capture_output=True, text=True).stdout
    os.unlink(name)
    for line in out.splitlines():
        r = json.loads(line)
        if r["room"] == a.exit_room or (a.exit_room == "-" and r["room"] != a.room): return True, None, False
        if r["room"] != a.room: continue
        pl = r["instances"].get("player", [])
        if r["frame"] > 2 and pl and pl[0].get("dead", -1) != -1:
            return False, r["frame"], not r["instances"].get("td_core")
    return False, a.frames + 1, False

prefix = read(a.prefix)
hops = []
for _ in range(a.max_hops):
    won, death, core = run(prefix + hops)
    if won:
        sys.stdout.write(text(prefix + hops)); sys.exit(0)
    print(f"death at {death}{' (core lost)' if core else ''} with {len(hops)} key events", file=sys.stderr)
    last = max([f for f, _, _ in prefix + hops] + [0])
    # A hop (jump held h frames), a step right of n frames, or a step left of n frames followed by
    # a tap to the right, so that the gun faces the corridor again.
    moves = [("hop", h) for h in holds] + [("right", n) for n in steps] + [("left", n) for n in steps]
    moves += [("dodge_left", n) for n in dodges] + [("dodge_right", n) for n in dodges]
    cands = [(t, m) for t in range(max(last + 2, death - a.window), death - 2, a.step) for m in moves]
    def trial(c):
        t, (m, n) = c
        if m == "hop": ev = hops + [(t, 32, "down"), (t + n, 32, "up")]
        elif m == "right": ev = hops + [(t, 39, "down"), (t + n, 39, "up")]
        elif m == "left": ev = hops + [(t, 37, "down"), (t + n, 37, "up"), (t + n + 6, 39, "down"), (t + n + 8, 39, "up")]
        else:  # a dodge: n frames aside and n frames back to the post
            k1, k2 = (37, 39) if m == "dodge_left" else (39, 37)
            ev = hops + [(t, k1, "down"), (t + n, k1, "up"), (t + n + 1, k2, "down"), (t + 2 * n + 1, k2, "up")]
        w, d, _ = run(prefix + ev)
        return (a.frames + 2 if w else d), ev
    with ThreadPoolExecutor(a.jobs) as ex:
        res = list(ex.map(trial, cands))
    if not res: break
    best = max(res, key=lambda r: r[0])
    if best[0] <= death:
        print("stuck: no hop gets past this death; so far:\n" + text(prefix + hops), file=sys.stderr); sys.exit(1)
    hops = best[1]
print("no win; so far:\n" + text(prefix + hops), file=sys.stderr); sys.exit(1)
