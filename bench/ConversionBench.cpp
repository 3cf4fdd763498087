// Speed of the fast conversions against the plain routines they replace, in
// the same run, so that the ratios hold on any machine: texts as the parsers
// meet them ("3", a short x text, a 19-digit text), the digit routine at 8
// decimals, and the rounding of the plot's x (also against the plot
// parser's own text round trip of x, which the rounding stands in for).
#include "platform/Conversions.h"
#include "platform/ConversionsReference.h"
#include "platform/FormatSettings.h"
#include "plot/QParser.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>

namespace {

const std::string Three = "3";
const std::string ShortX = "1.5";
const std::string Long19 = "1234567890.123456789";

// x values of a plot column sweep: px * (x1 - x0) / W + x0 for a 640-pixel
// window from -10 to 10.
std::array<long double, 640> PlotXs()
{
    std::array<long double, 640> xs{};
    for (std::size_t px = 0; px < xs.size(); ++px)
        xs[px] = static_cast<long double>(px + 1) * 20.0L / 640.0L - 10.0L;
    return xs;
}

const std::array<long double, 640> Xs = PlotXs();

void BM_Text(benchmark::State& state, long double (*convert)(const std::string&), const std::string& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(convert(text));
}

void BM_Digits(benchmark::State& state, TFloatDigits (*digits)(long double, int))
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(digits(Xs[i], 8));
        i = (i + 1) % Xs.size();
    }
}

void BM_RoundX(benchmark::State& state, long double (*round)(long double, int))
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(round(Xs[i], 8));
        i = (i + 1) % Xs.size();
    }
}

void BM_RoundXParserRoundTrip(benchmark::State& state)
{
    SetDecimalSeparator('.');
    QParser parser;
    parser.SetPrecision(8);
    std::size_t i = 0;
    for (auto _ : state) {
        parser.SetX(parser.LongDoubleToStr(Xs[i]));
        benchmark::DoNotOptimize(parser.StrToLongDouble("x"));
        i = (i + 1) % Xs.size();
    }
}

BENCHMARK_CAPTURE(BM_Text, Three_Fast, TextToExtended, Three);
BENCHMARK_CAPTURE(BM_Text, Three_Reference, TextToExtendedReference, Three);
BENCHMARK_CAPTURE(BM_Text, ShortX_Fast, TextToExtended, ShortX);
BENCHMARK_CAPTURE(BM_Text, ShortX_Reference, TextToExtendedReference, ShortX);
BENCHMARK_CAPTURE(BM_Text, Digits19_Fast, TextToExtended, Long19);
BENCHMARK_CAPTURE(BM_Text, Digits19_Reference, TextToExtendedReference, Long19);
BENCHMARK_CAPTURE(BM_Digits, Fast, FloatToDigits);
BENCHMARK_CAPTURE(BM_Digits, Reference, FloatToDigitsReference);
BENCHMARK_CAPTURE(BM_RoundX, Fast, RoundToDecimals);
BENCHMARK_CAPTURE(BM_RoundX, Reference, RoundToDecimalsReference);
BENCHMARK(BM_RoundXParserRoundTrip);

} // namespace
