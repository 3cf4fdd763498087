#!/usr/bin/env python3
"""Draws the plotter's icon, a plot on a rounded tile: a light grid, the
axis cross and a red wave, and writes it as RGBA PNGs at 32, 64, 128 and
256 pixels for the desktop, and at 22 pixels (Designer's widget box size)
as the icon of TQGraphicsWidget in the Designer plugin. Run it again after
changing the drawing; the files are kept in the repository so that building
needs no Python. The smoothing and the PNG writer are the evaluator icon's."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "app", "icon"))
from make_icon import supersample, write_png_rgba  # noqa: E402

TILE = (0xFF, 0xFF, 0xFF)
EDGE = (0x1C, 0x3F, 0x8C)
GRID = (0xC0, 0xC0, 0xC0)
AXIS = (0x00, 0x00, 0x00)
CURVE = (0xE0, 0x10, 0x10)


def colour_at(x, y):
    """The colour of the drawing at (x, y) of the unit square, or None
    outside the tile."""
    # A tile with rounded corners and a blue edge.
    r = 0.16
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return None
    if d > r - 0.06 or not (0.06 <= x <= 0.94 and 0.06 <= y <= 0.94):
        return EDGE
    # The wave y = 0.5 - 0.28 sin(2 pi (x - 0.12) / 0.76), drawn thick.
    if 0.1 <= x <= 0.9:
        t = 2 * math.pi * (x - 0.12) / 0.76
        wave = 0.5 - 0.28 * math.sin(t)
        slope = 0.28 * 2 * math.pi / 0.76 * math.cos(t)
        if abs(y - wave) / math.hypot(1, slope) < 0.045:
            return CURVE
    # The axes through the middle, and the grid every eighth.
    if abs(x - 0.5) < 0.02 or abs(y - 0.5) < 0.02:
        return AXIS
    if min(abs(x * 8 - round(x * 8)), abs(y * 8 - round(y * 8))) < 0.08:
        return GRID
    return TILE


def draw(size, samples=6):
    """Returns size rows of RGBA pixels of the drawing at size x size."""
    return supersample(size, lambda x, y: colour_at(x / size, y / size), samples)


if __name__ == "__main__":
    write_png_rgba(draw(32), os.path.join(HERE, "quorvane-plotter.png"))
    for size in (64, 128, 256):
        write_png_rgba(draw(size), os.path.join(HERE, f"quorvane-plotter-{size}.png"))
    write_png_rgba(draw(22), os.path.join(ROOT, "designer", "TQGraphicsWidget.png"))
