#!/usr/bin/env python3
"""Draws the evaluator's 32x32, 16-colour icon and writes it as an XPM that
the program compiles in and as a 4-bit indexed PNG that is installed for the
desktop, and writes the same drawing at 64, 128 and 256 pixels (smoothed,
RGBA) for the desktop's larger icon sizes. Run it again after changing the
drawing; all files are kept in the repository so that building needs no
Python."""

import math
import os
import struct
import zlib

SIZE = 32

# The classic 16-colour VGA palette; index 0 is reserved for transparency, so
# the icon uses at most 15 colours plus the mask, as a 16-colour icon may.
PALETTE = {
    ".": None,  # transparent
    "k": (0x00, 0x00, 0x00),
    "n": (0x00, 0x00, 0x80),
    "b": (0x00, 0x00, 0xFF),
    "t": (0x00, 0x80, 0x80),
    "a": (0x00, 0xFF, 0xFF),
    "s": (0xC0, 0xC0, 0xC0),
    "g": (0x80, 0x80, 0x80),
    "w": (0xFF, 0xFF, 0xFF),
    "y": (0xFF, 0xFF, 0x00),
    "r": (0xFF, 0x00, 0x00),
}


def key_at(x, y):
    """Returns the palette key of the drawing at the point (x, y) of the
    32x32 grid, where pixel (i, j) covers [i - 0.5, i + 0.5) x [j - 0.5,
    j + 0.5): a navy tile with a bevel, a white ring with a tail (the Q of
    Quorvane) and a yellow equals sign inside. At whole numbers it gives the
    pixels of the 32x32 icon; between them it gives the same shapes finer,
    for the larger sizes."""
    key = "."
    # Rounded tile from 1 to 30 with a corner radius of 4.
    cx = min(max(x, 5), 26)
    cy = min(max(y, 5), 26)
    corner = (x - cx) ** 2 + (y - cy) ** 2
    if corner <= 16 and 0.5 <= x < 30.5 and 0.5 <= y < 30.5:
        edge = corner > 9 or not (1.5 <= x < 29.5) or not (1.5 <= y < 29.5)
        if edge:
            key = "a" if x + y < SIZE else "k"
        else:
            key = "n" if x + y > 24 else "b"
    # The ring: centre (15, 14.5), radii 6.5 to 10.
    d = math.hypot(x - 15.0, y - 14.5)
    if 6.5 <= d <= 10.0:
        key = "w" if d < 9.0 else "s"
    # The tail of the Q, a thick diagonal to the lower right, three pixels
    # high: two white, one silver below.
    band = math.floor(y - x + 0.5)
    if 18.5 <= x < 26.5 and 0 <= band <= 2 and 1.5 <= x < 28.5 and 1.5 <= y < 28.5:
        key = "w" if band < 2 else "s"
    # The equals sign in the middle, with a black shadow below each bar.
    if 10.5 <= x < 19.5 and (10.5 <= y < 12.5 or 15.5 <= y < 17.5):
        key = "y"
    elif 11.5 <= x < 20.5 and (12.5 <= y < 13.5 or 17.5 <= y < 18.5):
        key = "k"
    return key


def draw():
    """Returns the 32 rows of palette keys of the 32x32 icon."""
    return ["".join(key_at(x, y) for x in range(SIZE)) for y in range(SIZE)]


def supersample(size, colour_at, samples):
    """Returns size rows of RGBA pixels, each the average of samples x samples
    points, so edges are smooth; colour_at(x, y) gives the colour at a point
    of the size x size pixel grid, or None where the drawing is transparent."""
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            r = g = b = a = 0
            for sj in range(samples):
                for si in range(samples):
                    colour = colour_at(i + (si + 0.5) / samples, j + (sj + 0.5) / samples)
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            n = samples * samples
            if a:
                # Colour averaged over the covered points only, so edges do
                # not darken towards the transparent outside.
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def draw_rgba(size, samples=4):
    """Returns size rows of RGBA pixels of the same drawing at size x size."""
    scale = size / SIZE
    return supersample(size, lambda x, y: PALETTE[key_at(x / scale - 0.5, y / scale - 0.5)], samples)


def write_xpm(rows, path):
    keys = sorted({c for row in rows for c in row})
    lines = ["/* XPM */", "// The program icon, drawn by app/icon/make_icon.py.",
             "static const char* const QuorvaneEvaluatorIcon[] = {",
             f'"{SIZE} {SIZE} {len(keys)} 1",']
    for k in keys:
        colour = PALETTE[k]
        value = "None" if colour is None else "#%02X%02X%02X" % colour
        lines.append(f'"{k} c {value}",')
    for i, row in enumerate(rows):
        lines.append(f'"{row}"' + ("," if i + 1 < len(rows) else ""))
    lines.append("};")
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png_file(path, size, bit_depth, colour_type, chunks, raw):
    png = b"\x89PNG\r\n\x1a\n"
    png += png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, bit_depth, colour_type, 0, 0, 0))
    for kind, data in chunks:
        png += png_chunk(kind, data)
    png += png_chunk(b"IDAT", zlib.compress(raw, 9))
    png += png_chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_png(rows, path):
    """The 32x32 icon as a 4-bit indexed PNG."""
    keys = ["."] + sorted({c for row in rows for c in row} - {"."})
    assert len(keys) <= 16
    index = {k: i for i, k in enumerate(keys)}
    plte = b"".join(bytes(PALETTE[k] or (0, 0, 0)) for k in keys)
    trns = bytes([0] + [255] * (len(keys) - 1))
    raw = b""
    for row in rows:
        line = bytearray([0])
        for x in range(0, SIZE, 2):
            line.append(index[row[x]] << 4 | index[row[x + 1]])
        raw += bytes(line)
    write_png_file(path, SIZE, 4, 3, [(b"PLTE", plte), (b"tRNS", trns)], raw)


def write_png_rgba(rows, path):
    """A larger size as an 8-bit RGBA PNG."""
    raw = b"".join(b"\x00" + row for row in rows)
    write_png_file(path, len(rows), 8, 6, [], raw)


# The larger sizes installed for the desktop, beside the 32x32 one.
LARGE_SIZES = (64, 128, 256)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    rows = draw()
    write_xpm(rows, os.path.join(here, "quorvane-evaluator.xpm"))
    write_png(rows, os.path.join(here, "quorvane-evaluator.png"))
    for size in LARGE_SIZES:
        write_png_rgba(draw_rgba(size), os.path.join(here, f"quorvane-evaluator-{size}.png"))
