#include "platform/TCanvasReference.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

void FloodFillReference(TCanvas& canvas, int x, int y, TColor color, TFillStyle style)
{
    const int width = canvas.Width();
    const int height = canvas.Height();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    color = ColorToRGB(color);
    const TColor rgb = ColorToRGB(canvas.Brush.Color);
    // Filled pixels may keep satisfying the test (the brush colour need not
    // differ from what was there), so visited pixels are tracked apart.
    std::vector<bool> visited(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    auto fillable = [&](int px, int py) {
        const std::size_t i = static_cast<std::size_t>(py) * width + px;
        if (visited[i])
            return false;
        const bool match = canvas.Pixel(px, py) == color;
        return style == TFillStyle::fsBorder ? !match : match;
    };
    if (!fillable(x, y))
        return;

    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        if (!fillable(sx, sy))
            continue;
        int left = sx;
        while (left > 0 && fillable(left - 1, sy))
            --left;
        int right = sx;
        while (right + 1 < width && fillable(right + 1, sy))
            ++right;
        for (int px = left; px <= right; ++px) {
            visited[static_cast<std::size_t>(sy) * width + px] = true;
            canvas.SetPixel(px, sy, rgb);
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height)
                continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool f = fillable(px, ny);
                if (f && !inRun)
                    seeds.emplace_back(px, ny);
                inRun = f;
            }
        }
    }
}

void LineToReference(TCanvas& canvas, int x, int y)
{
    const std::int64_t x0 = canvas.PenX(), y0 = canvas.PenY();
    canvas.MoveTo(x, y);
    const std::int64_t dx = x - x0, dy = y - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const std::int64_t n = xMajor ? adx : ady;
    const std::int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const std::int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t dMinor = xMajor ? ady : adx;
    const std::int64_t limit = xMajor ? canvas.Width() : canvas.Height();
    // Steps whose major coordinate is off the canvas set nothing; skipping
    // them keeps a line with far-off ends short.
    std::int64_t lo = 0, hi = n - 1;
    if (majorStep > 0) {
        lo = std::max(lo, -major0);
        hi = std::min(hi, limit - 1 - major0);
    } else {
        lo = std::max(lo, major0 - (limit - 1));
        hi = std::min(hi, major0);
    }
    for (std::int64_t i = lo; i <= hi; ++i) {
        // i * dMinor / n rounded half up.
        const __int128 num = static_cast<__int128>(2) * i * dMinor + n;
        const auto offset = static_cast<std::int64_t>(num / (2 * static_cast<__int128>(n)));
        const std::int64_t major = major0 + majorStep * i;
        const std::int64_t minor = minor0 + minorStep * offset;
        const std::int64_t px = xMajor ? major : minor, py = xMajor ? minor : major;
        if (px >= 0 && py >= 0 && px < canvas.Width() && py < canvas.Height())
            canvas.SetPixel(static_cast<int>(px), static_cast<int>(py), canvas.Pen.Color);
    }
}
