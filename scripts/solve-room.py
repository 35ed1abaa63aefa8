#!/usr/bin/env python3
"""Searches a simple solution input for a room: hold a direction and press jump at chosen frames.

    scripts/solve-room.py ROOM EXIT_ROOM [--frames N] [--jumps K] [--hold H] [--step S] [--dir 39|37]
                          [--start A] [--difficulty D]

Tries every rising sequence of K jump frames (from A on, every S frames, each held H frames) and
prints the first input that leaves ROOM into EXIT_ROOM within N frames, in the --input format."""
import argparse, itertools, json, os, subprocess, sys, tempfile

ap = argparse.ArgumentParser()
ap.add_argument("room"); ap.add_argument("exit_room")
ap.add_argument("--frames", type=int, default=600); ap.add_argument("--jumps", type=int, default=1)
ap.add_argument("--hold", type=int, default=40); ap.add_argument("--step", type=int, default=6)
ap.add_argument("--start", type=int, default=40); ap.add_argument("--dir", type=int, default=39)
ap.add_argument("--difficulty", type=int, default=0)
ap.add_argument("--holds", default="", help="hold per jump, comma-separated (default --hold each)")
ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build", "release"))
a = ap.parse_args()
headless = os.path.join(a.build, "varnok-headless")

def script(jumps):
    ev = [(1, a.dir, "down")]
    for n, j in enumerate(jumps):
        ev += [(j, 32, "down"), (j + holds[n], 32, "up")]
    ev.sort()
    return "".join(f"{f} {k} {d}\n" for f, k, d in ev)

def run(text):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
    try:
        out = subprocess.run([headless, "--room", a.room, "--frames", str(a.frames), "--difficulty",
                              str(a.difficulty), "--input", f.name], capture_output=True, text=True).stdout
    finally:
        os.unlink(f.name)
    return json.loads(out.strip().splitlines()[-1])["room"]

holds = [int(h) for h in a.holds.split(",")] if a.holds else [a.hold] * a.jumps
times = range(a.start, a.frames - a.hold, a.step)
for jumps in itertools.combinations(times, a.jumps):
    if any(b - c < holds[n] + 2 for n, (b, c) in enumerate(zip(jumps[1:], jumps))):
        continue
    text = script(jumps)
    if run(text) == a.exit_room:
        sys.stdout.write(text)
        sys.exit(0)
sys.exit("no solution found")
