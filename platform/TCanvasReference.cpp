#include "platform/TCanvasReference.h"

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
