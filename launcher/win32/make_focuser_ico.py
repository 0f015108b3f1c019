#!/usr/bin/env python3
"""Makes the driver's icon from the setup dialog's picture (setup/win32/make_focuser_bmp.py):
the focuser on a transparent ground, at 48 x 48 and 32 x 32 pixels, 32-bit colour.

    make_focuser_ico.py OUTPUT.ico

PEXTOR Focuser Setup carries it, and with it its window, its Start-menu entries and the
driver's entry in Windows' list of installed programs. Pure Python; the same bytes every run.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "setup",
                                "win32"))
import make_focuser_bmp  # noqa: E402

SIZES = (48, 32)


def scaled(px, size):
    """The picture fitted into size x size by nearest neighbour, centred; None is clear."""
    height, width = len(px), len(px[0])
    factor = size / max(width, height)
    w, h = max(1, round(width * factor)), max(1, round(height * factor))
    left, top = (size - w) // 2, (size - h) // 2
    out = [[None] * size for _ in range(size)]
    for y in range(h):
        for x in range(w):
            colour = px[min(height - 1, int(y / factor))][min(width - 1, int(x / factor))]
            out[top + y][left + x] = None if colour == make_focuser_bmp.FACE else colour
    return out


def image(px, size):
    """One icon image: a BITMAPINFOHEADER of twice the height, BGRA rows bottom up, the mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    for row in reversed(px):
        for pixel in row:
            colours += bytes((0, 0, 0, 0)) if pixel is None else bytes((pixel[2], pixel[1],
                                                                       pixel[0], 255))
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(px):
        bits = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colours) + bytes(mask)


def encode(px):
    images = [image(scaled(px, size), size) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_focuser_ico.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as out:
        out.write(encode(make_focuser_bmp.draw()))


if __name__ == "__main__":
    main()
