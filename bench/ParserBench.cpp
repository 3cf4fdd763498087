// Speed of the expression pipeline, measured against baselines of the same
// run so that the ratios hold on any machine:
// - five expressions E1-E5, each as a hand-written long double function that
//   applies the parser's own rules: plainly, through the platform's checked
//   operations (BM_HandWritten), and as a compiler makes of it with the
//   checks inline and the values in registers (BM_HandWrittenFast);
// - the same expressions through Evaluate with unchanged variable texts,
//   with the result text read (BM_Evaluate) and without (BM_EvaluateValue),
//   through SetX and Evaluate with a new x text each time (BM_SetXEvaluate,
//   paired with BM_HandWrittenRing on the same x values), through the
//   drawing's path that sets x as a value, a block of points at a time
//   (BM_PointsInBlocks, paired with BM_HandWrittenFastRing on the same
//   x values; BM_RoundXRing is the rounding of x that a point adds), and
//   through muparser (BM_MuParser);
// - tree construction of long chains with the peak memory it takes, and the
//   heap allocations of building a short text once the buffers are grown;
// - a typical expression end to end, and one text-to-number conversion.
//
// The hand-written functions are checked at start-up to give the parser's
// bits (and its errors), so the baseline cannot drift from the parser.
#include "parser/ErrorMessages.h"
#include "parser/ParserAccess.h"
#include "parser/TQParser.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/MathRoutines.h"
#include "platform/NumericEnvironment.h"

#include <benchmark/benchmark.h>

#if QUORVANE_HAVE_MUPARSER
#include <muParser.h>
#endif

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

// Allocation counting for the memory of tree construction. Off while timing;
// sizes are the usable sizes malloc hands out, so new and delete agree.
namespace {

struct TAllocationCount {
    bool On = false;
    std::int64_t Count = 0;
    std::int64_t Live = 0;
    std::int64_t Peak = 0;
    std::int64_t Total = 0;
};
TAllocationCount Allocations;

void* CountedAllocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    if (Allocations.On) {
        const auto usable = static_cast<std::int64_t>(malloc_usable_size(p));
        ++Allocations.Count;
        Allocations.Live += usable;
        Allocations.Total += usable;
        Allocations.Peak = std::max(Allocations.Peak, Allocations.Live);
    }
    return p;
}

void CountedRelease(void* p) noexcept
{
    if (p && Allocations.On)
        Allocations.Live -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return CountedAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { CountedRelease(p); }
void operator delete[](void* p) noexcept { CountedRelease(p); }
void operator delete(void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }

namespace {

// The operators and functions as the parser computes them.
long double Add(long double f, long double s) { return CheckedAdd(f, s); }
long double Sub(long double f, long double s) { return CheckedSub(f, s); }

long double Mul(long double f, long double s)
{
    // No multiplication when an operand is zero, so 0 times infinity is 0.
    if (CompareEqualZero(s) || CompareEqualZero(f))
        return 0;
    return CheckedMul(f, s);
}

long double Div(long double f, long double s)
{
    if (std::isnan(s) || s == 0)
        throw Exception(Qparser::Internal::DivisionByZeroMessage);
    return CheckedDiv(f, s);
}

long double Pow(long double f, long double s)
{
    try {
        return Power(RoundToDouble(f), RoundToDouble(s));
    } catch (const Exception&) {
        throw Exception(Qparser::Internal::FailedPowerMessage);
    }
}

long double Sin(long double v) { return Sine(RoundToDouble(v)); }
long double Cos(long double v) { return Cosine(RoundToDouble(v)); }

long double Ln(long double v)
{
    if (!(v > 0))
        throw Exception(Qparser::Internal::LogDomainMessage);
    return LnExtended(v);
}

long double Abs(long double v) { return AbsExtended(v); }

// The hand-written expressions. Each operator evaluates its second operand
// before its first, as the parser does, so the same error wins.

// 2*(3+4)
long double HandE1(long double)
{
    const long double sum = Add(3, 4);
    return Mul(2, sum);
}

// x^2+3*x-5 is (x^2 + 3*x) - 5
long double HandE2(long double x)
{
    const long double product = Mul(3, x);
    const long double square = Pow(x, 2);
    return Sub(Add(square, product), 5);
}

// sin(x)*2+cos(x)/3
long double HandE3(long double x)
{
    const long double quotient = Div(Cos(x), 3);
    const long double product = Mul(Sin(x), 2);
    return Add(product, quotient);
}

// abs(x-3)*ln(x+1)+x^3/7
long double HandE4(long double x)
{
    const long double quotient = Div(Pow(x, 3), 7);
    const long double logarithm = Ln(Add(x, 1));
    const long double product = Mul(Abs(Sub(x, 3)), logarithm);
    return Add(product, quotient);
}

// ((x+1)*(x-1)+(x+2)*(x-2))/((x+3)*(x-3)+1)
long double HandE5(long double x)
{
    const long double d3 = Sub(x, 3);
    const long double denominator = Add(Mul(Add(x, 3), d3), 1);
    const long double d2 = Sub(x, 2);
    const long double second = Mul(Add(x, 2), d2);
    const long double d1 = Sub(x, 1);
    const long double first = Mul(Add(x, 1), d1);
    return Div(Add(first, second), denominator);
}

// The same functions as a compiler makes of them when each check is written
// inline: the common case (a finite result) costs one test and the values
// stay in registers; only an uncommon value takes the checked operation,
// which raises where the parser stops.
[[gnu::always_inline]] inline long double FastAdd(long double f, long double s)
{
    const long double r = f + s;
    return std::isfinite(r) ? r : CheckedAdd(f, s);
}

[[gnu::always_inline]] inline long double FastSub(long double f, long double s)
{
    const long double r = f - s;
    return std::isfinite(r) ? r : CheckedSub(f, s);
}

[[gnu::always_inline]] inline long double FastMul(long double f, long double s)
{
    const long double r = f * s;
    return std::isfinite(r) && r != 0 ? r : Mul(f, s);
}

[[gnu::always_inline]] inline long double FastDiv(long double f, long double s)
{
    if (!(std::fabs(s) > 0))
        throw Exception(Qparser::Internal::DivisionByZeroMessage);
    const long double r = f / s;
    return std::isfinite(r) ? r : CheckedDiv(f, s);
}

[[gnu::always_inline]] inline long double FastPow(long double f, long double s)
{
    if (BeyondDoubleNearest(f) || BeyondDoubleNearest(s))
        throw Exception(Qparser::Internal::FailedPowerMessage);
    return Power(static_cast<double>(f), static_cast<double>(s));
}

[[gnu::always_inline]] inline long double FastSin(long double v)
{
    if (BeyondDoubleNearest(v))
        RaiseOverflow();
    return Sine(static_cast<double>(v));
}

[[gnu::always_inline]] inline long double FastCos(long double v)
{
    if (BeyondDoubleNearest(v))
        RaiseOverflow();
    return Cosine(static_cast<double>(v));
}

[[gnu::always_inline]] inline long double FastLn(long double v)
{
    if (!(v > 0))
        throw Exception(Qparser::Internal::LogDomainMessage);
    return LnExtended(v);
}

// A result beyond the double range cannot be shown, so Evaluate raises for
// it; the fast functions check it as well.
[[gnu::always_inline]] inline long double Shown(long double v)
{
    if (BeyondDoubleNearest(v))
        RaiseOverflow();
    return v;
}

long double FastE1(long double) { return Shown(FastMul(2, FastAdd(3, 4))); }

long double FastE2(long double x)
{
    const long double product = FastMul(3, x);
    const long double square = FastPow(x, 2);
    return Shown(FastSub(FastAdd(square, product), 5));
}

long double FastE3(long double x)
{
    const long double quotient = FastDiv(FastCos(x), 3);
    const long double product = FastMul(FastSin(x), 2);
    return Shown(FastAdd(product, quotient));
}

long double FastE4(long double x)
{
    const long double quotient = FastDiv(FastPow(x, 3), 7);
    const long double logarithm = FastLn(FastAdd(x, 1));
    const long double product = FastMul(std::fabs(FastSub(x, 3)), logarithm);
    return Shown(FastAdd(product, quotient));
}

long double FastE5(long double x)
{
    const long double d3 = FastSub(x, 3);
    const long double denominator = FastAdd(FastMul(FastAdd(x, 3), d3), 1);
    const long double d2 = FastSub(x, 2);
    const long double second = FastMul(FastAdd(x, 2), d2);
    const long double d1 = FastSub(x, 1);
    const long double first = FastMul(FastAdd(x, 1), d1);
    return Shown(FastDiv(FastAdd(first, second), denominator));
}

struct TCase {
    const char* Name;
    const char* Text;
    // The same expression in muparser's notation (lg is log10 there).
    const char* MuText;
    long double (*HandWritten)(long double x);
    long double (*Fast)(long double x);
};

constexpr std::array<TCase, 5> Cases{{
    {"E1", "2*(3+4)", "2*(3+4)", HandE1, FastE1},
    {"E2", "x^2+3*x-5", "x^2+3*x-5", HandE2, FastE2},
    {"E3", "sin(x)*2+cos(x)/3", "sin(x)*2+cos(x)/3", HandE3, FastE3},
    {"E4", "abs(x-3)*ln(x+1)+x^3/7", "abs(x-3)*ln(x+1)+x^3/7", HandE4, FastE4},
    {"E5", "((x+1)*(x-1)+(x+2)*(x-2))/((x+3)*(x-3)+1)", "((x+1)*(x-1)+(x+2)*(x-2))/((x+3)*(x-3)+1)", HandE5, FastE5},
}};

constexpr const char* FixedX = "1.5";

// Short decimal texts for x, k/8 for k = 1 .. 1024 ("0.125", "1.25", "127.875"),
// and their values as the parser converts them.
constexpr std::size_t RingSize = 1024;

const std::vector<std::string>& RingTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (std::size_t k = 1; k <= RingSize; ++k) {
            std::string text = std::to_string(k / 8);
            if (k % 8 != 0) {
                static const char* const eighths[] = {"", ".125", ".25", ".375", ".5", ".625", ".75", ".875"};
                text += eighths[k % 8];
            }
            out.push_back(text);
        }
        return out;
    }();
    return texts;
}

const std::vector<long double>& RingValues()
{
    static const std::vector<long double> values = [] {
        std::vector<long double> out;
        for (const std::string& text : RingTexts())
            out.push_back(TextToExtended(text));
        return out;
    }();
    return values;
}

// The value or the error message of one evaluation.
struct TOutcome {
    std::optional<long double> Value;
    std::string Error;

    bool operator==(const TOutcome& other) const
    {
        if (Value.has_value() != other.Value.has_value())
            return false;
        if (!Value)
            return Error == other.Error;
        const long double a = *Value, b = *other.Value;
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b);
        return a == b && std::signbit(a) == std::signbit(b);
    }
};

template <typename F>
TOutcome Outcome(F f)
{
    try {
        return {f(), {}};
    } catch (const Exception& e) {
        return {std::nullopt, e.Message()};
    }
}

std::string Describe(const TOutcome& outcome)
{
    if (!outcome.Value)
        return "error \"" + outcome.Error + "\"";
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", *outcome.Value);
    return text;
}

// True when every hand-written function gives the parser's bits, or its
// error, at x values that cover the ordinary and the failing paths.
bool HandWrittenMatchesParser()
{
    static const char* const xs[] = {"1.5", "0", "-1", "1", "3", "-2.75", "0.1", "2.8284271247461903",
                                     "1E10", "-1E300", "127.875", "1E4000"};
    SetDecimalSeparator('.');
    TQParser parser(nullptr);
    bool same = true;
    for (const TCase& c : Cases) {
        parser.SetExpression(c.Text);
        if (!parser.CreateTree()) {
            std::fprintf(stderr, "%s: \"%s\" does not build a tree\n", c.Name, c.Text);
            return false;
        }
        for (const char* x : xs) {
            parser.SetX(x);
            const TOutcome viaParser = Outcome([&] { return parser.Evaluate(); });
            for (auto* function : {c.HandWritten, c.Fast}) {
                const TOutcome byHand = Outcome([&] {
                    const TFloatControlGuard guard;
                    return function(TextToExtended(x));
                });
                if (!(viaParser == byHand)) {
                    std::fprintf(stderr, "%s at x = %s: the parser gives %s, the %s function %s\n", c.Name, x,
                                 Describe(viaParser).c_str(), function == c.Fast ? "fast hand-written" : "hand-written",
                                 Describe(byHand).c_str());
                    same = false;
                }
            }
        }
    }
    return same;
}

void BM_HandWritten(benchmark::State& state, const TCase& c)
{
    long double x = TextToExtended(FixedX);
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(c.HandWritten(x));
    }
}

void BM_HandWrittenFast(benchmark::State& state, const TCase& c)
{
    long double x = TextToExtended(FixedX);
    const TFloatControlGuard guard;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(c.Fast(x));
    }
}

void BM_HandWrittenFastRing(benchmark::State& state, const TCase& c)
{
    const std::vector<long double>& values = RingValues();
    const TFloatControlGuard guard;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.Fast(values[i]));
        i = (i + 1) % RingSize;
    }
}

void BM_HandWrittenRing(benchmark::State& state, const TCase& c)
{
    const std::vector<long double>& values = RingValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.HandWritten(values[i]));
        i = (i + 1) % RingSize;
    }
}

// Builds the case's tree and sets x; false (and the benchmark skipped) when
// the tree does not build.
bool Prepare(benchmark::State& state, TQParser& parser, const TCase& c)
{
    SetDecimalSeparator('.');
    parser.SetExpression(c.Text);
    parser.SetX(FixedX);
    if (!parser.CreateTree()) {
        state.SkipWithError("the expression does not build a tree");
        return false;
    }
    return true;
}

// Reads the result text, so a result formatted only on demand is counted.
void ReadResult(const TQParser& parser)
{
    const std::string& result = parser.ErgebnisString();
    benchmark::DoNotOptimize(result.data());
    benchmark::DoNotOptimize(result.size());
}

void BM_Evaluate(benchmark::State& state, const TCase& c)
{
    TQParser parser(nullptr);
    if (!Prepare(state, parser, c))
        return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.Evaluate());
        ReadResult(parser);
    }
}

void BM_EvaluateValue(benchmark::State& state, const TCase& c)
{
    TQParser parser(nullptr);
    if (!Prepare(state, parser, c))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.Evaluate());
}

// The drawing's path: x set as a value, a block of points evaluated at once
// (TryEvaluateEach), on the ring's x values; the time is per point.
void BM_PointsInBlocks(benchmark::State& state, const TCase& c)
{
    TQParser parser(nullptr);
    if (!Prepare(state, parser, c))
        return;
    TParserPipeline& pipeline = PipelineOf(parser);
    const std::vector<long double>& xs = RingValues();
    constexpr std::size_t Block = 64;
    long double values[Block];
    bool done[Block];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pipeline.TryEvaluateEach(&xs[i], Block, values, done));
        benchmark::DoNotOptimize(values);
        i = (i + Block) % RingSize;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Block));
    state.counters["PerPoint"] = benchmark::Counter(Block, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

// What a block's point does for x beyond the hand-written function: x
// rounded to the parser's precision (8 decimals), as its text would read,
// on the ring's x values. The hand-written functions take x as it is.
void BM_RoundXRing(benchmark::State& state)
{
    const std::vector<long double>& values = RingValues();
    const TFloatControlGuard guard;
    std::size_t i = 0;
    for (auto _ : state) {
        long double rounded;
        if (!TryRoundToDecimalsHeld(values[i], 8, rounded))
            rounded = RoundToDecimals(values[i], 8);
        benchmark::DoNotOptimize(rounded);
        i = (i + 1) % RingSize;
    }
}
BENCHMARK(BM_RoundXRing);

void BM_SetXEvaluate(benchmark::State& state, const TCase& c)
{
    TQParser parser(nullptr);
    if (!Prepare(state, parser, c))
        return;
    const std::vector<std::string>& texts = RingTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        parser.SetX(texts[i]);
        benchmark::DoNotOptimize(parser.Evaluate());
        ReadResult(parser);
        i = (i + 1) % RingSize;
    }
}

#if QUORVANE_HAVE_MUPARSER
void BM_MuParser(benchmark::State& state, const TCase& c)
{
    double x = static_cast<double>(TextToExtended(FixedX));
    mu::Parser parser;
    try {
        parser.DefineVar("x", &x);
        parser.SetExpr(c.MuText);
        parser.Eval();
    } catch (const mu::Parser::exception_type& e) {
        state.SkipWithError(("muparser: " + e.GetMsg()).c_str());
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(parser.Eval());
    }
}
#endif

void BM_CreateTreeAndEvaluate(benchmark::State& state)
{
    SetDecimalSeparator('.');
    TQParser parser(nullptr);
    parser.SetX("1.5");
    for (auto _ : state) {
        parser.SetExpression("sin(x)*2 + ln(x+1)/3 - 2^0.5 * abs(x-3) mod 7");
        benchmark::DoNotOptimize(parser.CreateTree());
        benchmark::DoNotOptimize(parser.Evaluate());
    }
}
BENCHMARK(BM_CreateTreeAndEvaluate);

void BM_EvaluateBuiltTree(benchmark::State& state)
{
    SetDecimalSeparator('.');
    TQParser parser(nullptr);
    parser.SetExpression("sin(x)*2 + ln(x+1)/3 - 2^0.5 * abs(x-3) mod 7");
    parser.CreateTree();
    int i = 0;
    for (auto _ : state) {
        parser.SetX(std::to_string(i++ % 100));
        benchmark::DoNotOptimize(parser.Evaluate());
    }
}
BENCHMARK(BM_EvaluateBuiltTree);

// Chains 1+1+...+1 of up to range(0) characters. Besides the time, one
// construction outside the timed loop reports its peak memory (PeakBytes:
// the most bytes live at once above those live before it, the replaced tree
// included) and all bytes it allocated (AllocatedBytes).
void BM_CreateTreeOfChain(benchmark::State& state)
{
    SetDecimalSeparator('.');
    std::string chain = "1";
    while (chain.size() + 2 <= static_cast<std::size_t>(state.range(0)))
        chain += "+1";
    TQParser parser(nullptr);
    parser.SetExpression(chain);
    if (!parser.CreateTree()) {
        state.SkipWithError("the chain does not build a tree");
        return;
    }
    for (auto _ : state) {
        parser.SetExpression(chain);
        benchmark::DoNotOptimize(parser.CreateTree());
    }
    state.SetComplexityN(static_cast<std::int64_t>(chain.size()));

    parser.SetExpression(chain);
    Allocations = {.On = true};
    parser.CreateTree();
    const TAllocationCount counted = Allocations;
    Allocations.On = false;
    state.counters["PeakBytes"] = static_cast<double>(counted.Peak);
    state.counters["AllocatedBytes"] = static_cast<double>(counted.Total);
}
// Up to 1 MiB, or the longest expression a tree is built for, if shorter.
constexpr std::int64_t LongestChain = std::min<std::int64_t>(1 << 20, TQParser::MaxExpressionLength);
BENCHMARK(BM_CreateTreeOfChain)->RangeMultiplier(4)->Range(64, LongestChain)->Complexity();

// Building short texts one after another: the time, and the heap
// allocations per construction once the parser's buffers have grown
// (AllocationsPerTree), counted over a separate run of calls.
void BM_CreateTreeShort(benchmark::State& state)
{
    SetDecimalSeparator('.');
    TQParser parser(nullptr);
    static const char* const texts[] = {"x^2+3*x-5", "sin(x)*2+cos(x)/3", "(123.4+56)*78/4-4^3", "2*(3+4)"};
    const auto build = [&](std::size_t i) {
        parser.SetExpression(texts[i % std::size(texts)]);
        return parser.CreateTree();
    };
    for (std::size_t i = 0; i < 16; ++i)
        build(i);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(build(i++));

    constexpr int Calls = 1000;
    std::int64_t allocations = 0;
    for (int k = 0; k < Calls; ++k) {
        // The text itself is set outside the count: only CreateTree counts.
        parser.SetExpression(texts[static_cast<std::size_t>(k) % std::size(texts)]);
        Allocations = {.On = true};
        parser.CreateTree();
        allocations += Allocations.Count;
        Allocations.On = false;
    }
    state.counters["AllocationsPerTree"] = static_cast<double>(allocations) / Calls;
}
BENCHMARK(BM_CreateTreeShort);

void BM_TextToExtended(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TextToExtended("3.14159265358979323846e10"));
}
BENCHMARK(BM_TextToExtended);

void RegisterCaseBenchmarks()
{
    for (const TCase& c : Cases) {
        const std::string name = c.Name;
        benchmark::RegisterBenchmark(("BM_HandWritten/" + name).c_str(), BM_HandWritten, c);
        benchmark::RegisterBenchmark(("BM_HandWrittenRing/" + name).c_str(), BM_HandWrittenRing, c);
        benchmark::RegisterBenchmark(("BM_HandWrittenFast/" + name).c_str(), BM_HandWrittenFast, c);
        benchmark::RegisterBenchmark(("BM_HandWrittenFastRing/" + name).c_str(), BM_HandWrittenFastRing, c);
        benchmark::RegisterBenchmark(("BM_Evaluate/" + name).c_str(), BM_Evaluate, c);
        benchmark::RegisterBenchmark(("BM_EvaluateValue/" + name).c_str(), BM_EvaluateValue, c);
        benchmark::RegisterBenchmark(("BM_PointsInBlocks/" + name).c_str(), BM_PointsInBlocks, c);
        benchmark::RegisterBenchmark(("BM_SetXEvaluate/" + name).c_str(), BM_SetXEvaluate, c);
#if QUORVANE_HAVE_MUPARSER
        benchmark::RegisterBenchmark(("BM_MuParser/" + name).c_str(), BM_MuParser, c);
#endif
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!HandWrittenMatchesParser()) {
        std::fprintf(stderr, "The hand-written baselines no longer compute what the parser computes; "
                             "no benchmark was run.\n");
        return 1;
    }
    RegisterCaseBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
