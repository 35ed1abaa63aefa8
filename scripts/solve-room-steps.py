#!/usr/bin/env python3
"""Searches a room's solution one ledge at a time: from standing still, each step holds a direction,
jumps (with an optional air jump) and lets go of the direction so that the snail lands and stands
on the next waypoint; the earliest such step is kept and the next one starts from there. The last
step walks (and jumps) out until the run leaves ROOM into EXIT_ROOM.

    scripts/solve-room-steps.py ROOM EXIT_ROOM --via DIR:X,Y [DIR:X,Y ...] --out DIR [--difficulty D]
                                [--seed S] [--start F] [--prefix FILE] [--holds 35,12]
                                [--max-wait W] [--water | --water-run] [--settle V] [--partial FILE]
                                [--air 8,12,16,20] [--let-go-max F]

DIR is R or L, the side the snail goes to reach X,Y (its standing point: the ledge's top minus 20).
The last --out gives the side of the walk out. Prints the input file (the --input format) on
success; with --prefix the search continues a recording (its keys are kept as they are)."""
import argparse, concurrent.futures as cf, json, os, subprocess, sys, tempfile

ap = argparse.ArgumentParser()
ap.add_argument("room"); ap.add_argument("exit_room")
ap.add_argument("--via", nargs="*", default=[])
ap.add_argument("--out", default="R")
ap.add_argument("--difficulty", type=int, default=0); ap.add_argument("--seed", type=int, default=1)
ap.add_argument("--start", type=int, default=38); ap.add_argument("--prefix", default="")
ap.add_argument("--jobs", type=int, default=6)
ap.add_argument("--partial", default="", help="write the recording so far to this file after each step")
ap.add_argument("--settle", type=float, default=0.01,
                help="the speed below which the snail counts as standing (under water it only slows)")
ap.add_argument("--holds", default="35,12", help="how long jump is held, frames, comma-separated")
ap.add_argument("--max-wait", type=int, default=40, help="latest jump after the step begins, frames")
ap.add_argument("--air", default="8,12,16,20",
                help="frames after the jump at which the second press comes, comma-separated (a bubble is left "
                     "by a press, so bubble rooms want later ones)")
ap.add_argument("--let-go-max", type=int, default=60, help="latest let-go of the side after the jump, frames")
ap.add_argument("--water", "--water-run", dest="water", action="store_true", help="play the water run (--water-run)")
ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build", "release"))
a = ap.parse_args()
headless = os.path.join(a.build, "varnok-headless")
holds = [int(h) for h in a.holds.split(",")]
airs = [int(v) for v in a.air.split(",")]
RIGHT, LEFT, JUMP = 39, 37, 32
key = {"R": RIGHT, "L": LEFT}


def text(events):
    events = sorted(events, key=lambda e: (e[0], e[2] == "down"))
    return "".join(f"{f} {k} {d}\n" for f, k, d in events)


def trace(events, frames):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text(events))
    try:
        out = subprocess.run([headless, "--room", a.room, "--frames", str(frames), "--difficulty", str(a.difficulty),
                              "--seed", str(a.seed), "--input", f.name, "--watch", "player", "--every", "1"]
                             + (["--water-run"] if a.water else []),
                             capture_output=True, text=True).stdout
    finally:
        os.unlink(f.name)
    rows = []
    for line in out.splitlines():
        d = json.loads(line)
        ps = d["instances"].get("player") or []
        rows.append((d["frame"], d["room"], ps[0] if ps else None))
    return rows


def step_plans(start, side):
    # (events, the frame from which the snail must stand): wait, jump, maybe an air jump, let go.
    for wait in range(0, a.max_wait, 3):
        j = start + wait
        for hold in holds:
            for air in [None] + airs:
                for let_go in list(range(4, a.let_go_max, 3)) + [None]:
                    ev = [(start, key[side], "down"), (j, JUMP, "down"), (j + hold, JUMP, "up")]
                    end = j + max(hold, let_go or 0)
                    if air is not None:
                        if air <= hold: continue
                        ev += [(j + air, JUMP, "down"), (j + air + 35, JUMP, "up")]
                        end = max(end, j + air + 35)
                    if let_go is None: continue
                    ev.append((j + let_go, key[side], "up"))
                    yield ev, end


def stands_at(rows, frm, x, y):
    for f, room, p in rows:
        if room != a.room or p is None: return None
        if p.get("dead", -1) >= 0: return None
        if f >= frm and abs(p["x"] - x) < 45 and abs(p["y"] - y) < 12 and abs(p["vspeed"]) < 0.01 \
                and abs(p["hspeed"]) < a.settle:
            return f
    return None


events = []
if a.prefix:
    for line in open(a.prefix):
        line = line.split("#")[0].split()
        if len(line) == 3: events.append((int(line[0]), int(line[1]), line[2]))
start = a.start
with cf.ThreadPoolExecutor(a.jobs) as pool:
    for n, w in enumerate(a.via):
        side, xy = w.split(":")
        x, y = (float(v) for v in xy.split(","))
        plans = list(step_plans(start, side))
        best = None

        def attempt(plan):
            ev, end = plan
            rows = trace(events + ev, end + (100 if a.water else 40))
            return stands_at(rows, end, x, y), ev
        for chunk in range(0, len(plans), 64):
            results = [r for r in pool.map(attempt, plans[chunk:chunk + 64]) if r[0] is not None]
            if results:
                best = min(results, key=lambda r: r[0])
                break
        if best is None:
            # What was found so far, to look at where the search stopped.
            sys.stderr.write(text(events))
            sys.exit(f"no step found to waypoint {n} ({w}) from frame {start}")
        events += best[1]
        start = best[0] + 2
        print(f"# step {n}: stands at {w} on frame {best[0]}", file=sys.stderr)
        if a.partial:
            with open(a.partial, "w") as f: f.write(text(events))
    # The walk out: hold the side, jump at some frame (or not), until the room is left into EXIT_ROOM.
    outs = [[(start, key[a.out], "down")]]
    for wait in range(0, 60, 3):
        for hold in (35, 12):
            jump = [(start, key[a.out], "down"), (start + wait, JUMP, "down"), (start + wait + hold, JUMP, "up")]
            outs.append(jump)
            for air in sorted(set([16, 20] + airs)):
                if air > hold:
                    outs.append(jump + [(start + wait + air, JUMP, "down"), (start + wait + air + 35, JUMP, "up")])

    def leave(ev):
        rows = trace(events + ev, start + 300 + max(airs))
        for f, room, _ in rows:
            if room != a.room: return (f, ev) if room == a.exit_room else None
        return None
    found = [r for r in pool.map(leave, outs) if r]
    if not found:
        sys.stderr.write(text(events))
        sys.exit("no way out found from the last waypoint")
    f, ev = min(found, key=lambda r: r[0])
    ev = ev + [(f + 1, key[a.out], "up")]
    print(f"# leaves into {a.exit_room} on frame {f}", file=sys.stderr)
    sys.stdout.write(text(events + ev))
