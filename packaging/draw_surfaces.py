#!/usr/bin/env python3
"""Draws the plain shell's surface images as PNG files, with the standard library only.

The background is one flat colour: hosts take the top-left pixel's colour as transparent.
Run as a script: draw_surfaces.py OUTDIR writes surface*.png there.
"""
import os
import struct
import sys
import zlib

BACKGROUND = (0, 255, 0)
OUTLINE = (60, 40, 40)
SKIN = (255, 228, 205)
HAIR = (120, 70, 40)
DRESS = (200, 70, 80)
BLUSH = (250, 160, 170)
EYE = (40, 30, 30)
MOUTH = (190, 60, 60)
FUR = (250, 200, 120)
INNER_EAR = (250, 170, 150)

MAIN_SIZE = (160, 280)
PARTNER_SIZE = (120, 130)


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.rows = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]

    def plot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][3 * x:3 * x + 3] = bytes(colour)

    def fill(self, inside, colour, box):
        left, top, right, bottom = box
        for y in range(max(0, top), min(self.height, bottom + 1)):
            for x in range(max(0, left), min(self.width, right + 1)):
                if inside(x + 0.5, y + 0.5):
                    self.plot(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour, upper_only=False, lower_only=False):
        def inside(x, y):
            if upper_only and y > cy or lower_only and y < cy:
                return False
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0

        self.fill(inside, colour, (int(cx - rx), int(cy - ry), int(cx + rx), int(cy + ry)))

    def ring(self, cx, cy, rx, ry, width, colour, upper_only=False, lower_only=False):
        """An elliptic arc of the given stroke width (smiling or closed eyes, a grin)."""

        def inside(x, y):
            if upper_only and y > cy or lower_only and y < cy:
                return False
            outer = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            inner = ((x - cx) / (rx - width)) ** 2 + ((y - cy) / (ry - width)) ** 2
            return outer <= 1.0 <= inner

        self.fill(inside, colour, (int(cx - rx), int(cy - ry), int(cx + rx), int(cy + ry)))

    def polygon(self, points, colour):
        def inside(x, y):
            crossings = False
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    crossings = not crossings
            return crossings

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(inside, colour, (int(min(xs)), int(min(ys)), int(max(xs)) + 1, int(max(ys)) + 1))


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(canvas):
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 2, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(row) for row in canvas.rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def main_character(expression):
    c = Canvas(*MAIN_SIZE)
    c.polygon([(80, 120), (140, 270), (20, 270)], DRESS)
    c.ellipse(80, 70, 52, 55, HAIR)
    c.ellipse(80, 82, 42, 38, SKIN)
    c.polygon([(38, 70), (122, 70), (112, 40), (48, 40)], HAIR)
    if expression == "calm":
        c.ellipse(64, 82, 4, 6, EYE)
        c.ellipse(96, 82, 4, 6, EYE)
        c.ring(80, 98, 10, 6, 2, MOUTH, lower_only=True)
    elif expression == "pleased":
        c.ring(64, 86, 8, 7, 2, EYE, upper_only=True)
        c.ring(96, 86, 8, 7, 2, EYE, upper_only=True)
        c.ellipse(56, 98, 7, 4, BLUSH)
        c.ellipse(104, 98, 7, 4, BLUSH)
        c.ellipse(80, 100, 9, 6, MOUTH, lower_only=True)
    else:  # startled
        c.ring(64, 82, 8, 9, 2, EYE)
        c.ring(96, 82, 8, 9, 2, EYE)
        c.ellipse(64, 82, 2, 3, EYE)
        c.ellipse(96, 82, 2, 3, EYE)
        c.ellipse(80, 104, 5, 7, MOUTH)
    return c


def partner(expression):
    c = Canvas(*PARTNER_SIZE)
    c.polygon([(22, 50), (30, 8), (55, 35)], FUR)
    c.polygon([(98, 50), (90, 8), (65, 35)], FUR)
    c.polygon([(29, 42), (32, 20), (46, 36)], INNER_EAR)
    c.polygon([(91, 42), (88, 20), (74, 36)], INNER_EAR)
    c.ellipse(60, 75, 48, 45, FUR)
    if expression == "calm":
        c.ellipse(42, 70, 4, 7, EYE)
        c.ellipse(78, 70, 4, 7, EYE)
    else:  # grinning
        c.ring(42, 74, 8, 7, 2, EYE, upper_only=True)
        c.ring(78, 74, 8, 7, 2, EYE, upper_only=True)
    c.polygon([(55, 84), (65, 84), (60, 90)], OUTLINE)
    c.ring(53, 90, 7, 6, 2, OUTLINE, lower_only=True)
    c.ring(67, 90, 7, 6, 2, OUTLINE, lower_only=True)
    return c


# Surface number, what it shows; the numbers are the ones the sample ghost's sentences use.
SURFACES = {
    0: lambda: main_character("calm"),
    1: lambda: main_character("pleased"),
    2: lambda: main_character("startled"),
    10: lambda: partner("calm"),
    11: lambda: partner("grinning"),
}


def surface_images():
    """File name to PNG bytes, for every surface of the shell."""
    return {"surface%d.png" % n: png_bytes(draw()) for n, draw in sorted(SURFACES.items())}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: draw_surfaces.py OUTDIR\n")
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, data in surface_images().items():
        with open(os.path.join(argv[1], name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
