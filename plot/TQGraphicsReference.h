#pragma once

#ifndef QUORVANE_INTERNALS
#error "This header is internal to the Quorvane libraries: link Quorvane::plot_internals to use it."
#endif

#include "platform/QuorvaneExport.h"
#include "platform/TCanvas.h"
#include "plot/TQGraphics.h"

/// The drawing with the plain point loop, x passed as text and a failed
/// point caught as an exception: the oracle that tests and the fuzz target
/// compare DrawToCanvas with.
struct QUORVANE_EXPORT TQGraphicsReference {
    static int DrawToCanvas(TQGraphics& graphics, TCanvas& canvas);
};
