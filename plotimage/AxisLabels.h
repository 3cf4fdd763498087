#pragma once

#include "platform/TCanvas.h"

#include <string>
#include <vector>

class TQGraphics;

/// One axis number: its text and the top left pixel it is drawn at.
struct TAxisLabel {
    int Left = 0;
    int Top = 0;
    std::string Text;

    bool operator==(const TAxisLabel&) const = default;
};

/// The axis numbers of a plot as DrawToCanvas draws it now, at the
/// component's destination size: round values (1, 2 or 5 times a power of
/// ten) or, with the grid on, multiples of the grid spacing (every line, or
/// every 2nd, 5th, 10th ... where lines are too close for their numbers),
/// each placed by the component's mapping, where the curves reach its value.
/// Numbers of x stand below the x axis, numbers of y left of the y axis
/// (right of it when there is no room); an axis outside the area puts its
/// numbers along the nearest edge. A number that would leave the area or
/// touch its neighbour is left out, and the origin is numbered once, by the
/// x axis. A window of no width or height, or bounds that are not finite,
/// give no numbers; only the first 2^20 pixels of a side (more than a PNG
/// picture has) are numbered.
std::vector<TAxisLabel> AxisLabels(const TQGraphics& graphics);

/// Draws AxisLabels onto the canvas: the text in the cross colour with a
/// halo of the background colour. The component draws no text; this is the
/// overlay that the plotter shows and that "quorvane plot --labels" writes.
void DrawAxisLabels(TCanvas& canvas, const TQGraphics& graphics);

/// The text of an axis number: at most six significant digits, an exponent
/// written as E (1E6, 2.5E-5), and the decimal separator in effect.
std::string AxisNumberText(long double value);
