/*
 * Pixel-by-pixel forms of flood fill and line drawing that go only through the canvas's public
 * calls. FloodFillReference grows horizontal spans from a seed stack, with a visited map beside
 * it. LineToReference computes each pixel of a line from the step values of TLineSteps and plots
 * only those inside the canvas.
 */
#include "platform/TCanvasReference.h"

#include "platform/LineSteps.h"

#include <cstdint>
#include <utility>
#include <vector>

void FloodFillReference(TCanvas& canvas, int x, int y, TColor color, TFillStyle style)
{
    const int width = canvas.Width();
    const int height = canvas.Height();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // Both colours are compared and painted in their RGB form, so a system colour goes through its
    // table entry.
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
        // fsBorder fills every pixel that is not the given colour; any other style fills only
        // pixels of that colour.
        return style == TFillStyle::fsBorder ? !match : match;
    };
    if (!fillable(x, y))
        return;

    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // Another span may have filled this seed since it was pushed.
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
                // One seed per run: with span 2..10 and fillable pixels 3..5 and 8..9 in the next
                // row, seeds go in at 3 and 8.
                if (f && !inRun)
                    seeds.emplace_back(px, ny);
                inRun = f;
            }
        }
    }
}

void LineToReference(TCanvas& canvas, int x, int y)
{
    // The steps are read from the pen position before MoveTo changes it.
    const TLineSteps line(canvas.PenX(), canvas.PenY(), x, y, canvas.Width(), canvas.Height());
    canvas.MoveTo(x, y);
    for (std::int64_t i = line.Lo; i <= line.Hi; ++i) {
        // i * dMinor / n rounded half up.
        const __int128 num = static_cast<__int128>(2) * i * line.DMinor + line.N;
        // With DMinor 1 and N 2, step 1 gives 4/4 = 1 and step 0 gives 2/4 = 0.
        const auto offset = static_cast<std::int64_t>(num / (2 * static_cast<__int128>(line.N)));
        const std::int64_t major = line.Major0 + line.MajorStep * i;
        const std::int64_t minor = line.Minor0 + line.MinorStep * offset;
        const std::int64_t px = line.XMajor ? major : minor, py = line.XMajor ? minor : major;
        if (px >= 0 && py >= 0 && px < canvas.Width() && py < canvas.Height())
            canvas.SetPixel(static_cast<int>(px), static_cast<int>(py), canvas.Pen.Color);
    }
}
