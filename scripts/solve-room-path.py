#!/usr/bin/env python3
"""Searches a room's solution along waypoints: adds one action at a time (a jump with a hold, a
turn to the left or right, a short stop), each at the frame that brings the snail furthest along
the waypoints before its first death, keeping the best few plans at each stage, until the run
leaves ROOM into EXIT_ROOM. A waypoint counts once the snail stands within 50 px of it.

    scripts/solve-room-path.py ROOM EXIT_ROOM --via X,Y [X,Y ...] [--difficulty D] [--dir 39|37]
                               [--holds 35,8] [--window W] [--step S] [--beam B] [--max-steps K] [--water]

Prints the input file (the --input format of varnok-headless) on success."""
import argparse, concurrent.futures as cf, json, math, os, subprocess, sys, tempfile

ap = argparse.ArgumentParser()
ap.add_argument("room"); ap.add_argument("exit_room")
ap.add_argument("--via", nargs="+", required=True)
ap.add_argument("--difficulty", type=int, default=0); ap.add_argument("--dir", type=int, default=39)
ap.add_argument("--holds", default="35,10"); ap.add_argument("--window", type=int, default=75)
ap.add_argument("--step", type=int, default=3); ap.add_argument("--beam", type=int, default=3)
ap.add_argument("--max-steps", type=int, default=40); ap.add_argument("--start", type=int, default=38)
ap.add_argument("--lookahead", type=int, default=160); ap.add_argument("--jobs", type=int, default=3)
ap.add_argument("--water", action="store_true", help="play the water run (--water-run)")
ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build", "release"))
a = ap.parse_args()
headless = os.path.join(a.build, "varnok-headless")
holds = [int(h) for h in a.holds.split(",")]
via = [tuple(float(v) for v in p.split(",")) for p in a.via]
RIGHT, LEFT, JUMP = 39, 37, 32


def script(plan):
    """A plan is a list of (frame, action): ("J", hold), ("T", key) or ("S", frames)."""
    ev, held = [(1, a.dir, "down")], a.dir
    for f, (kind, v) in sorted(plan):
        if kind == "J":
            ev += [(f, JUMP, "down"), (f + v, JUMP, "up")]
        elif kind == "T":
            if held: ev.append((f, held, "up"))
            ev.append((f, v, "down")); held = v
        elif kind == "S" and held:
            ev += [(f, held, "up"), (f + v, held, "down")]
    ev.sort(key=lambda e: (e[0], e[2] == "down"))
    return "".join(f"{f} {k} {d}\n" for f, k, d in ev)


def end_of(plan):
    return max([f + (v if k in "JS" else 0) for f, (k, v) in plan], default=a.start)


def run(plan):
    frames = end_of(plan) + a.lookahead
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script(plan))
    try:
        out = subprocess.run([headless, "--room", a.room, "--frames", str(frames), "--difficulty", str(a.difficulty), *(["--water-run"] if a.water else []),
                              "--input", f.name, "--watch", "player", "--every", "1"], capture_output=True,
                             text=True).stdout
    finally:
        os.unlink(f.name)
    reached, best = 0, -1e9
    for line in out.splitlines():
        d = json.loads(line)
        if d["room"] != a.room:
            # Leaving by another exit is no solution (and no step forward).
            return (True, 1e12, plan) if d["room"] == a.exit_room else (False, -1e12, plan)
        if d["frame"] < 3: continue  # the difficulty restart
        ps = d["instances"].get("player") or []
        if not ps: continue
        p = ps[0]
        if p.get("dead", -1) >= 0:
            # An action after the first death changes nothing: such a plan is no step forward.
            if plan and d["frame"] <= plan[-1][0]: return False, -1e12, plan
            break
        while reached < len(via):
            wx, wy = via[reached]
            if abs(p["x"] - wx) < 50 and abs(p["y"] - wy) < 30 and abs(p["vspeed"]) < 0.01:
                reached += 1; best = -1e9
            else:
                break
        if reached < len(via):
            wx, wy = via[reached]
            best = max(best, reached * 1e6 - math.hypot(p["x"] - wx, p["y"] - wy))
        else:
            best = max(best, reached * 1e6 + (p["x"] if a.dir == RIGHT else -p["x"]))
    return False, best, plan


def facing(plan):
    turns = [v for _, (k, v) in sorted(plan) if k == "T"]
    return turns[-1] if turns else a.dir


def candidates(plan):
    # The next action may begin while the last one lasts (a turn in the air, a jump off a stop).
    lo = max(f for f, _ in plan) + 2 if plan else a.start
    # A turn only toward the other side: a turn to the side already held changes nothing.
    acts = [("J", h) for h in holds] + [("T", LEFT if facing(plan) == RIGHT else RIGHT), ("S", 12)]
    for f in range(lo, lo + a.window, a.step):
        for act in acts:
            yield plan + [(f, act)]


beam = [[]]
with cf.ThreadPoolExecutor(a.jobs) as pool:
    for stage in range(a.max_steps):
        results = list(pool.map(run, [c for p in beam for c in candidates(p)]))
        for won, score, plan in results:
            if won:
                sys.stdout.write(script(plan)); sys.exit(0)
        results.sort(key=lambda r: -r[1])
        seen, beam = set(), []
        for _, score, plan in results:
            key = (round(score), plan[-1][1] if plan else None)
            if key in seen: continue
            seen.add(key); beam.append(plan)
            if len(beam) == a.beam: break
        print(f"# stage {stage}: best {results[0][1]:.0f} with {results[0][2][-1]}", file=sys.stderr)
sys.exit("no solution found")
