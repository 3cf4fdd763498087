#pragma once

#include "platform/TCanvas.h"

#include <cstdint>
#include <memory>
#include <string>

class TQGraphics;

/// The largest picture of a plot: the canvas takes four bytes a pixel, at
/// most 1 GiB, and libpng writes at most a million pixels a side. The
/// component itself accepts any size.
constexpr std::int64_t MaxPlotPixels = std::int64_t{256} << 20;
constexpr int MaxPngSide = 1000000;

/// Reads a plot from form-resource text, the file format of plots: the one
/// TQGraphics object the text describes. Raises EReadError, whose message
/// begins "Line N:" for malformed text, and names the class when the object
/// is of another class.
std::unique_ptr<TQGraphics> ReadPlotForm(const std::string& text);

/// Why a picture of width by height pixels cannot be drawn and written as a
/// PNG file, or empty when it can.
std::string PlotSizeProblem(std::int64_t width, std::int64_t height);

/// Draws the plot onto the canvas with DrawToCanvas and then, when labels is
/// set, its axis numbers over it (DrawAxisLabels). The one drawing of a plot
/// picture: "quorvane plot" and the plotter's exports both make their pixels
/// here. Returns the drawing's result; its exceptions pass, and nothing is
/// labelled then.
int DrawPlotImage(TQGraphics& graphics, TCanvas& canvas, bool labels);
