#include "platform/TCanvas.h"

#include "platform/LineSteps.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <utility>

TCanvas::TCanvas(int width, int height, TColor fill)
    : FWidth(std::max(width, 0)), FHeight(std::max(height, 0)),
      FPixels(static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight), ColorToRGB(fill))
{
}

TColor TCanvas::Pixel(int x, int y) const
{
    if (!Inside(x, y))
        return -1;
    return FPixels[static_cast<std::size_t>(y) * FWidth + x];
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (Inside(x, y))
        FPixels[static_cast<std::size_t>(y) * FWidth + x] = ColorToRGB(color);
}

void TCanvas::FillRect(const TRect& rect)
{
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, FWidth);
    const int bottom = std::min(rect.Bottom, FHeight);
    const TColor rgb = ColorToRGB(Brush.Color);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            FPixels[static_cast<std::size_t>(y) * FWidth + x] = rgb;
}

namespace {

// A run of columns Left..Right of row Y still to be looked at, reached from
// row Y - Dy.
struct TFillSpan {
    int Left;
    int Right;
    int Y;
    int Dy;
};

// A run of pixels painted with a stand-in colour, to be given the brush.
struct TFilledRun {
    int Y;
    int Left;
    int Right;
};

// Which pixels a fill may take, with the style fixed at compile time so that
// the scan loops inline the test.
template <TFillStyle Style>
struct TFillTest {
    TColor Color;
    bool operator()(TColor pixel) const { return Style == TFillStyle::fsBorder ? pixel != Color : pixel == Color; }
};

// The first column from x on (at most end) whose pixel may not be filled.
// Blocks of eight are tested without an early exit so that the compiler can
// vectorise them.
template <class Test>
int RunEnd(const TColor* row, int x, int end, Test fillable)
{
    constexpr int Block = 8;
    while (end - x >= Block) {
        bool all = true;
        for (int k = 0; k < Block; ++k)
            all &= fillable(row[x + k]);
        if (!all)
            break;
        x += Block;
    }
    while (x < end && fillable(row[x]))
        ++x;
    return x;
}

// The first column from x on (at most end) whose pixel may be filled.
template <class Test>
int NextFillable(const TColor* row, int x, int end, Test fillable)
{
    while (x < end && !fillable(row[x]))
        ++x;
    return x;
}

// The leftmost column of the fillable run that ends at column x.
template <class Test>
int RunStart(const TColor* row, int x, Test fillable)
{
    while (x > 0 && fillable(row[x - 1]))
        --x;
    return x;
}

// Scanline fill of the 4-connected region of fillable pixels around (x, y),
// which must itself be fillable, with the colour paint, which must not be.
// A span is scanned in its row; the runs found there are painted and their
// next row pushed, and only the parts that stick out beyond the span are
// pushed back towards the row it came from. Painted runs are appended to
// runs when it is given.
template <class Test>
void SpanFill(TColor* pixels, int width, int height, int x, int y, TColor paint, Test fillable,
              std::vector<TFilledRun>* runs)
{
    std::vector<TFillSpan> spans{{x, x, y, 1}, {x, x, y - 1, -1}};
    while (!spans.empty()) {
        const TFillSpan span = spans.back();
        spans.pop_back();
        if (span.Y < 0 || span.Y >= height)
            continue;
        TColor* row = pixels + static_cast<std::size_t>(span.Y) * static_cast<std::size_t>(width);
        int left = span.Left;
        if (fillable(row[left])) {
            left = RunStart(row, left, fillable);
            if (left < span.Left)
                spans.push_back({left, span.Left - 1, span.Y - span.Dy, -span.Dy});
        }
        int px = span.Left;
        while (px <= span.Right) {
            px = RunEnd(row, px, width, fillable);
            if (px > left) {
                std::fill(row + left, row + px, paint);
                if (runs)
                    runs->push_back({span.Y, left, px - 1});
                spans.push_back({left, px - 1, span.Y + span.Dy, span.Dy});
                if (px - 1 > span.Right)
                    spans.push_back({span.Right + 1, px - 1, span.Y - span.Dy, -span.Dy});
            }
            px = NextFillable(row, px + 1, span.Right + 1, fillable);
            left = px;
        }
    }
}

// Fills with the brush colour rgb. A brush that the test would still accept
// cannot mark the filled pixels, so the fill paints a colour the test
// rejects and gives those runs the brush afterwards.
template <class Test>
void FillRegion(std::vector<TColor>& pixels, int width, int height, int x, int y, TColor rgb, TColor rejected,
                Test fillable)
{
    if (!fillable(rgb)) {
        SpanFill(pixels.data(), width, height, x, y, rgb, fillable, nullptr);
        return;
    }
    std::vector<TFilledRun> runs;
    SpanFill(pixels.data(), width, height, x, y, rejected, fillable, &runs);
    for (const TFilledRun& run : runs) {
        TColor* row = pixels.data() + static_cast<std::size_t>(run.Y) * static_cast<std::size_t>(width);
        std::fill(row + run.Left, row + run.Right + 1, rgb);
    }
}

} // namespace

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style)
{
    if (!Inside(x, y))
        return;
    color = ColorToRGB(color);
    const TColor rgb = ColorToRGB(Brush.Color);
    const TColor start = FPixels[static_cast<std::size_t>(y) * FWidth + x];
    if (style == TFillStyle::fsBorder) {
        const TFillTest<TFillStyle::fsBorder> fillable{color};
        if (fillable(start))
            FillRegion(FPixels, FWidth, FHeight, x, y, rgb, color, fillable);
        return;
    }
    // Filling the pixels of a colour with that same colour changes nothing.
    const TFillTest<TFillStyle::fsSurface> fillable{color};
    if (fillable(start) && rgb != color)
        FillRegion(FPixels, FWidth, FHeight, x, y, rgb, rgb, fillable);
}

void TCanvas::LineTo(int x, int y)
{
    // A line to a neighbouring pixel, as most of a curve drawn column by
    // column are, is its start pixel alone: its one step, without the
    // setting up of the steps.
    const std::int64_t dx = static_cast<std::int64_t>(x) - FPenX, dy = static_cast<std::int64_t>(y) - FPenY;
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
        if ((dx != 0 || dy != 0) && Inside(FPenX, FPenY))
            FPixels[static_cast<std::size_t>(FPenY) * FWidth + FPenX] = ColorToRGB(Pen.Color);
        FPenX = x;
        FPenY = y;
        return;
    }
    const TLineSteps line(FPenX, FPenY, x, y, FWidth, FHeight);
    FPenX = x;
    FPenY = y;
    if (line.Lo > line.Hi)
        return;
    const TColor rgb = ColorToRGB(Pen.Color);
    const std::int64_t n = line.N, dMinor = line.DMinor;
    // The minor offset (2 i dMinor + n) div 2n is divided out once for the
    // first step (a line that starts on the canvas needs no division) and
    // carried from step to step, as each adds 2 dMinor <= 2n to the
    // numerator.
    std::int64_t offset = 0, rest = n;
    if (line.Lo != 0) {
        const __int128 first = static_cast<__int128>(2) * line.Lo * dMinor + n;
        offset = static_cast<std::int64_t>(first / (2 * static_cast<__int128>(n)));
        rest = static_cast<std::int64_t>(first % (2 * static_cast<__int128>(n)));
    }
    for (std::int64_t i = line.Lo; i <= line.Hi; ++i) {
        if (i != line.Lo) {
            rest += 2 * dMinor;
            if (rest >= 2 * n) {
                rest -= 2 * n;
                ++offset;
            }
        }
        const std::int64_t major = line.Major0 + line.MajorStep * i;
        const std::int64_t minor = line.Minor0 + line.MinorStep * offset;
        const std::int64_t px = line.XMajor ? major : minor, py = line.XMajor ? minor : major;
        if (Inside(px, py))
            FPixels[static_cast<std::size_t>(py) * FWidth + px] = rgb;
    }
}

std::int32_t AtoL(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    const std::int64_t bound = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min(value * 10 + (text[i] - '0'), bound);
    return static_cast<std::int32_t>(negative ? -value : value);
}
