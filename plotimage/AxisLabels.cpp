#include "plotimage/AxisLabels.h"

#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/NumericEnvironment.h"
#include "plot/TQGraphics.h"
#include "plotimage/LabelFont.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace {

// The least distance in pixels between the positions of two numbers: x
// numbers are several glyphs wide, y numbers stack by their height.
constexpr int MinXGap = 56;
constexpr int MinYGap = 24;
// Pixels between an axis and its numbers, and between neighbouring numbers.
constexpr int AxisGap = 3;
constexpr int XNumberGap = 6;
constexpr int YNumberGap = 3;
// More pixels a side than a PNG picture can have.
constexpr int MaxLabelledSide = 1 << 20;

// A position on one axis, in pixels from the area's left or top edge, and
// the world value it stands for.
struct TTick {
    std::int64_t Pixel;
    long double Value;
};

// The smallest of 1, 2, 5, 10, 20, 50 ... times a power of ten that is at
// least raw (raw > 0 and finite); 0 where that power is not representable.
long double RoundStepAtLeast(long double raw)
{
    const long double power = std::pow(10.0L, std::floor(std::log10(raw)));
    for (const long double factor : {1.0L, 2.0L, 5.0L, 10.0L})
        if (factor * power >= raw)
            return factor * power;
    return 0;
}

// The ticks at the multiples of a step along an axis whose pixel 0 stands
// for the value first and pixel size for last, at least gap pixels apart:
// the step is a round value (1, 2 or 5 times a power of ten) or, with a
// grid, a round multiple of the grid's spacing. They are placed by the
// component's own mapping, so each number stands where the curves reach its
// value. Only the first MaxLabelledSide pixels are numbered, so that a huge
// area costs no more than a picture can hold.
std::vector<TTick> Ticks(long double first, long double last, int size, int gap, long double grid,
                         const std::function<int(long double)>& pixel)
{
    const long double from = first;
    const long double to = size <= MaxLabelledSide ? last : first + (last - first) * MaxLabelledSide / size;
    size = std::min(size, MaxLabelledSide);
    std::vector<TTick> ticks;
    const long double raw = gap * std::fabs(to - from) / size;
    if (!(raw > 0) || !std::isfinite(raw))
        return ticks;
    long double step = 0;
    if (grid != 0 && std::isfinite(grid)) {
        const long double lines = raw / std::fabs(grid);
        step = (lines <= 1 ? 1 : RoundStepAtLeast(lines)) * std::fabs(grid);
    } else {
        step = RoundStepAtLeast(raw);
    }
    if (!(step > 0) || !std::isfinite(step))
        return ticks;
    const long double low = std::ceil(std::min(from, to) / step), high = std::floor(std::max(from, to) / step);
    if (!(high - low <= size))
        return ticks;
    // Counted in integers: far from 0, adding 1 to low may not change it.
    const auto count = static_cast<std::int64_t>(high - low);
    for (std::int64_t i = 0; i <= count; ++i) {
        const long double k = low + i;
        const long double value = k == 0 ? 0 : k * step;
        ticks.push_back({pixel(value), value});
    }
    return ticks;
}

bool Usable(long double v) { return std::isfinite(v) && !BeyondDouble(v); }

} // namespace

std::string AxisNumberText(long double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
    std::string text;
    for (const char* p = buffer; p != end; ++p) {
        if (*p == 'e') {
            // e+06 -> E6, e-05 -> E-5
            text += 'E';
            ++p;
            if (*p == '-')
                text += '-';
            ++p;
            while (p + 1 != end && *p == '0')
                ++p;
            text.append(p, static_cast<std::size_t>(end - p));
            break;
        }
        text += *p == '.' ? DecimalSeparator() : *p;
    }
    return text;
}

std::vector<TAxisLabel> AxisLabels(const TQGraphics& g)
{
    std::vector<TAxisLabel> labels;
    const int W = g.DestinationWidth(), H = g.DestinationHeight();
    const long double x0 = g.X_From(), x1 = g.X_To(), y0 = g.Y_From(), y1 = g.Y_To();
    if (W < 1 || H < 1 || !Usable(x0) || !Usable(x1) || !Usable(y0) || !Usable(y1) || x0 == x1 || y0 == y1)
        return labels;
    const TFloatControlGuard guard;
    std::vector<TTick> xs, ys;
    std::int64_t ox = 0, oy = 0;
    try {
        const double dx0 = RoundToDouble(x0), dx1 = RoundToDouble(x1), dy0 = RoundToDouble(y0), dy1 = RoundToDouble(y1);
        ox = g.UmrechnenX(0, W, dx0, dx1);
        oy = g.UmrechnenY(0, H, dy0, dy1);
        const long double grid = g.Grid() ? g.GridSpace() : 0;
        xs = Ticks(x0, x1, W, MinXGap, grid, [&](long double v) { return g.UmrechnenX(v, W, dx0, dx1); });
        ys = Ticks(y1, y0, H, MinYGap, grid, [&](long double v) { return g.UmrechnenY(v, H, dy0, dy1); });
    } catch (const Exception&) {
        return labels;
    }

    // x numbers below the x axis, held inside the area when the axis is not.
    if (H >= LabelFont::Height + 4) {
        const std::int64_t top = std::clamp<std::int64_t>(oy + AxisGap, 2, H - 2 - LabelFont::Height);
        std::sort(xs.begin(), xs.end(), [](const TTick& a, const TTick& b) { return a.Pixel < b.Pixel; });
        std::int64_t lastRight = std::numeric_limits<std::int32_t>::min();
        for (const TTick& tick : xs) {
            std::string text = AxisNumberText(tick.Value);
            const int width = LabelFont::TextWidth(text);
            // The origin's number stands beside the y axis, not on it.
            const std::int64_t left = tick.Value == 0 ? tick.Pixel + AxisGap + 1 : tick.Pixel - width / 2;
            if (left < 1 || left + width > W - 1 || left < lastRight + XNumberGap)
                continue;
            labels.push_back({static_cast<int>(left), static_cast<int>(top), std::move(text)});
            lastRight = left + width;
        }
    }

    // Where the x axis lies outside the area, its numbers run along an edge
    // that y numbers reach too: those give way. Halos may meet, texts not.
    const std::size_t xNumbers = labels.size();
    const auto TouchesXNumber = [&](std::int64_t left, std::int64_t top, int width) {
        for (std::size_t i = 0; i < xNumbers; ++i) {
            const TAxisLabel& x = labels[i];
            if (left < x.Left + LabelFont::TextWidth(x.Text) + 2 && x.Left < left + width + 2 &&
                top < x.Top + LabelFont::Height + 2 && x.Top < top + LabelFont::Height + 2)
                return true;
        }
        return false;
    };

    // y numbers left of the y axis, or right of it when they do not fit.
    std::vector<std::pair<TTick, std::string>> rows;
    int widest = 0;
    for (const TTick& tick : ys)
        if (tick.Value != 0) {
            rows.emplace_back(tick, AxisNumberText(tick.Value));
            widest = std::max(widest, LabelFont::TextWidth(rows.back().second));
        }
    const bool leftOfAxis = ox - AxisGap - widest >= 1;
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first.Pixel < b.first.Pixel; });
    std::int64_t lastBottom = std::numeric_limits<std::int32_t>::min();
    for (auto& [tick, text] : rows) {
        const int width = LabelFont::TextWidth(text);
        const std::int64_t left = leftOfAxis ? std::min<std::int64_t>(ox - AxisGap, W - 2) - width
                                             : std::max<std::int64_t>(ox + AxisGap + 1, 2);
        const std::int64_t top = tick.Pixel - LabelFont::Height / 2;
        if (left < 1 || left + width > W - 1 || top < 1 || top + LabelFont::Height > H - 1 ||
            top < lastBottom + YNumberGap || TouchesXNumber(left, top, width))
            continue;
        labels.push_back({static_cast<int>(left), static_cast<int>(top), std::move(text)});
        lastBottom = top + LabelFont::Height;
    }
    return labels;
}

void DrawAxisLabels(TCanvas& canvas, const TQGraphics& g)
{
    for (const TAxisLabel& label : AxisLabels(g))
        LabelFont::DrawText(canvas, label.Left, label.Top, label.Text, g.CrossColor(), g.Background());
}
