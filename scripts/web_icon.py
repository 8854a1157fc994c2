#!/usr/bin/env python3
"""Draws the game's icon (a ball on striped grass) as PNG files, icon-SIZE.png.

usage: web_icon.py OUT_DIR SIZE...   e.g. web_icon.py build/web/site 192 512

The same picture as src/app/web/icon.svg, for the browsers that want bitmaps on the home
screen and for the desktop's icon theme and the window (cmake/package.cmake); drawn here
so the build needs no SVG renderer.
"""
import math
import struct
import sys
import zlib

PATCHES = [  # the ball's dark patches, in the SVG's 512-unit square
    [(256, 200), (309, 239), (289, 301), (223, 301), (203, 239)],
    [(256, 144), (286, 164), (256, 188), (226, 164)],
    [(362, 222), (356, 262), (330, 250), (338, 214)],
    [(150, 222), (174, 214), (182, 250), (156, 262)],
    [(204, 350), (226, 320), (252, 336), (236, 364)],
    [(308, 350), (276, 364), (260, 336), (286, 320)],
]


def inside(poly, x, y):
    hit = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def colour(x, y):
    r = math.hypot(x - 256, y - 256)
    if r <= 108:
        return (26, 26, 26) if any(inside(p, x, y) for p in PATCHES) else (255, 255, 255)
    if r <= 116:
        return (26, 26, 26)
    grass = (35, 152, 63) if int(y // 64) % 2 == 0 else (31, 138, 59)
    if 145 <= r <= 155:  # the centre circle, faint
        return tuple(int(g * 0.4 + 255 * 0.6) for g in grass)
    return grass


def draw(size, samples=3):
    rows = []
    step = 512 / size
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour((i + (sx + 0.5) / samples) * step, (j + (sy + 0.5) / samples) * step)
                    for k in range(3):
                        acc[k] += c[k]
            row += bytes(v // (samples * samples) for v in acc)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    for size in map(int, sys.argv[2:]):
        with open(f"{out}/icon-{size}.png", "wb") as f:
            f.write(png(size, draw(size, 3 if size <= 256 else 2)))


if __name__ == "__main__":
    main()
