#!/usr/bin/env python3
"""Greedy search for a room's solution: adds one jump at a time, each at the frame (within a
window after the previous one) that carries the snail furthest before its first death, until the
run leaves ROOM into EXIT_ROOM.

    scripts/solve-room-greedy.py ROOM EXIT_ROOM [--frames N] [--dir 39|37] [--difficulty D]
                                 [--holds 35,3,-20] [--window W] [--step S] [--max-jumps K]"""
import argparse, json, os, subprocess, sys, tempfile

ap = argparse.ArgumentParser()
ap.add_argument("room"); ap.add_argument("exit_room")
ap.add_argument("--frames", type=int, default=400); ap.add_argument("--dir", type=int, default=39)
ap.add_argument("--difficulty", type=int, default=0); ap.add_argument("--holds", default="35,3")
ap.add_argument("--window", type=int, default=90); ap.add_argument("--step", type=int, default=3)
ap.add_argument("--max-jumps", type=int, default=12); ap.add_argument("--start", type=int, default=38)
ap.add_argument("--climb", action="store_true", help="score height first (rooms that go up)")
ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build", "release"))
a = ap.parse_args()
headless = os.path.join(a.build, "varnok-headless")
holds = [int(h) for h in a.holds.split(",")]

def script(jumps):
    ev = [(1, a.dir, "down")]
    for f, h in jumps:
        # A negative hold is a stop: the direction let go for that many frames.
        ev += [(f, 32, "down"), (f + h, 32, "up")] if h > 0 else [(f, a.dir, "up"), (f - h, a.dir, "down")]
    ev.sort()
    return "".join(f"{f} {k} {d}\n" for f, k, d in ev)

def run(jumps):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script(jumps))
    try:
        out = subprocess.run([headless, "--room", a.room, "--frames", str(a.frames), "--difficulty", str(a.difficulty),
                              "--input", f.name, "--watch", "player", "--every", "1"], capture_output=True, text=True).stdout
    finally:
        os.unlink(f.name)
    best = -1e9
    for line in out.splitlines():
        d = json.loads(line)
        if d["room"] != a.room:
            return (True, 1e9) if d["room"] == a.exit_room else (False, -1e9)
        ps = d["instances"]["player"]
        if not ps:
            continue
        p = ps[0]
        if p.get("dead", -1) >= 0:
            break
        along = p["x"] if a.dir == 39 else -p["x"]
        best = max(best, -p["y"] * 10000 + along if a.climb else along)
    return False, best

jumps = []
for _ in range(a.max_jumps):
    lo = jumps[-1][0] + abs(jumps[-1][1]) + 2 if jumps else a.start
    best = None
    for f in range(lo, min(lo + a.window, a.frames), a.step):
        for h in holds:
            won, score = run(jumps + [(f, h)])
            if won:
                sys.stdout.write(script(jumps + [(f, h)]))
                sys.exit(0)
            if best is None or score > best[0]:
                best = (score, (f, h))
    if best is None:
        break
    jumps.append(best[1])
    print(f"# jump at {best[1]} reaches {best[0]:.0f}", file=sys.stderr)
sys.exit("no solution found")
