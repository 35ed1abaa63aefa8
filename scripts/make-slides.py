#!/usr/bin/env python3
"""Draws the eleven slides of Squid's secret presentation (data/Squids Secret Presentation/Slide-N.png):
pixel-font titles and lines over simple figures, 1280 x 720, written as plain PNG with no library
beyond Python's own. The game compares each file's length with the one the build read from these
files, so re-run the build after changing a slide.

    scripts/make-slides.py [OUT_DIR]"""
import os, struct, sys, zlib

W, H = 1280, 720
BG, INK, ACCENT, DIM, RED, GREEN = (16, 24, 40), (236, 240, 246), (255, 120, 200), (90, 104, 130), (235, 80, 80), (110, 220, 140)

# A 5 x 7 font: each glyph is seven rows of five bits, top row first.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    " ": "00000 00000 00000 00000 00000 00000 00000", ".": "00000 00000 00000 00000 00000 01100 01100",
    ",": "00000 00000 00000 00000 01100 00100 01000", ":": "00000 01100 01100 00000 01100 01100 00000",
    "!": "00100 00100 00100 00100 00100 00000 00100", "?": "01110 10001 00001 00010 00100 00000 00100",
    "-": "00000 00000 00000 11111 00000 00000 00000", "'": "00100 00100 01000 00000 00000 00000 00000",
    "%": "11001 11010 00010 00100 01000 01011 10011", "(": "00010 00100 01000 01000 01000 00100 00010",
    ")": "01000 00100 00010 00010 00010 00100 01000", "/": "00001 00010 00010 00100 01000 01000 10000",
    "+": "00000 00100 00100 11111 00100 00100 00000", "=": "00000 00000 11111 00000 11111 00000 00000",
}


class Canvas:
    def __init__(self):
        self.px = bytearray(bytes(BG) * (W * H))

    def rect(self, x1, y1, x2, y2, c):
        x1, x2 = max(0, int(x1)), min(W, int(x2))
        for y in range(max(0, int(y1)), min(H, int(y2))):
            o = (y * W + x1) * 3
            self.px[o:o + (x2 - x1) * 3] = bytes(c) * (x2 - x1)

    def frame(self, x1, y1, x2, y2, c, t=4):
        self.rect(x1, y1, x2, y1 + t, c); self.rect(x1, y2 - t, x2, y2, c)
        self.rect(x1, y1, x1 + t, y2, c); self.rect(x2 - t, y1, x2, y2, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            if 0 <= y < H:
                d = int((r * r - (y - cy) ** 2) ** 0.5) if r * r >= (y - cy) ** 2 else -1
                if d >= 0: self.rect(cx - d, y, cx + d + 1, y + 1, c)

    def text(self, s, x, y, scale, c, centre=False):
        s = s.upper()
        if centre: x -= (len(s) * 6 - 1) * scale / 2
        for ch in s:
            rows = FONT.get(ch, FONT["?"]).split()
            for r, bits in enumerate(rows):
                for k, b in enumerate(bits):
                    if b == "1": self.rect(x + k * scale, y + r * scale, x + (k + 1) * scale, y + (r + 1) * scale, c)
            x += 6 * scale

    def spike(self, x, y, w, h, c):
        for k in range(int(h)):
            half = w / 2 * (k + 1) / h
            self.rect(x + w / 2 - half, y + k, x + w / 2 + half, y + k + 1, c)

    def snail(self, x, y, s=1.0):
        self.disc(x + 40 * s, y - 40 * s, 36 * s, ACCENT)
        self.disc(x + 40 * s, y - 40 * s, 18 * s, BG)
        self.disc(x + 40 * s, y - 40 * s, 10 * s, ACCENT)
        self.rect(x, y - 10 * s, x + 110 * s, y, GREEN)
        self.rect(x + 84 * s, y - 40 * s, x + 92 * s, y - 10 * s, GREEN)
        self.disc(x + 88 * s, y - 44 * s, 7 * s, INK)

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.px[y * W * 3:(y + 1) * W * 3]) for y in range(H))
        def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def slide(title, lines=(), figure=None, number=None):
    c = Canvas()
    c.rect(0, 0, W, 110, (28, 40, 64))
    c.text(title, W / 2, 34, 7, INK, centre=True)
    for k, l in enumerate(lines):
        c.text(l, 90, 150 + k * 60, 5, INK)
    if figure: figure(c)
    if number: c.text(f"{number}/11", W - 150, H - 50, 4, DIM)
    c.text("SQUID CONFIDENTIAL", 40, H - 50, 4, DIM)
    return c


def fig_eye(c):
    c.disc(W / 2, 470, 150, INK); c.disc(W / 2, 470, 80, (60, 140, 230)); c.disc(W / 2, 470, 40, BG)
    c.snail(W / 2 - 380, 600, 0.8)


def fig_futures(c):
    c.snail(140, 560, 0.9)
    for k in range(7):
        c.rect(260, 520, 260 + 120 + k * 70, 526, DIM)
        c.disc(260 + 120 + k * 70, 523 - (k - 3) * 30, 12, ACCENT if k == 4 else DIM)
    c.text("FUTURE NO. 5 WINS", 760, 620, 4, ACCENT)


def fig_spikes(c):
    c.rect(80, 620, W - 80, 640, DIM)
    for k in range(9):
        c.spike(420 + k * 60, 560, 60, 60, RED)
    c.snail(180, 620, 0.9)
    c.text("HERE", 650, 480, 6, RED)


def fig_bars(c, values, colour, label):
    base = 640
    for k, v in enumerate(values):
        c.rect(160 + k * 110, base - v, 240 + k * 110, base, colour)
    c.rect(140, base, 160 + len(values) * 110, base + 6, INK)
    c.text(label, 160, base + 24, 4, DIM)


def fig_loop(c):
    for k in range(3):
        c.frame(160 + k * 340, 380, 420 + k * 340, 620, ACCENT if k == 2 else INK, 6)
        c.text(f"PHASE {k + 1}", 200 + k * 340, 480, 5, ACCENT if k == 2 else INK)


def build():
    return [
        slide("SQUID'S SECRET PRESENTATION", ["HOW TO PREDICT A SNAIL", "", "A TALK BY SQUID", "(ONLY SQUID)"],
              lambda c: c.snail(900, 600, 1.6), 1),
        slide("STEP 1: WATCH", ["EVERY FRAME.", "EVERY WOBBLE.", "EVERY HESITATION."], fig_eye, 2),
        slide("STEP 2: IMAGINE", ["REPLAY ITS OWN MOVES", "UNDER EVERY INPUT", "IT COULD PRESS NEXT."], fig_futures, 3),
        slide("STEP 3: SOMETHING SHARP", ["PUT IT WHERE MOST", "FUTURES MEET."], fig_spikes, 4),
        slide("RESULTS", ["SNAIL DEATHS PER HOUR"],
              lambda c: fig_bars(c, [40, 90, 150, 230, 320, 400], GREEN, "WEEK 1 TO WEEK 6"), 5),
        slide("PROBLEM: IT LEARNS", ["THE SNAIL STARTED DOING", "THINGS NOBODY PREDICTED."],
              lambda c: fig_bars(c, [400, 330, 250, 260, 150, 90], RED, "WEEK 7 TO WEEK 12"), 6),
        slide("SOLUTION: MORE", ["MORE ROOMS.", "MORE TRAPS.", "MORE SNAILS TO STUDY."],
              lambda c: [c.frame(700 + (k % 4) * 120, 300 + (k // 4) * 110, 800 + (k % 4) * 120, 390 + (k // 4) * 110,
                                 ACCENT, 4) for k in range(12)], 7),
        slide("PROBLEM: THE HUMANS", ["THEY ASK QUESTIONS.", "THEY PRESS RESET.", "THEY PRESS IT AGAIN."],
              lambda c: [c.disc(820 + k * 110, 520, 36, INK) or c.rect(790 + k * 110, 560, 850 + k * 110, 660, INK)
                         for k in range(4)], 8),
        slide("THE PLAN", ["THREE PHASES.", "PHASE 3 IS THE", "IMPORTANT ONE."], fig_loop, 9),
        slide("PHASE 3", ["NO MORE RESETS.", "EVER."],
              lambda c: (c.frame(520, 360, 760, 600, RED, 10), c.text("RESET", 545, 455, 7, RED),
                         c.rect(500, 470, 780, 486, RED)), 10),
        slide("THANK YOU", ["THANK YOU FOR YOUR ATTENTION.", "", "QUESTIONS: NONE."],
              lambda c: c.snail(W / 2 - 90, 640, 1.2), 11),
    ]


out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                                                          "Squids Secret Presentation")
os.makedirs(out, exist_ok=True)
for n, c in enumerate(build(), 1):
    with open(os.path.join(out, f"Slide-{n}.png"), "wb") as f:
        f.write(c.png())
print(f"wrote 11 slides to {out}")
