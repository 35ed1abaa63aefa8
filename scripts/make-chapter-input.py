#!/usr/bin/env python3
"""Joins the first chapter's room recordings into one input file played from a fresh start.

The file starts in the start room of a first run (a fresh user folder): through the performance
check, the notice, the sign-in, the photosensitivity notice, a new game in the first slot, then each
room of the chapter from its recording, in its own section ("room NAME"), so that a room's frames
count from the snail's arrival. Keys a recording leaves held are let go as the next room begins,
unless that room's recording starts with them. Where a recording made on its own loses in the run
(Squid's traps draw from the play generator, which the rooms before have moved on), the player waits
a few frames before starting the room: the script tries waits from 0 up, each with every recording
of the room (its main one first, then those made for other difficulties and seeds), until the room
is won. The player switches the automatic difficulty off in the pause menu of the first room, as
the recordings are made at difficulty 0.

    scripts/make-chapter-input.py [--headless build/release/varnok-headless] [--out FILE] [--jobs N]

Writes data/inputs/first_chapter.txt by default and prints the frame each room was entered.
"""
import argparse
import concurrent.futures as cf
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INPUTS = os.path.join(ROOT, "data", "inputs")

ENTER, UP = 13, 38

# The start of a first run: rooms and the presses made in them (frame, key), each held two frames.
ROUTE = [
    ("login_room", [(40, ENTER), (60, ENTER), (80, UP), (100, ENTER), (120, ENTER), (140, ENTER)]),
    ("main_menu_dark", [(100, ENTER)]),
]

# In the first room, before going: the pause menu by its key, which opens the list menu; its
# settings, gameplay, the automatic difficulty switched off, back out and the menu closed, all by
# keys (frame, key), each held two frames. The rooms' recordings are made at difficulty 0, which the
# automatic difficulty would raise after the first quick wins.
ESCAPE, DOWN = 27, 40
MENU_KEYS = [(60, ESCAPE), (66, DOWN), (70, DOWN), (74, ENTER), (78, DOWN), (82, DOWN), (86, ENTER), (90, DOWN),
             (94, ENTER), (98, UP), (102, ENTER), (108, ESCAPE), (114, ESCAPE), (150, ESCAPE)]
PRELUDE = {
    "T_01_first_contact": ([line for f, k in MENU_KEYS for line in ("%d %d down" % (f, k), "%d %d up" % (f + 2, k))],
                           170),
}

# The main road through the chapter, as the chapter test plays it.
CHAPTER = [
    ("T_01_first_contact", "rooms/T_01_first_contact.txt"),
    ("T_02_first_jumpies", "rooms/T_02_first_jumpies.txt"),
    ("T_03_first_lowjump", "rooms/T_03_first_lowjump.txt"),
    ("T_04_before_test", "rooms/T_04_before_test.txt"),
    ("T_05_skill_test", "rooms/T_05_skill_test.txt"),
    ("T_06_test_results", "rooms/T_06_test_results.txt"),
    ("S_01_lights", "rooms/S_01_lights.txt"),
    ("S_02_consciousness", "rooms/S_02_consciousness.txt"),
    ("S_03_indifferent", "rooms/S_03_indifferent.txt"),
    ("S_04_alive", "rooms/S_04_alive.txt"),
    ("S_05_pain", "rooms/S_05_pain.txt"),
    ("S_06_can_you_stop_it", "rooms/S_06_can_you_stop_it.txt"),
    ("A_03_hello_spikes", "rooms/A_03_hello_spikes.txt"),
    ("A_04_parcour", "rooms/A_04_parcour.txt"),
    ("A_05_parcour", "rooms/A_05_parcour.txt"),
    ("A_06_conveyor_tower", "rooms/A_06_conveyor_tower.txt"),
    ("A_07_conveyor_tower", "rooms/A_07_conveyor_tower.txt"),
    ("A_08_shooter", "rooms/A_08_shooter.txt"),
    ("A_09_shooter", "rooms/A_09_shooter.txt"),
    ("A_10_boss_fight", "A_10_boss_fight.txt"),
    ("A_11_after_boss", "rooms/A_11_after_boss.txt"),
]
CHAPTER_END = "A_12_puzzle_tutorial"
FRAMES_PER_ROOM = 3000
MAX_WAIT = 120


def read_recording(path):
    keys = []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w or w[0].startswith("#"):
                continue
            keys.append((int(w[0]), int(w[1]), w[2] == "down"))
    return keys


def alternatives(room, rec):
    """The room's recordings, its main one first: the others (for other difficulties and seeds)
    are tried when the main one loses in the run. A secret way's recording leaves by another exit."""
    folder = os.path.dirname(os.path.join(INPUTS, rec))
    others = sorted(f for f in os.listdir(folder)
                    if f.startswith(room + "_") and f.endswith(".txt") and "secret" not in f)
    return [rec] + [os.path.join(os.path.dirname(rec), f) for f in others if os.path.join(os.path.dirname(rec), f) != rec]


def script(waits, spans, upto, chosen=None):
    """The input file's text for the route and the chapter's first `upto` rooms. `spans` holds the
    last frame each room's section played, counted as its frames are, once the room is known to be
    left: a key its recording lets go later is still held when the next room begins."""
    out = ["# The first chapter from a first start: made by scripts/make-chapter-input.py from the rooms'",
           "# recordings; frames after a 'room' line count from the arrival in that room."]
    for room, presses in ROUTE:
        out.append("room " + room)
        for frame, key in presses:
            out += ["%d %d down" % (frame, key), "%d %d up" % (frame + 2, key)]
    held = set()
    for room, rec in CHAPTER[:upto]:
        rec = (chosen or {}).get(room, rec)
        keys = read_recording(os.path.join(INPUTS, rec))
        prelude, later = PRELUDE.get(room, ([], 0))
        wait = later + waits.get(room, 0)
        out.append("room " + room)
        out += prelude
        out.append("# " + rec + ("" if not wait else ", %d frames later" % wait))
        starts_with = {code for frame, code, down in keys if frame == 1 and down and not wait}
        for code in sorted(held - starts_with):
            out.append("1 %d up" % code)
        held &= starts_with
        for frame, code, down in keys:
            out.append("%d %d %s" % (frame + wait, code, "down" if down else "up"))
            if frame + wait > spans.get(room, 1 << 30):
                continue
            if down:
                held.add(code)
            else:
                held.discard(code)
    return "\n".join(out) + "\n"


def entries(headless, text, frames):
    """The rooms the run entered, with their first frames, and the state hash at the end."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        run = subprocess.run([headless, "--room", "empty_start_room", "--frames", str(frames), "--input", path,
                              "--every", "1", "--state-hash"], capture_output=True, text=True, check=True)
    finally:
        os.unlink(path)
    seen, last, digest = [], None, None
    for line in run.stdout.splitlines():
        d = json.loads(line)
        digest = d.get("state_hash", digest)
        if d["room"] != last:
            seen.append((d["frame"], d["room"]))
            last = d["room"]
    return seen, digest


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--headless", default=os.path.join(ROOT, "build", "release", "varnok-headless"))
    ap.add_argument("--out", default=os.path.join(INPUTS, "first_chapter.txt"))
    ap.add_argument("--jobs", type=int, default=6, help="waits tried at once")
    args = ap.parse_args()
    waits, spans, chosen = {}, {}, {}
    # The route alone, to find the frame the first room is reached.
    seen, _ = entries(args.headless, script(waits, spans, 0), 4000)
    arrival = next((f for f, r in seen if r == CHAPTER[0][0]), None)
    if arrival is None:
        sys.exit("the start of a first run does not reach %s" % CHAPTER[0][0])
    for n, (room, _) in enumerate(CHAPTER):
        following = CHAPTER[n + 1][0] if n + 1 < len(CHAPTER) else CHAPTER_END
        def leaves(attempt):
            # When the run with this wait and recording leaves the room into the next one (or None).
            wait, rec = attempt
            seen, _ = entries(args.headless, script(dict(waits, **{room: wait}), spans, n + 1,
                                                    dict(chosen, **{room: rec})), arrival + FRAMES_PER_ROOM)
            return next((f for f, r in seen if r == following and f > arrival), None)
        # The waits are tried a batch at a time in parallel, each with every recording of the room;
        # the smallest wait that wins is kept, with the first recording that wins at it.
        attempts = [(w, rec) for w in range(MAX_WAIT + 1) for rec in alternatives(room, dict(CHAPTER)[room])]
        wait, left = None, None
        with cf.ThreadPoolExecutor(args.jobs) as pool:
            for first in range(0, len(attempts), args.jobs):
                batch = attempts[first:first + args.jobs]
                won = [(t, f) for t, f in zip(batch, pool.map(leaves, batch)) if f is not None]
                if won:
                    (wait, chosen[room]), left = won[0]
                    break
        if wait is None:
            sys.exit("%s is not won with any wait up to %d frames (arrived at frame %d)" % (room, MAX_WAIT, arrival))
        waits[room] = wait
        if wait or chosen[room] != dict(CHAPTER)[room]:
            print("%s plays %s, %d frames later" % (room, chosen[room], wait), flush=True)
        # The room began on frame `arrival` (its section's frame 1 was the frame before the first
        # one run in it) and its section played until the next one began, the frame after `left`.
        spans[room] = left - arrival + 1
        arrival = left
    text = script(waits, spans, len(CHAPTER), chosen)
    seen, digest = entries(args.headless, text, arrival + 60)
    with open(args.out, "w") as f:
        f.write(text)
    for frame, room in seen:
        print(frame, room)
    print("after %d frames, the state hash: %s" % (arrival + 60, digest))


if __name__ == "__main__":
    main()
