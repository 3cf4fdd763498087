#pragma once

// The plain flood fill that TCanvas::FloodFill replaces: a seed stack with a
// visited map, pixel by pixel through the public canvas calls. It stays as
// the oracle that the span fill must match pixel for pixel.

#include "platform/QuorvaneExport.h"
#include "platform/TCanvas.h"

/// Fills the region around (x, y) of the canvas with its brush, exactly as
/// TCanvas::FloodFill does, the slow and obvious way.
QUORVANE_EXPORT void FloodFillReference(TCanvas& canvas, int x, int y, TColor color, TFillStyle style);
