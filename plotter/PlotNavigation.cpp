/*
 * Maps pixels to world coordinates and derives new windows from mouse and key moves; every new
 * window passes through Checked, which falls back to the old one unless both ranges are usable.
 */
#include "plotter/PlotNavigation.h"

#include <algorithm>
#include <cmath>

namespace PlotNavigation {

namespace {

bool Usable(long double from, long double to)
{
    // The difference catches an overflow such as -1E4932 to 1E4932, and from != to catches a span
    // lost to rounding.
    return std::isfinite(from) && std::isfinite(to) && std::isfinite(to - from) && from != to;
}

TWindow Checked(const TWindow& before, const TWindow& after)
{
    return Usable(after.XFrom, after.XTo) && Usable(after.YFrom, after.YTo) ? after : before;
}

} // namespace

long double ColumnToX(const TWindow& w, long double column, int width)
{
    // With -10 to 10 and a width of 200, column 50 gives 50 * 20 / 200 - 10 = -5.
    return column * (w.XTo - w.XFrom) / width + w.XFrom;
}

long double RowToY(const TWindow& w, long double row, int height) { return w.YTo - row * (w.YTo - w.YFrom) / height; }

TWindow ZoomedAbout(const TWindow& w, long double x, long double y, long double factor)
{
    if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(x) || !std::isfinite(y))
        return w;
    // Each bound's distance from the point shrinks by factor: factor 2 about x = 0 turns -10 to 10
    // into -5 to 5.
    return Checked(w, {x - (x - w.XFrom) / factor, x + (w.XTo - x) / factor, y - (y - w.YFrom) / factor,
                       y + (w.YTo - y) / factor});
}

TWindow Panned(const TWindow& w, long double dx, long double dy, int width, int height)
{
    if (width < 1 || height < 1)
        return w;
    // Dragging to the right shows what lies to the left; rows grow downward.
    const long double sx = dx * (w.XTo - w.XFrom) / width;
    const long double sy = dy * (w.YTo - w.YFrom) / height;
    return Checked(w, {w.XFrom - sx, w.XTo - sx, w.YFrom + sy, w.YTo + sy});
}

TWindow ZoomedTo(const TWindow& w, long double left, long double top, long double right, long double bottom, int width,
                 int height)
{
    if (width < 1 || height < 1)
        return w;
    // The left edge is X_From and the bottom edge Y_From, so a reversed
    // window stays reversed.
    return Checked(w, {ColumnToX(w, std::min(left, right), width), ColumnToX(w, std::max(left, right), width),
                       RowToY(w, std::max(top, bottom), height), RowToY(w, std::min(top, bottom), height)});
}

} // namespace PlotNavigation
