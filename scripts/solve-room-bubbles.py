#!/usr/bin/env python3
"""Searches a win of a bubble-defence room: the snail holds its post under the core and pops what
the lanes bring along the floor. When a big bubble would pop within --near px of the post (its ring
would start around the snail), the snail instead runs out along the floor to meet it --meet px from
the post and runs back; when a ball of a ring kills the snail, a hop is added at the frame, within
a window before that death, that keeps it alive longest. Repeats until the run leaves ROOM into
EXIT_ROOM ("-": any other room). A loss of the core is reported as such: the room must mend that.

    scripts/solve-room-bubbles.py ROOM EXIT_ROOM FRAMES --prefix FILE [--difficulty D] [--water-run]
                                  [--post X] [--meet PX] [--near PX] [--jobs J]

Prints the input file (the --input format of varnok-headless) on success."""
import argparse, json, os, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

ap = argparse.ArgumentParser()
ap.add_argument("room"); ap.add_argument("exit_room"); ap.add_argument("frames", type=int)
ap.add_argument("--prefix", required=True)
ap.add_argument("--difficulty", type=int, default=0); ap.add_argument("--water-run", action="store_true")
ap.add_argument("--post", type=float, default=960); ap.add_argument("--meet", type=float, default=340)
ap.add_argument("--near", type=float, default=260); ap.add_argument("--speed", type=float, default=10)
ap.add_argument("--window", type=int, default=70); ap.add_argument("--jobs", type=int, default=8)
ap.add_argument("--holds", default="3,5,8,12,16,20"); ap.add_argument("--max-rounds", type=int, default=80)
ap.add_argument("--log", help="the events so far are written here every round")
ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build", "release"))
a = ap.parse_args()
headless = os.path.join(a.build, "varnok-headless")
holds = [int(h) for h in a.holds.split(",")]

def read(path):
    return [(int(p[0]), int(p[1]), p[2]) for p in (l.split() for l in open(path)) if len(p) == 3 and p[0].isdigit()]

def text(ev):
    return "".join(f"{f} {k} {s}\n" for f, k, s in sorted(ev) if f <= a.frames)

def run(ev, watch_big=False, until=None):
    """(won, first death frame, core lost, frames) of a run of UNTIL frames (all by default);
    frames: the reports up to the death, with the big bubbles and warnings when WATCH_BIG."""
    frames = min(until or a.frames, a.frames)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as t:
        t.write(text(ev)); name = t.name
    cmd = [headless, "--room", a.room, "--frames", str(frames), "--difficulty", str(a.difficulty),
           "--input", name, "--every", "1" if watch_big else "3", "--watch", "player", "--watch", "td_core"]
    if watch_big: cmd += ["--watch", "td_bubble_big", "--watch", "td_explosion_warning"]
    if a.water_run: cmd.append("--water-run")
    out = subprocess.run(cmd, capture_output=True, text=True).stdout
    os.unlink(name)
    seen = []
    for line in out.splitlines():
        r = json.loads(line)
        if r["room"] == a.exit_room or (a.exit_room == "-" and r["room"] != a.room): return True, None, False, seen
        if r["room"] != a.room: continue
        if watch_big: seen.append(r)
        pl = r["instances"].get("player", [])
        if r["frame"] > 2 and pl and pl[0].get("dead", -1) != -1:
            return False, r["frame"], not r["instances"].get("td_core"), seen
    return False, frames + 1, False, seen

def near_warning(seen):
    """The first warning that appears within --near px of the post: (frame, x, y), or None."""
    before = 0
    for r in seen:
        w = r["instances"].get("td_explosion_warning", [])
        if len(w) > before:
            for i in w:
                if abs(i["x"] - a.post) < a.near: return r["frame"], i["x"], i["y"]
        before = len(w)
    return None

def track_back(seen, f, x, y):
    """The positions (frame -> (x, y)) of the big bubble that burst at (x, y) in frame f."""
    by = {r["frame"]: r["instances"].get("td_bubble_big", []) for r in seen}
    pos = {}; cx, cy = x, y; reach = 60
    for fr in range(f - 1, 0, -1):
        c = by.get(fr, [])
        if not c: break
        b = min(c, key=lambda i: (i["x"] - cx) ** 2 + (i["y"] - cy) ** 2)
        if (b["x"] - cx) ** 2 + (b["y"] - cy) ** 2 > reach ** 2: break
        reach = 30
        pos[fr] = (b["x"], b["y"]); cx, cy = b["x"], b["y"]
    return pos

def runs_out(events):
    """The snail's runs away from its post: (first frame, last frame, their four key events)."""
    arrows = sorted(e for e in events if e[1] in (37, 39))
    return [(arrows[i][0], arrows[i + 3][0], arrows[i:i + 4]) for i in range(0, len(arrows) - 3, 4)]

def excursions(pos, events):
    """Key events of the runs out to meet the bubble on the floor, at least --meet px from the
    post, each straight back to the post. A run that would cross another one on the same side
    replaces it (the snail meets both bubbles on the way); one on the other side rules it out."""
    side = -1 if min(p[0] for p in pos.values()) < a.post else 1
    floor_y = pos[max(pos)][1]
    taken = runs_out(events)
    out_key, back_key = (37, 39) if side < 0 else (39, 37)
    out = []
    for tm in sorted(pos, reverse=True):
        bx, by = pos[tm]
        dist = side * (bx - a.post)
        if abs(by - floor_y) > 5 or dist < a.meet: continue
        n = int((dist - 45) // a.speed)
        f0, f1 = tm - n, tm + n + 1
        if f0 <= 70: continue
        hit = [t for t in taken if f0 - 3 <= t[1] and t[0] <= f1 + 3]
        if any(t[2][0][1] != out_key for t in hit): continue
        keep = [e for e in events if not any(e in t[2] for t in hit)]
        out.append(keep + [(f0, out_key, "down"), (f0 + n, out_key, "up"), (f0 + n + 1, back_key, "down"), (f1, back_key, "up")])
    return out[::3][:48]

def best_of(trials, death):
    def trial(ev):
        w, d, _, _ = run(ev, until=death + 700)
        return (a.frames + 2 if w else d), ev
    with ThreadPoolExecutor(a.jobs) as ex:
        res = list(ex.map(trial, trials))
    if not res: return None
    best = max(res, key=lambda r: r[0])
    return best if best[0] > death + 3 else None

events = read(a.prefix)
for rnd in range(a.max_rounds):
    won, death, core, seen = run(events, watch_big=True)
    if won:
        sys.stdout.write(text(events)); sys.exit(0)
    if a.log: open(a.log, "w").write(text(events))
    print(f"round {rnd}: death at {death}{' (core lost)' if core else ''}, {len(events)} key events", file=sys.stderr)
    if core:
        print("core lost: the room or the plan must mend that; so far:\n" + text(events), file=sys.stderr); sys.exit(1)
    nw = near_warning(seen)
    if nw and nw[0] < death:
        cands = excursions(track_back(seen, *nw), events)
        print(f"  big bubble bursting by the post in frame {nw[0]} at x {nw[1]:.0f}: {len(cands)} runs out to try", file=sys.stderr)
        def trial(ev):
            w, d, _, seen2 = run(ev, watch_big=True, until=death + 300)
            n2 = near_warning(seen2)
            return (a.frames + 2 if w else d), (n2[0] if n2 else a.frames + 2), ev
        with ThreadPoolExecutor(a.jobs) as ex:
            res = [r for r in ex.map(trial, cands) if r[1] > nw[0] + 5]
        if res:
            events = max(res, key=lambda r: r[0])[2]; continue
    window = range(max(2, death - a.window), death - 1, 3)
    cands = [events + [(t, 32, "down"), (t + h, 32, "up")] for t in window for h in holds]
    # a step aside and back, onto a gap of the ring passing the post
    cands += [events + [(t, k1, "down"), (t + n, k1, "up"), (t + n + 1 + w, k2, "down"), (t + 2 * n + 1 + w, k2, "up")]
              for t in window for n in (1, 2, 3) for w in (0, 20) for k1, k2 in ((37, 39), (39, 37))]
    best = best_of(cands, death)
    if not best:
        print("stuck: no hop gets past this death; so far:\n" + text(events), file=sys.stderr); sys.exit(1)
    events = best[1]
print("no win; so far:\n" + text(events), file=sys.stderr); sys.exit(1)
