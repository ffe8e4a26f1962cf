#!/usr/bin/env python3
"""Draws the application icon, a memory module with a rising gauge, at 16, 20, 24, 32 and 48
pixels (256 colours each), so that the tray and the About window find a sharp picture at 100 %,
125 %, 150 %, 200 % and 300 %. The 16 x 16 picture is drawn by hand; the larger ones are drawn
from the same parts at their own size (whole-pixel edges, evenly spaced chips and pins), not
stretched from it. Writes resources/velmora.ico. Run again after changing the picture.

  scripts/make_icon.py [OUT.ico] [--png DIR]   (--png also writes each size as a PNG to look at)"""
import os
import struct
import sys

# One character per pixel, top row first.
PICTURE_16 = [
    "................",
    "..############..",
    ".#gggggggggggg#.",
    ".#gbbgbbgbbgbg#.",
    ".#gbbgbbgbbgbg#.",
    ".#gggggggggggg#.",
    ".#gggggggyyyyg#.",
    ".#ggggggyyyyyg#.",
    ".#gggggyyyyyyg#.",
    ".#ggggyyyyyyyg#.",
    ".#gggggggggggg#.",
    "..############..",
    "...o.o.o.o.o.o..",
    "...o.o.o.o.o.o..",
    "................",
    "................",
]
COLOURS = {  # (blue, green, red)
    ".": (0, 0, 0),
    "#": (40, 40, 40),
    "g": (40, 140, 30),
    "b": (30, 30, 30),
    "y": (40, 210, 250),
    "o": (60, 180, 220),
}
SIZES = (16, 20, 24, 32, 48)


def draw(n):
    """The picture at n x n pixels, as rows of colour keys."""
    if n == 16:
        return [list(row) for row in PICTURE_16]
    u = n / 16.0  # one pixel of the 16 x 16 picture

    def at(v):
        return int(v * u + 0.5)  # halves up, at every size alike

    grid = [["."] * n for _ in range(n)]

    def fill(x0, y0, x1, y1, key):
        for y in range(max(y0, 0), min(y1, n)):
            for x in range(max(x0, 0), min(x1, n)):
                grid[y][x] = key

    line = max(1, n // 16)  # the module's outline
    left, top, right, bottom = at(1), at(1), at(15), at(12)
    fill(left, top, right, bottom, "#")
    for cx, cy in ((left, top), (right - line, top), (left, bottom - line), (right - line, bottom - line)):
        fill(cx, cy, cx + line, cy + line, ".")  # rounded corners
    fill(left + line, top + line, right - line, bottom - line, "g")
    inner_left, inner_right = left + line, right - line
    inner_width = inner_right - inner_left

    # Four chips along the top, evenly spaced with a margin of board around them.
    chips, chip_top, chip_height = 4, at(3), max(2, at(2))
    margin = max(1, at(1))
    gap = max(1, at(1))
    chip_width = (inner_width - 2 * margin - (chips - 1) * gap) // chips
    spare = inner_width - 2 * margin - (chips - 1) * gap - chips * chip_width
    x = inner_left + margin + spare // 2
    for _ in range(chips):
        fill(x, chip_top, x + chip_width, chip_top + chip_height, "b")
        x += chip_width + gap

    # The gauge: a wedge rising to the right in four or more even steps, as wide as high each.
    step = line
    g_top, g_bottom = at(6), at(10)
    g_right = inner_right - margin
    widest = at(7)
    for y in range(g_top, g_bottom):
        fill(g_right - (widest - (g_bottom - 1 - y) // step * step), y, g_right, y + 1, "y")

    # Six contact pins under the module, centred, evenly spaced.
    pins, pin_width = 6, line
    pin_gap = max(pin_width, (inner_width - 2 * margin - pins * pin_width) // (pins - 1))
    span = pins * pin_width + (pins - 1) * pin_gap
    x = inner_left + (inner_width - span) // 2
    for _ in range(pins):
        fill(x, bottom, x + pin_width, at(14), "o")
        x += pin_width + pin_gap
    return grid


def image(grid):
    """One icon image: 8-bit colour picture and 1-bit mask (transparent where '.')."""
    n = len(grid)
    keys = list(COLOURS)
    palette = b"".join(struct.pack("<BBBB", *COLOURS[k], 0) for k in keys)
    palette += b"\0" * (4 * (256 - len(keys)))
    colour_stride = (n + 3) // 4 * 4
    mask_stride = ((n + 31) // 32) * 4
    xor = b""
    mask = b""
    for row in reversed(grid):  # bitmap rows go bottom-up
        xor += bytes(keys.index(c) for c in row) + b"\0" * (colour_stride - n)
        bits = bytearray(mask_stride)
        for x, c in enumerate(row):
            if c == ".":
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    return header + palette + xor + mask


def write_png(grid, path):
    import zlib
    n = len(grid)
    raw = b""
    for row in grid:
        raw += b"\0"
        for c in row:
            b, g, r = COLOURS[c]
            raw += bytes((r, g, b, 0 if c == "." else 255))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main(args):
    png_dir = None
    if "--png" in args:
        i = args.index("--png")
        png_dir = args[i + 1]
        del args[i:i + 2]
    out = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "resources", "velmora.ico")
    images = []
    for n in SIZES:
        grid = draw(n)
        images.append((n, image(grid)))
        if png_dir:
            os.makedirs(png_dir, exist_ok=True)
            write_png(grid, os.path.join(png_dir, "icon-%d.png" % n))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for n, data in images:
        directory += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(directory + b"".join(data for _, data in images))


if __name__ == "__main__":
    main(sys.argv[1:])
