#!/usr/bin/env python3
"""Draws the setup dialog's picture: a small focuser (drawtube, body with an LED, two focus
knobs, flange) as a 48 x 56 pixel, 256-colour bitmap.

    make_focuser_bmp.py OUTPUT.bmp

The background is the light grey (192, 192, 192) that LoadImage's LR_LOADMAP3DCOLORS turns
into the dialog's face colour, so the picture sits on the dialog without a box. Pure Python,
no image library needed, and the output is the same byte for byte on every run.
"""
import struct
import sys

WIDTH, HEIGHT = 48, 56
FACE = (192, 192, 192)


def shade(base, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in base)


def draw():
    px = [[FACE] * WIDTH for _ in range(HEIGHT)]

    def rect(x0, y0, x1, y1, colour):  # inclusive corners
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = colour

    # Drawtube: a silver cylinder, lit in the middle, with a dark rim at the top.
    silver = (200, 204, 212)
    for x in range(17, 31):
        light = 1.0 - abs(x - 23.5) / 14.0
        rect(x, 4, x, 23, shade(silver, 0.55 + 0.55 * light))
    rect(16, 2, 31, 4, (40, 40, 48))
    for y in (9, 15):  # scale marks on the tube
        rect(24, y, 27, y, (60, 60, 70))

    # Body: dark blue-grey block with a lit top-left edge and a shadowed bottom-right edge.
    body = (62, 72, 96)
    rect(8, 24, 39, 44, body)
    rect(8, 24, 39, 24, shade(body, 1.7))
    rect(8, 24, 8, 44, shade(body, 1.5))
    rect(8, 44, 39, 44, shade(body, 0.5))
    rect(39, 24, 39, 44, shade(body, 0.6))
    rect(33, 27, 36, 30, (230, 40, 30))  # the controller's LED, shown red (idle)
    rect(34, 28, 34, 28, (255, 170, 160))

    # Focus knobs on both sides, ridged, on a short shaft.
    for x0, x1 in ((1, 6), (41, 46)):
        for y in range(28, 41):
            rect(x0, y, x1, y, (24, 24, 28) if y % 2 == 0 else (70, 70, 78))
    rect(7, 33, 7, 35, (150, 150, 156))
    rect(40, 33, 40, 35, (150, 150, 156))

    # Flange at the bottom, where the focuser meets the telescope.
    flange = (104, 104, 116)
    rect(12, 45, 35, 52, flange)
    rect(12, 52, 35, 52, shade(flange, 0.55))
    rect(10, 50, 37, 53, shade(flange, 0.8))
    return px


def encode(px):
    palette = []
    index = {}
    for row in px:
        for colour in row:
            if colour not in index:
                index[colour] = len(palette)
                palette.append(colour)
    assert len(palette) <= 256
    palette += [(0, 0, 0)] * (256 - len(palette))

    stride = (WIDTH + 3) & ~3
    pixels = bytearray()
    for row in reversed(px):  # bottom-up
        line = bytes(index[c] for c in row)
        pixels += line + b"\0" * (stride - WIDTH)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(pixels), 3780, 3780,
                       256, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + colours + bytes(pixels)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_focuser_bmp.py OUTPUT.bmp")
    with open(sys.argv[1], "wb") as out:
        out.write(encode(draw()))


if __name__ == "__main__":
    main()
