#!/usr/bin/env python3
"""Draws the program's icon and writes it as rozaZIDI.ico.

    python3 app/make_icon.py [OUTPUT]    (default: rozaZIDI.ico beside this file)

The icon is a face: a pink disc in a dark ring, with two white eyes. Each size
is drawn from the same shapes, measured in fractions of the side, with 8 x 8
samples a pixel. The sizes are those Windows asks for at 100 to 200 % and in
Explorer's views: 16, 24, 32 and 48 px as 32-bit bitmaps with alpha (and the
mask older Windows reads), 256 px as PNG, as Windows Vista and later expect it.
Only the standard library is used, and nothing of the time or the machine goes
into the file: the same script always writes the same bytes. The build takes
the committed rozaZIDI.ico; run this again only to change the icon.
"""
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
PNG_FROM = 256  # this size and larger are stored as PNG
SAMPLES = 8     # samples a pixel, in each direction

RING = (0x7A, 0x1F, 0x4D)
FACE = (0xD0, 0x50, 0x8A)
EYE = (0xFF, 0xFF, 0xFF)

# (centre x, centre y, radius, colour) in fractions of the side; later discs
# lie on top of earlier ones.
DISCS = (
    (0.5, 0.5, 0.49, RING),
    (0.5, 0.5, 0.385, FACE),
    (0.333, 0.427, 0.09, EYE),
    (0.667, 0.427, 0.09, EYE),
)


def render(side):
    """Rows of (r, g, b, a) for a square of the given side, top row first."""
    # The eyes' centres lie on pixel corners, so that at the small sizes each eye
    # is a sharp block of whole pixels rather than a blur.
    discs = [(round(cx * side) if colour == EYE else cx * side,
              round(cy * side) if colour == EYE else cy * side, (r * side) ** 2, colour)
             for cx, cy, r, colour in DISCS]
    step = 1.0 / SAMPLES
    offsets = [(i + 0.5) * step for i in range(SAMPLES)]
    rows = []
    for y in range(side):
        row = []
        for x in range(side):
            red = green = blue = covered = 0
            for oy in offsets:
                py = y + oy
                for ox in offsets:
                    px = x + ox
                    colour = None
                    for cx, cy, r2, c in discs:
                        if (px - cx) ** 2 + (py - cy) ** 2 <= r2:
                            colour = c
                    if colour is not None:
                        red += colour[0]
                        green += colour[1]
                        blue += colour[2]
                        covered += 1
            if covered:
                # Colours are averaged over the covered samples only: an edge
                # pixel keeps its colour and takes its coverage as alpha.
                row.append((round(red / covered), round(green / covered), round(blue / covered),
                            round(255 * covered / SAMPLES ** 2)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap_entry(rows):
    """A DIB as an icon holds it: the header (twice the height: colour and mask),
    the 32-bit colours bottom row first, then the 1-bit mask (set = transparent)."""
    side = len(rows)
    mask_stride = ((side + 31) // 32) * 4
    colours = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colours += bytes((b, g, r, a))
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, 32, 0,
                         len(colours) + len(mask), 0, 0, 0, 0)
    return header + bytes(colours) + bytes(mask)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_entry(rows):
    """A PNG with only the chunks it needs (IHDR, IDAT, IEND): 8-bit RGBA, rows
    unfiltered (for these flat shapes that packs smallest)."""
    side = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "rozaZIDI.ico")
    images = []
    for side in SIZES:
        rows = render(side)
        images.append((side, png_entry(rows) if side >= PNG_FROM else bitmap_entry(rows)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    data = b""
    for side, image in images:
        # 0 stands for 256 in the one-byte width and height.
        directory += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        data += image
    with open(output, "wb") as out:
        out.write(directory + data)


if __name__ == "__main__":
    main()
