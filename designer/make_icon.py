#!/usr/bin/env python3
"""Draws the icon of TWebBrowserView in the Designer plugin: a browser
window, a blue title bar over a white page with a globe, at 22 pixels
(Designer's widget box size). Run it again after changing the drawing; the
file is kept in the repository so that building needs no Python. The
smoothing and the PNG writer are the evaluator icon's."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "app", "icon"))
from make_icon import supersample, write_png_rgba  # noqa: E402

PAGE = (0xFF, 0xFF, 0xFF)
FRAME = (0x1C, 0x3F, 0x8C)
GLOBE = (0x2A, 0x7F, 0xD0)
LINES = (0xFF, 0xFF, 0xFF)


def colour_at(x, y):
    """The colour of the drawing at (x, y) of the unit square, or None
    outside the window."""
    if not (0.04 <= x <= 0.96 and 0.08 <= y <= 0.92):
        return None
    # The frame, and a title bar along the top.
    if x < 0.1 or x > 0.9 or y > 0.86 or y < 0.28:
        return FRAME
    # A globe in the page: a disc with a meridian and an equator in white.
    cx, cy, r = 0.5, 0.57, 0.25
    d = math.hypot(x - cx, y - cy)
    if d <= r:
        on_equator = abs(y - cy) < 0.035
        on_meridian = abs(math.hypot((x - cx) * 2.2, y - cy) - r) < 0.05
        return LINES if on_equator or on_meridian else GLOBE
    return PAGE


def draw(size, samples=6):
    """Returns size rows of RGBA pixels of the drawing at size x size."""
    return supersample(size, lambda x, y: colour_at(x / size, y / size), samples)


if __name__ == "__main__":
    write_png_rgba(draw(22), os.path.join(HERE, "TWebBrowserView.png"))
