#!/usr/bin/env python3
"""Draws the application icon (16 x 16, 256 colours): a memory module with a rising gauge.
Writes resources/velmora.ico. Run again after changing the picture."""
import struct, sys, os

# One character per pixel, top row first.
PICTURE = [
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

def main(out):
    keys = list(COLOURS)
    palette = b"".join(struct.pack("<BBBB", *COLOURS[k], 0) for k in keys)
    palette += b"\0" * (4 * (256 - len(keys)))
    # Bitmap rows go bottom-up; 16 bytes a row is already a multiple of 4.
    xor = b"".join(bytes(keys.index(c) for c in row) for row in reversed(PICTURE))
    and_rows = []
    for row in reversed(PICTURE):
        bits = 0
        for x, c in enumerate(row):
            if c == ".":
                bits |= 1 << (15 - x)
        and_rows.append(struct.pack(">H", bits) + b"\0\0")  # rows padded to 4 bytes
    mask = b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    image = header + palette + xor + mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 8, len(image), 6 + 16)
    with open(out, "wb") as f:
        f.write(icondir + entry + image)

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "velmora.ico"))
