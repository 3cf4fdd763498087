#pragma once

// The plain forms of canvas operations that TCanvas does faster, through the
// public canvas calls: they stay as the oracles that the fast ones must match
// pixel for pixel.

#include "platform/QuorvaneExport.h"
#include "platform/TCanvas.h"

/// Fills the region around (x, y) of the canvas with its brush, exactly as
/// TCanvas::FloodFill does: a seed stack with a visited map, pixel by pixel.
QUORVANE_EXPORT void FloodFillReference(TCanvas& canvas, int x, int y, TColor color, TFillStyle style);

/// Draws the line from the pen position to (x, y) and moves the pen there,
/// exactly as TCanvas::LineTo does: each pixel's minor coordinate divided
/// out on its own.
QUORVANE_EXPORT void LineToReference(TCanvas& canvas, int x, int y);
