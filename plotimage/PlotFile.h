#pragma once

#include "platform/TCanvas.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TBitmap;
class TQGraphics;

/// The largest picture of a plot: the canvas takes four bytes a pixel, at
/// most 1 GiB, and libpng writes at most a million pixels a side. The
/// component itself accepts any size.
constexpr std::int64_t MaxPlotPixels = std::int64_t{256} << 20;
constexpr int MaxPngSide = 1000000;

/// Form text is small; a larger file is no plot (or /dev/zero).
constexpr std::size_t MaxPlotFormBytes = std::size_t{16} << 20;

/// The text of a plot file: a regular file of at most MaxPlotFormBytes.
/// Raises Exception "Cannot read PATH: reason" otherwise.
std::string ReadPlotFile(const std::string& path);

/// Writes the text of a plot file in place of path once complete
/// (TReplacingFile): a failed write leaves a previous file as it was.
/// Raises Exception with the reason, naming path.
void WritePlotFile(const std::string& path, const std::string& text);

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

/// Writes the bitmap as a PNG file that replaces output only once complete
/// (TReplacingFile): a failed write leaves a previous file as it was.
/// commit, when given, is asked just before the file takes output's place;
/// false abandons the write and is returned. Raises Exception naming output.
bool WritePlotPng(const TBitmap& bitmap, const std::string& output, const std::function<bool()>& commit = {});
