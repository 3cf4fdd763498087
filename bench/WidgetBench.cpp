// Speed of the plot widget at full HD, measured against a baseline of the
// same run: a redraw of five curves, each evaluated at every pixel column
// and joined by lines over a grid, on a 1920 by 1080 widget
// (BM_WidgetRedraw: the drawing and the copy into the picture shown); the
// same with painting the picture as a window would (BM_WidgetRedrawAndPaint);
// and one FillRect of the area (BM_FillRectFullHd), the least any drawing
// of it can cost. A redraw has a frame of 60 Hz, 16.7 ms, for dragging and
// zooming to stay smooth.
#include "platform/FormatSettings.h"
#include "platform/TCanvas.h"
#include "widgets/TQGraphicsWidget.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

void SetFiveCurves(TQGraphicsWidget& plot)
{
    SetDecimalSeparator('.');
    plot.resize(Width, Height);
    plot.setExpressions({"sin(x)*x", "x^2/4-3", "3*cos(x)", "x^3/50", "abs(x)-ln(abs(x)+1)*2"});
    plot.setColors({"255", "16711680", "32768", "8388736", "33023"});
    plot.setSteps({"", "", "", "", ""});
    plot.setPointsOnly(false);
    plot.setGrid(true);
}

void BM_WidgetRedraw(benchmark::State& state)
{
    TQGraphicsWidget plot;
    SetFiveCurves(plot);
    for (auto _ : state)
        plot.Redraw();
    if (plot.LastResult() != 0 || plot.Image().width() != Width)
        state.SkipWithError("the widget did not draw the five curves at full size");
}
BENCHMARK(BM_WidgetRedraw)->Unit(benchmark::kMillisecond);

void BM_WidgetRedrawAndPaint(benchmark::State& state)
{
    TQGraphicsWidget plot;
    SetFiveCurves(plot);
    QImage window(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        plot.Redraw();
        plot.render(&window);
    }
}
BENCHMARK(BM_WidgetRedrawAndPaint)->Unit(benchmark::kMillisecond);

void BM_FillRectFullHd(benchmark::State& state)
{
    TCanvas canvas(Width, Height, clWhite);
    canvas.Brush.Color = clSilver;
    for (auto _ : state) {
        canvas.FillRect({0, 0, Width, Height});
        benchmark::DoNotOptimize(canvas.Pixels().data());
    }
}
BENCHMARK(BM_FillRectFullHd)->Unit(benchmark::kMillisecond);

} // namespace

// The widget needs an application object; without a display, Qt's offscreen
// platform stands in.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
