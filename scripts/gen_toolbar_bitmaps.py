#!/usr/bin/env python3
"""Draws the 16 x 16 button pictures of the list toolbars and the page box
tools into plugin/Resources/Bitmaps as uncompressed 24-bit bitmap files:
10000-10009 a check-list page in ten colours (PDF Profiles), 10200-10209 a
page with a gear wheel in ten colours (Action Lists), 10010 and 10210 the
first of each with a spark (the toolbars' setup buttons), 10101-10104 the
panels toolbar's pictures (Inspector: a lens over a page; Global Change: a
page with arrows round it; the PDF Profile and Action List panels: their
lists' first pictures), 5050 a page with its trim and bleed boxes (Page
Box Tools) and 5051 the same with a tick (apply). Run from the top of the tree: python3 scripts/gen_toolbar_bitmaps.py
"""
import math
import os
import struct

SIZE = 16
OUT = os.path.join("plugin", "Resources", "Bitmaps")
GREY = (192, 192, 192)  # the toolbar's face, shown around the picture
WHITE = (255, 255, 255)
INK = (64, 64, 64)
HUES = [(200, 40, 40), (230, 120, 20), (200, 170, 0), (60, 150, 50), (20, 140, 140),
        (30, 90, 200), (100, 60, 180), (180, 50, 150), (120, 80, 40), (90, 90, 90)]


def blank():
    return [[GREY for _ in range(SIZE)] for _ in range(SIZE)]


def page(p, colour):
    # A sheet with a folded corner, outlined in the variant's colour.
    for y in range(1, 15):
        for x in range(3, 13):
            p[y][x] = WHITE
    for x in range(3, 13):
        p[1][x] = colour
        p[14][x] = colour
    for y in range(1, 15):
        p[y][3] = colour
        p[y][12] = colour
    for i in range(3):
        p[1 + i][10 + i] = colour


def checklist(p, colour):
    page(p, colour)
    for row in (4, 7, 10):
        p[row + 1][5] = colour
        p[row + 2][6] = colour
        p[row][7] = colour
        for x in range(8, 11):
            p[row + 1][x] = INK


def gear(p, colour):
    page(p, colour)
    cx, cy = 7.5, 8.5
    for y in range(SIZE):
        for x in range(SIZE):
            r = math.hypot(x - cx, y - cy)
            a = math.atan2(y - cy, x - cx)
            outer = 2.6 + (1.3 if math.cos(4 * a) > 0.6 else 0)
            if 1.3 <= r <= outer:
                p[y][x] = colour


def spark(p):
    for x, y in ((13, 0), (13, 1), (13, 2), (13, 3), (13, 4), (11, 2), (12, 2), (14, 2), (15, 2),
                 (12, 1), (14, 3), (12, 3), (14, 1)):
        p[y][x] = (255, 200, 0)


def boxes(p):
    # The media box, the bleed box dashed, the trim box solid.
    for y in range(1, 15):
        for x in range(1, 15):
            p[y][x] = WHITE
    for i in range(1, 15):
        p[1][i] = p[14][i] = p[i][1] = p[i][14] = INK
    for i in range(3, 13):
        if i % 2:
            p[3][i] = p[12][i] = p[i][3] = p[i][12] = (30, 90, 200)
    for i in range(5, 11):
        p[5][i] = p[10][i] = p[i][5] = p[i][10] = (200, 40, 40)


def lens(p):
    page(p, (90, 90, 90))
    for y in range(SIZE):
        for x in range(SIZE):
            r = math.hypot(x - 7, y - 7)
            if 2.2 <= r <= 3.4:
                p[y][x] = (30, 90, 200)
    for i in range(4):
        p[10 + i][10 + i] = INK
        p[10 + i][11 + i if 11 + i < SIZE else 15] = INK


def arrows(p):
    page(p, (90, 90, 90))
    for x in range(5, 11):
        p[5][x] = (200, 40, 40)
        p[11][x] = (60, 150, 50)
    for d in (1, 2):
        p[5 - d][10 - d] = p[5 + d][10 - d] = (200, 40, 40)
        p[11 - d][5 + d] = p[11 + d][5 + d] = (60, 150, 50)


def tick(p):
    for x, y in ((8, 11), (9, 12), (10, 13), (11, 12), (12, 11), (13, 10), (14, 9), (15, 8)):
        p[y][x] = (40, 160, 40)
        p[y - 1][x] = (40, 160, 40)


def write(number, p):
    rows = b""
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        rows += b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in p[y])
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(os.path.join(OUT, "%d.bmp" % number), "wb") as f:
        f.write(header + info + rows)


def main():
    for k, hue in enumerate(HUES):
        p = blank()
        checklist(p, hue)
        write(10000 + k, p)
        p = blank()
        gear(p, hue)
        write(10200 + k, p)
    p = blank()
    checklist(p, HUES[0])
    spark(p)
    write(10010, p)
    p = blank()
    gear(p, HUES[0])
    spark(p)
    write(10210, p)
    for number, draw in ((10101, lens), (10102, arrows)):
        p = blank()
        draw(p)
        write(number, p)
    p = blank()
    checklist(p, HUES[5])
    write(10103, p)
    p = blank()
    gear(p, HUES[5])
    write(10104, p)
    p = blank()
    boxes(p)
    write(5050, p)
    tick(p)
    write(5051, p)


if __name__ == "__main__":
    main()
