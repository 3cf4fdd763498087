// Lays out and draws the axis numbers of random windows, sizes and grids:
// no crash and no hang, every number inside the area with its halo, none
// touching another, and the same numbers on every call.
// Input layout: 12 bytes: the four bounds, the grid spacing, width, height,
// grid on, and spare bytes for the fractions of the bounds.
#include "platform/TCanvas.h"
#include "plot/TQGraphics.h"
#include "plotimage/AxisLabels.h"
#include "plotimage/LabelFont.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A bound from two bytes: mostly small values with fractions, sometimes
// extreme ones.
long double Bound(std::uint8_t b, std::uint8_t fraction)
{
    static const long double extremes[] = {0, 1E-300L, -1E300L, 1E300L, 1E4000L, -1E4000L, 2147483648.0L, 1E-12L};
    if (b >= 248)
        return extremes[b - 248];
    return (static_cast<int>(b) - 124) / 4.0L + fraction / 1024.0L;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 12)
        return 0;
    TQGraphics g(nullptr);
    g.SetMinusX(Bound(data[0], data[8]));
    g.SetPlusX(Bound(data[1], data[9]));
    g.SetMinusY(Bound(data[2], data[10]));
    g.SetPlusY(Bound(data[3], data[11]));
    g.SetGridSpace(Bound(data[4], data[8] ^ data[11]));
    const int sizes[] = {0, -1, 1, 2, 11, 2147483647, -2147483647 - 1};
    const int width = data[5] < 7 ? sizes[data[5]] : data[5] * 4;
    const int height = data[6] < 7 ? sizes[data[6]] : data[6] * 3;
    g.SetDestWidth(width);
    g.SetDestHeight(height);
    g.SetGrid(data[7] & 1);

    const std::vector<TAxisLabel> labels = AxisLabels(g);
    if (AxisLabels(g) != labels)
        __builtin_trap();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TAxisLabel& a = labels[i];
        const int right = a.Left + LabelFont::TextWidth(a.Text), bottom = a.Top + LabelFont::Height;
        if (a.Text.empty() || a.Left < 1 || a.Top < 1 || right > width - 1 || bottom > height - 1)
            __builtin_trap();
        // Every pair, as long as that stays quick (a side of a million
        // pixels has tens of thousands of numbers).
        for (std::size_t j = i + 1; j < labels.size() && labels.size() <= 2000; ++j) {
            const TAxisLabel& b = labels[j];
            const int bRight = b.Left + LabelFont::TextWidth(b.Text), bBottom = b.Top + LabelFont::Height;
            // Halos of one pixel each may meet, the texts may not.
            if (a.Left < bRight + 2 && b.Left < right + 2 && a.Top < bBottom + 2 && b.Top < bottom + 2)
                __builtin_trap();
        }
    }
    if (width > 0 && height > 0 && width <= 1024 && height <= 768) {
        TCanvas canvas(width, height);
        DrawAxisLabels(canvas, g);
    }
    return 0;
}
