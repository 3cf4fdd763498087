#pragma once

/// The world window of a plot: X_From, X_To, Y_From and Y_To.
struct TWindow {
    long double XFrom = -10;
    long double XTo = 10;
    long double YFrom = -10;
    long double YTo = 10;

    bool operator==(const TWindow&) const = default;
};

/// The mouse and keys of the plotter move the window with these; each
/// keeps the window as it is when the result would not be a usable window
/// (bounds not finite, or a width or height that the precision cannot
/// tell from 0), so zooming and panning can never break the plot.
namespace PlotNavigation {

/// The factor one wheel notch or one +/- key press zooms by.
constexpr long double ZoomStep = 1.25L;
/// The part of the window an arrow key moves it by.
constexpr long double PanStep = 0.1L;

/// The world x of a point column (fractional columns for the mouse) of an
/// area width pixels wide, as the drawing maps its columns.
long double ColumnToX(const TWindow& w, long double column, int width);
/// The world y of a pixel row (row 0 at YTo) of an area height pixels high.
long double RowToY(const TWindow& w, long double row, int height);

/// The window zoomed by factor (above 1 zooms in) about the world point
/// (x, y), which stays where it is on the screen.
TWindow ZoomedAbout(const TWindow& w, long double x, long double y, long double factor);
/// The window moved so that the picture follows the mouse by (dx, dy)
/// pixels of an area width by height.
TWindow Panned(const TWindow& w, long double dx, long double dy, int width, int height);
/// The window that shows the pixel rectangle from (left, top) to (right,
/// bottom) of an area width by height; corners may come in any order.
TWindow ZoomedTo(const TWindow& w, long double left, long double top, long double right, long double bottom, int width,
                 int height);

} // namespace PlotNavigation
