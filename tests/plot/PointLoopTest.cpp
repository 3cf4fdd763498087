// The point loop of DrawToCanvas against the plain loop it replaced (x as
// text, a raised and caught exception per failed point): random drawings must
// leave the same pixels, return the same result or raise the same error, make
// the same message hook calls, and leave the same x for a later Steps line.
#include "plot/TQGraphics.h"

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "tests/shared/DrawOutcome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Everything random about one drawing.
struct TCase {
    // Index i of the three lists describes curve i. The lists may differ in length so that a
    // missing entry can be tested.
    std::vector<std::string> Expressions, Steps, Colors;
    long double X0 = -10, X1 = 10, Y0 = -10, Y1 = 10, GridSpace = 1, MaxDifference = 0;
    int W = 640, H = 480;
    bool Grid = false, Cross = true, PointsOnly = true, Clear = true;
    TColor Background = clWhite;
    // One pixel larger than the drawing area by default, so the edge beyond it shows whether
    // either loop draws outside the area.
    int CanvasW = 641, CanvasH = 481;
    TColor CanvasColor = clWhite;
    int CancelAt = 0; // the hook call that cancels; 0 for no hook

    // Prints every field with 21 significant digits, so a failing case can be rebuilt exactly from
    // the trace.
    std::string Describe() const
    {
        std::ostringstream out;
        out.precision(21);
        for (std::size_t i = 0; i < Expressions.size(); ++i)
            out << "[" << Expressions[i] << " | " << (i < Steps.size() ? Steps[i] : "-") << " | "
                << (i < Colors.size() ? Colors[i] : "-") << "] ";
        out << "window " << X0 << ".." << X1 << " x " << Y0 << ".." << Y1 << " area " << W << "x" << H << " canvas "
            << CanvasW << "x" << CanvasH << " grid " << Grid << "/" << GridSpace << " cross " << Cross << " points "
            << PointsOnly << " clear " << Clear << " maxdiff " << MaxDifference << " cancel " << CancelAt;
        return out.str();
    }
};

// Builds the component from the case on a fresh canvas each time. The reference flag and the
// cancel call number are passed on to DrawOutcome.
TDrawOutcome Run(const TCase& c, bool reference)
{
    TQGraphics g(nullptr);
    g.SetExpressions(TStringList(c.Expressions));
    g.SetSteps(TStringList(c.Steps));
    g.SetColors(TStringList(c.Colors));
    g.SetMinusX(c.X0);
    g.SetPlusX(c.X1);
    g.SetMinusY(c.Y0);
    g.SetPlusY(c.Y1);
    g.SetGridSpace(c.GridSpace);
    g.SetAbstand(c.MaxDifference);
    g.SetDestWidth(c.W);
    g.SetDestHeight(c.H);
    g.SetGrid(c.Grid);
    g.SetCross(c.Cross);
    g.SetPointsOnly(c.PointsOnly);
    g.SetClearCanvas(c.Clear);
    g.SetBackground(c.Background);
    TCanvas canvas(c.CanvasW, c.CanvasH, c.CanvasColor);
    return DrawOutcome(g, canvas, reference, c.CancelAt);
}

// Both runs get the same case. Any difference in result, hook calls or pixels fails, and the first
// differing pixel is given as a column and a row.
void ExpectSameOutcome(const TCase& c)
{
    const TDrawOutcome fast = Run(c, false);
    const TDrawOutcome plain = Run(c, true);
    SCOPED_TRACE(c.Describe());
    EXPECT_EQ(fast.Result, plain.Result);
    EXPECT_EQ(fast.HookCalls, plain.HookCalls);
    ASSERT_EQ(fast.Pixels.size(), plain.Pixels.size());
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < fast.Pixels.size(); ++i)
        if (fast.Pixels[i] != plain.Pixels[i] && differing++ == 0)
            first = i;
    // The canvas width may be 0, so it is checked before the division and the modulo.
    EXPECT_EQ(differing, 0u) << "first at column " << (c.CanvasW ? first % c.CanvasW : 0) << ", row "
                             << (c.CanvasW ? first / c.CanvasW : 0);
}

class TCaseMaker {
public:
    explicit TCaseMaker(unsigned seed) : FRandom(seed) {}

    // Picks with equal chance. The list must not be empty, because size() - 1 would wrap around.
    template <typename T> const T& Pick(const std::vector<T>& items)
    {
        return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(FRandom)];
    }
    // Returns 0..n-1, so n must be at least 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
    bool Chance(int percent) { return Below(100) < percent; }

    // An expression grown by wrapping a start atom a few times; it may come
    // out malformed, which the drawing reports as a failed line.
    std::string Expression()
    {
        static const std::vector<std::string> atoms = {"x",  "x",   "x",  "2",   "0",    "0.5", "pi", "e",
                                                       "1E300", "1E4000", "a", "-x", "3", "10", "x"};
        static const std::vector<std::string> operators = {"+", "-", "*", "/", "^", "mod"};
        static const std::vector<std::string> functions = {"sin", "cos", "tan", "ln", "lg", "abs"};
        static const std::vector<std::string> whole = {"sin(x)", "1/x", "ln(x)", "tan(x)", "x^2", "x mod 3",
                                                       "1/(x-x)", "x^x", "lg(x)*5", "sin(", "", "2**x", "x/0",
                                                       "1E4000*x", "(x-1)*(x+2)", "abs(x)^0.5", "1E300*1E300*x"};
        if (Chance(30))
            return Pick(whole);
        std::string e = Pick(atoms);
        // Wraps the atom 0 to 4 times, each time in a binary operation or a function call chosen
        // at random.
        for (int n = Below(5); n > 0; --n) {
            switch (Below(3)) {
            case 0: e = "(" + e + Pick(operators) + Pick(atoms) + ")"; break;
            case 1: e = Pick(functions) + "(" + e + ")"; break;
            default: e = Pick(atoms) + Pick(operators) + e; break;
            }
        }
        return e;
    }

    // In 15% of calls it returns an extreme such as 0, infinity, NaN or a value beyond the double
    // range. Otherwise (0..248 - 124) / 4 gives quarter steps from -31 to 31.
    long double Bound()
    {
        static const std::vector<long double> extremes = {0, 1E-300L, -1E300L, 1E300L, 1E4000L, -1E4000L,
                                                          2147483648.0L, 1E-12L, 1E200L, -3.5L, 0.1L,
                                                          std::numeric_limits<long double>::infinity(),
                                                          std::numeric_limits<long double>::quiet_NaN()};
        if (Chance(15))
            return Pick(extremes);
        return (Below(249) - 124) / 4.0L;
    }

    TCase Make()
    {
        static const std::vector<std::string> steps = {"", "", "0", "-1", "0.1", "1", "0.05", "3", "x", "x",
                                                       "abc", "1E300", "2,5", "0.5", "1E-300"};
        static const std::vector<std::string> colors = {"255", "16711680", "65280", "clRed", "", " -7", "0"};
        static const std::vector<int> sizes = {0, -1, 1, 2, 11, 48, 64, 640, 2147483647, -2147483647 - 1};
        static const std::vector<long double> differences = {0, 0, 0.5, 3, -1, 1E-300L, 100,
                                                             std::numeric_limits<long double>::quiet_NaN()};
        TCase c;
        // 0 to 3 lines; zero lines tests a drawing of only background, grid and cross.
        const int lines = Below(4);
        for (int i = 0; i < lines; ++i) {
            c.Expressions.push_back(Expression());
            c.Steps.push_back(Pick(steps));
            c.Colors.push_back(Pick(colors));
        }
        // Sometimes a list runs short, which ends the drawing with its index error.
        if (lines > 0 && Chance(5))
            (Chance(50) ? c.Steps : c.Colors).pop_back();
        if (Chance(70)) {
            c.X0 = Bound();
            c.X1 = Bound();
            c.Y0 = Bound();
            c.Y1 = Bound();
        }
        c.GridSpace = Chance(70) ? 1 : Bound();
        c.MaxDifference = Pick(differences);
        c.CanvasW = Below(90);
        c.CanvasH = Below(70);
        // 60% of the time the area is within one pixel of the canvas (larger, equal or smaller);
        // otherwise it is one of the extreme sizes, including zero, negative values and the int
        // limits.
        c.W = Chance(60) ? c.CanvasW + Below(3) - 1 : Pick(sizes);
        c.H = Chance(60) ? c.CanvasH + Below(3) - 1 : Pick(sizes);
        c.Grid = Chance(30);
        c.Cross = Chance(60);
        c.PointsOnly = Chance(50);
        c.Clear = Chance(80);
        c.Background = Chance(20) ? clSilver : Pick(std::vector<TColor>{clWhite, clBlack, 0x123456});
        c.CanvasColor = Pick(std::vector<TColor>{clWhite, clSilver, 0x123456});
        // One time in seven or so, a hook call from the 1st to the 6th cancels the drawing.
        c.CancelAt = Chance(15) ? 1 + Below(6) : 0;
        return c;
    }

private:
    std::mt19937 FRandom;
};

class PointLoop : public testing::Test {
protected:
    // The decimal separator is global, so the value it had when the test started is put back even
    // when a test fails partway.
    ~PointLoop() override { SetDecimalSeparator(FSeparator); }
    const char FSeparator = DecimalSeparator();
};

TEST_F(PointLoop, RandomDrawingsMatchThePlainLoop)
{
    // The comma and another separator as well: the parser reads x back
    // through the text when the separator could be mistaken otherwise.
    for (const char separator : {'.', ',', '_'}) {
        SetDecimalSeparator(separator);
        // Each separator gets its own fixed seed, so a failing case repeats on every run.
        TCaseMaker maker(20240611u + static_cast<unsigned>(separator));
        for (int n = 0; n < 700; ++n) {
            ExpectSameOutcome(maker.Make());
            // Stops at the first mismatch, so one fault does not fill the log with hundreds of
            // failures.
            if (HasFailure())
                return;
        }
    }
}

TEST_F(PointLoop, FullSizeDrawingsMatchThePlainLoop)
{
    SetDecimalSeparator('.');
    // Each entry is an expression, its step and its colour. The steps include empty, fractional,
    // whole and "x".
    const std::vector<std::vector<std::string>> curves = {
        {"sin(x)", "", "255"},    {"1/x", "", "0"},        {"ln(x)", "0.1", "65280"}, {"tan(x)", "", "255"},
        {"x^2/10-5", "0.05", "1"}, {"x mod 3", "x", "255"}, {"1/(x-3)", "1", "7"},    {"lg(x)*5", "x", "9"}};
    // All four combinations of points or lines with and without a maximum difference, on the
    // default 640 by 480 area with the grid on.
    for (const bool pointsOnly : {true, false}) {
        for (const long double difference : {0.0L, 2.0L}) {
            TCase c;
            for (const auto& curve : curves) {
                c.Expressions.push_back(curve[0]);
                c.Steps.push_back(curve[1]);
                c.Colors.push_back(curve[2]);
            }
            c.PointsOnly = pointsOnly;
            c.MaxDifference = difference;
            c.Grid = true;
            ExpectSameOutcome(c);
        }
    }
}

TEST_F(PointLoop, PointsBeyondTheMappingMatchThePlainLoop)
{
    // Evaluations that overflow, rows beyond 32 bits, windows of no height,
    // of tiny height and whose bounds leave the double range: where the plain
    // loop caught an exception the fast loop breaks the stroke too.
    SetDecimalSeparator('.');
    const std::vector<std::string> expressions = {"1E4000*x", "1E300*x", "1E308*x", "1E20*x",  "1E4000^2",
                                                  "x-x+1E4000", "1E308*1E308*x", "1E-300/x", "1/(x-x)", "1/x"};
    const std::vector<std::vector<long double>> windows = {
        {-10, 10, -10, 10}, {-10, 10, -1E-300L, 1E-300L}, {-10, 10, 1E4000L, -1E4000L}, {-10, 10, 5, 5},
        {-10, 10, 1E300L, -1E300L}, {-10, 10, -std::numeric_limits<long double>::infinity(), 3},
        // x leaves the double range at a column inside the drawing, which
        // ends it after the points before that column.
        {0, 1E310L, -10, 10}, {-1E310L, 1E306L, -10, 10}};
    for (const auto& expression : expressions) {
        for (const auto& window : windows) {
            for (const bool pointsOnly : {true, false}) {
                TCase c;
                // The second line, with step "x", follows the tested expression, so the x the
                // first line leaves behind is compared too.
                c.Expressions = {expression, "x"};
                c.Steps = {"0.5", "x"};
                c.Colors = {"255", "65280"};
                c.X0 = window[0];
                c.X1 = window[1];
                c.Y0 = window[2];
                c.Y1 = window[3];
                c.PointsOnly = pointsOnly;
                c.Cross = false;
                ExpectSameOutcome(c);
            }
        }
    }
}

} // namespace
