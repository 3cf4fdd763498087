// Speed of a drawing, measured against baselines of the same run:
// - a default window of 640 by 480 pixels with a grid and two curves, one
//   evaluated at every pixel column and one joined by lines;
// - a default drawing of sin(x) at every pixel column (BM_DrawSine) next to
//   one FillRect of the same area (BM_FillRect), the least any drawing of
//   that area can cost;
// - its curve alone (BM_DrawCurve), per point next to the hand-written sine
//   at the same x values (BM_HandWrittenSine) and to a hand-written loop
//   that draws the same curve (BM_HandWrittenDrawing);
// - a flood fill of that area (BM_FloodFillFresh) next to BM_FillRect, and
//   writing a 640 by 480 plot as PNG (BM_SavePng).
#include "plot/TQGraphics.h"
#include "platform/Conversions.h"
#include "platform/FormatSettings.h"
#include "platform/MathRoutines.h"
#include "platform/NumericEnvironment.h"
#include "platform/TCanvas.h"
#include "platform/graphics/TBitmap.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

// A default plot with a grid and two curves, one at every pixel column and
// one with a step.
void SetTwoCurves(TQGraphics& plot)
{
    SetDecimalSeparator('.');
    plot.SetExpressions(TStringList({"sin(x)*5", "x^2/10-5"}));
    plot.SetSteps(TStringList({"", "0.05"}));
    plot.SetColors(TStringList({"255", "16711680"}));
    plot.SetGrid(true);
}

void BM_DrawToCanvas(benchmark::State& state)
{
    TQGraphics plot(nullptr);
    SetTwoCurves(plot);
    plot.SetPointsOnly(state.range(0) == 0);
    TCanvas canvas(641, 481, clWhite);
    for (auto _ : state)
        benchmark::DoNotOptimize(plot.DrawToCanvas(canvas));
}
BENCHMARK(BM_DrawToCanvas)->Arg(0)->Arg(1)->ArgNames({"lines"});

void BM_DrawSine(benchmark::State& state)
{
    SetDecimalSeparator('.');
    TQGraphics plot(nullptr);
    plot.SetExpressions(TStringList({"sin(x)"}));
    plot.SetSteps(TStringList({""}));
    plot.SetColors(TStringList({"255"}));
    TCanvas canvas(Width, Height, clWhite);
    for (auto _ : state)
        benchmark::DoNotOptimize(plot.DrawToCanvas(canvas));
    // An empty step evaluates every pixel column: one point per column.
    state.counters["PerPoint"] =
        benchmark::Counter(plot.DestinationWidth(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawSine);

// The curve of BM_DrawSine alone: no clearing and no cross, on a canvas in
// the background colour, whose fill then finds nothing to do. Per point it is
// x rounding, evaluation, mapping and pixel, with the drawing's few fixed
// steps (the parser, the tree) spread over its 640 points.
void BM_DrawCurve(benchmark::State& state)
{
    SetDecimalSeparator('.');
    TQGraphics plot(nullptr);
    plot.SetExpressions(TStringList({"sin(x)"}));
    plot.SetSteps(TStringList({""}));
    plot.SetColors(TStringList({"255"}));
    plot.SetClearCanvas(false);
    plot.SetCross(false);
    TCanvas canvas(Width, Height, plot.Background());
    for (auto _ : state)
        benchmark::DoNotOptimize(plot.DrawToCanvas(canvas));
    state.counters["PerPoint"] =
        benchmark::Counter(plot.DestinationWidth(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawCurve);

// The same curve drawn by a hand-written loop: the same x, rounding, sine,
// row mapping and lines, without the checks, the cancel test and the
// parser. It shows what the arithmetic and the pixels cost by themselves.
void BM_HandWrittenDrawing(benchmark::State& state)
{
    TCanvas canvas(Width, Height, clWhite);
    canvas.Pen.Color = 255;
    const TFloatControlGuard guard;
    const long double x0 = -10, x1 = 10, top = 10, span = 20;
    for (auto _ : state) {
        int PX = -1, PY = -1;
        for (int px = 1; px <= Width; ++px) {
            const long double x = RoundToDecimals(static_cast<long double>(px) * (x1 - x0) / Width + x0, 8);
            const long double y = Sine(RoundToDouble(x));
            const int Y = static_cast<int>((top - y) * Height / span);
            canvas.MoveTo(PX == -1 ? px - 1 : PX, PY == -1 ? Y - 1 : PY);
            canvas.LineTo(px, Y);
            PX = px;
            PY = Y;
        }
        benchmark::DoNotOptimize(canvas.Pixels().data());
    }
    state.counters["PerPoint"] =
        benchmark::Counter(Width, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandWrittenDrawing);

// sin(x) as the parser computes it, at the x values of the pixel columns of
// the default window (-10 to 10 over 640 columns), one point per iteration.
void BM_HandWrittenSine(benchmark::State& state)
{
    std::vector<long double> xs;
    for (int px = 1; px <= Width; ++px)
        xs.push_back(static_cast<long double>(px) * 20 / Width - 10);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sine(RoundToDouble(xs[i])));
        i = i + 1 == xs.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_HandWrittenSine);

void BM_FillRect(benchmark::State& state)
{
    TCanvas canvas(Width, Height, clWhite);
    canvas.Brush.Color = clSilver;
    for (auto _ : state) {
        canvas.FillRect({0, 0, Width, Height});
        benchmark::DoNotOptimize(canvas.Pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillRect);

// A flood fill of the same area, freshly filled with one colour: the fill
// takes every pixel, as the plot's background fill does after its FillRect.
// The area alternates between two colours so that every fill starts fresh.
void BM_FloodFillFresh(benchmark::State& state)
{
    TCanvas canvas(Width, Height, clSilver);
    TColor colours[] = {clWhite, clSilver};
    int next = 0;
    for (auto _ : state) {
        canvas.Brush.Color = colours[next];
        canvas.FloodFill(10, 10, colours[next], TFillStyle::fsBorder);
        next = 1 - next;
        benchmark::DoNotOptimize(canvas.Pixels().data());
        benchmark::ClobberMemory();
    }
    if (canvas.Pixel(Width - 1, Height - 1) != colours[1 - next])
        state.SkipWithError("the fill left pixels out");
}
BENCHMARK(BM_FloodFillFresh);

// Writing a default 640 by 480 plot with a grid and two curves as PNG.
void BM_SavePng(benchmark::State& state)
{
    TQGraphics plot(nullptr);
    SetTwoCurves(plot);
    TBitmap bitmap(Width, Height);
    plot.DrawToCanvas(bitmap.Canvas());
    const std::string path = std::filesystem::temp_directory_path() / "quorvane_bench_plot.png";
    for (auto _ : state)
        bitmap.SaveToPng(path);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);

} // namespace
