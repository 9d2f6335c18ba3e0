#!/usr/bin/env python3
"""Writes PRZ Reader's icon, a page of right-aligned lines of text, as a
Windows .ico file with a 16, a 32 and a 48 pixel image (32-bit, with alpha).

    make_icon.py OUT.ico
"""

import struct
import sys

# The picture on a 48-unit grid: (left, top, right, bottom, colour), drawn in
# order, each scaled to the image's size. The page, its edge, the folded
# corner, then the lines, which end at the right as Persian text does.
PAPER, EDGE, FOLD, INK = (255, 255, 255), (90, 90, 100), (205, 210, 220), (30, 60, 140)
SHAPES = [
    (8, 2, 41, 46, EDGE),
    (9, 3, 40, 45, PAPER),
    (32, 2, 41, 11, EDGE),
    (32, 3, 40, 11, FOLD),
    (14, 15, 36, 18, INK),
    (20, 21, 36, 24, INK),
    (12, 27, 36, 30, INK),
    (18, 33, 36, 36, INK),
    (24, 39, 36, 42, INK),
]
# Where the folded corner is cut off the page: above the line from (32, 2) to (41, 11).
CORNER = (32, 2, 41, 11)
GRID = 48


def pixels(size):
    """Rows from the top of (b, g, r, a) tuples."""
    image = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for left, top, right, bottom, (r, g, b) in SHAPES:
        for y in range(size):
            for x in range(size):
                gx, gy = (x + 0.5) * GRID / size, (y + 0.5) * GRID / size
                if left <= gx < right and top <= gy < bottom:
                    image[y][x] = (b, g, r, 255)
    cl, ct, cr, cb = CORNER
    for y in range(size):
        for x in range(size):
            gx, gy = (x + 0.5) * GRID / size, (y + 0.5) * GRID / size
            if cl <= gx < cr and ct <= gy < cb and gx - cl > gy - ct:
                image[y][x] = (0, 0, 0, 0)
    return image


def bitmap(size):
    """The image as an icon holds it: a BITMAPINFOHEADER of twice the height,
    the colours bottom-up, then an empty AND mask (the alpha decides)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes(p) for row in reversed(pixels(size)) for p in row)
    mask = bytes(((size + 31) // 32 * 4) * size)
    return header + colours + mask


def main(out):
    sizes = [16, 32, 48]
    images = [bitmap(s) for s in sizes]
    offset = 6 + 16 * len(sizes)
    directory = b""
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(out, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(sizes)) + directory + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
