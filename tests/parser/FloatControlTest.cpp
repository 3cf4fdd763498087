// The components compute in their own floating-point settings whatever the
// calling program set, and hand the caller's settings back unchanged.

#include "parser/TQParser.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/NumericEnvironment.h"
#include "plot/QParser.h"
#include "plot/TQGraphics.h"
#include "tests/shared/ExpressionCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__)

namespace {

std::uint16_t ControlWord()
{
    std::uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

std::uint16_t StatusWord()
{
    std::uint16_t sw;
    asm volatile("fnstsw %0" : "=m"(sw));
    return sw;
}

std::uint32_t Mxcsr()
{
    std::uint32_t csr;
    asm volatile("stmxcsr %0" : "=m"(csr));
    return csr;
}

constexpr std::uint16_t DefaultControlWord = 0x037F;
constexpr std::uint32_t DefaultMxcsr = 0x1F80;
constexpr std::uint32_t MxcsrControlBits = 0xFFC0;

// A caller's settings: x87 control word and MXCSR as a whole. The default
// pair is what a program starts with.
struct TCallerSettings {
    std::uint16_t Cw = DefaultControlWord;
    std::uint32_t Csr = DefaultMxcsr;
};

// Loads a caller's settings with every exception flag cleared, so that
// open masks find nothing pending.
void Load(const TCallerSettings& s)
{
    asm volatile("fnclex" ::: "memory");
    asm volatile("fldcw %0" : : "m"(s.Cw) : "memory");
    const std::uint32_t csr = s.Csr & MxcsrControlBits;
    asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
}

std::string Describe(const TCallerSettings& s)
{
    char text[64];
    std::snprintf(text, sizeof text, "x87 %04x, MXCSR %04x", s.Cw, static_cast<unsigned>(s.Csr));
    return text;
}

enum TPrecision : std::uint16_t { Single = 0x0000, Double = 0x0200, Extended = 0x0300 };
enum TRounding : std::uint16_t { Nearest = 0, Down = 1, Up = 2, TowardZero = 3 };

TCallerSettings Changed(TPrecision pc, TRounding rc, TRounding sseRc, bool ftzDaz)
{
    TCallerSettings s;
    s.Cw = static_cast<std::uint16_t>((DefaultControlWord & ~0x0F00) | pc | rc << 10);
    s.Csr = (DefaultMxcsr & ~0x6000u) | static_cast<std::uint32_t>(sseRc) << 13 | (ftzDaz ? 0x8040u : 0u);
    return s;
}

// Every x87 rounding mode with single, double and extended precision, each
// with every MXCSR rounding mode, flush-to-zero and denormals-are-zero on or
// off; exception masks as a program has them.
std::vector<TCallerSettings> AllRoundingAndPrecision()
{
    std::vector<TCallerSettings> out;
    for (TRounding rc : {Nearest, Down, Up, TowardZero})
        for (TPrecision pc : {Single, Double, Extended})
            for (TRounding sseRc : {Nearest, Down, Up, TowardZero})
                for (bool ftzDaz : {false, true})
                    out.push_back(Changed(pc, rc, sseRc, ftzDaz));
    return out;
}

// A caller that lets invalid operation, division by zero and overflow trap,
// with single precision and rounding toward zero.
TCallerSettings OpenMasks()
{
    TCallerSettings s;
    s.Cw = static_cast<std::uint16_t>((DefaultControlWord & ~0x0F0D) | 0x0C00);
    s.Csr = (DefaultMxcsr & ~0x0680u) | 0x6000;
    return s;
}

std::string Bits(long double v)
{
    unsigned char bytes[10];
    std::memcpy(bytes, &v, sizeof bytes);
    std::string out;
    for (unsigned char b : bytes) {
        static const char hex[] = "0123456789abcdef";
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string Failure(const Exception& e) { return std::string(e.ClassName()) + ": " + e.Message(); }

struct TVariableCase {
    const char* Expression;
    const char* X;
    int Precision;
};

// Values whose last bits or digits depend on rounding and precision, and
// the failures: the parser's own messages, the floating-point errors and a
// variable text that is no number.
const TVariableCase VariableCases[] = {
    {"3", "", 8}, {"2*(3+4)", "", 8}, {"1E20 mod 3", "", 8}, {"x/7", "1", 18}, {"x*3", "0.1", 18},
    {"x+0.2", "0.1", 18}, {"ln(x)", "2", 18}, {"lg(x)", "7", 18}, {"x^0.3", "2", 18}, {"e^pi", "", 18},
    {"sin(x)", "1", 18}, {"cos(x)", "1", 18}, {"tan(x)", "1", 18}, {"x mod 0.7", "12345.678", 18},
    {"x", "1234567890123456789012", 2}, {"x", "1.2345678901234567891", 19}, {"x*x", "1E-2470", 8},
    {"x/3", "2", -1}, {"x/3", "2", 30}, {"2.5+x", "0", 0}, {"x*3", "0.125", 2},
    {"x", "1E5000", 8}, {"x", "-INF", 8}, {"x*1", "NAN", 8},
    {"1/x", "0", 8}, {"ln(x)", "-2", 8}, {"lg(x)", "-1", 8}, {"x*x", "1E4000", 8}, {"x+x", "1E4000", 8},
    {"x+1", "2e4932", 8}, {"x^2", "1E4000", 8}, {"x*1", "1E400", 8},
};

/// What one run of the table showed: per case the value bits and result
/// text, or the error.
using TOutcomes = std::vector<std::string>;

template <class Parser>
std::string RunOne(Parser& p, const std::string& expression, const std::string& x, int precision)
{
    p.SetExpression(expression);
    p.SetX(x);
    p.SetPrecision(precision);
    if (!p.CreateTree())
        return "Syntax Error";
    // Twice: the second evaluation finds its operands prepared, and for
    // programs of the x87 alone it then checks the x87 settings only.
    std::string out;
    for (int round = 0; round < 2; ++round) {
        try {
            const long double v = p.Evaluate();
            out += Bits(v) + " " + p.ErgebnisString() + "; ";
        } catch (const Exception& e) {
            out += Failure(e) + "; ";
        }
    }
    return out;
}

template <class Parser>
TOutcomes RunParser()
{
    Parser p;
    TOutcomes out;
    for (const auto& c : ValueCases)
        out.push_back(RunOne(p, c.Typed, "", 8));
    for (const auto& c : TreeCases)
        out.push_back(RunOne(p, c.Typed, "", 8));
    for (const auto& c : VariableCases)
        out.push_back(RunOne(p, c.Expression, c.X, c.Precision));
    return out;
}

struct TComponentParser : TQParser {
    TComponentParser() : TQParser(nullptr) {}
};

TOutcomes RunConversions()
{
    TOutcomes out;
    static const char* const texts[] = {"0.1", "3", "2.5", "1E20", "1.2345678901234567890123", "7e-4940",
                                        "1e5000", "2e4932", " -0.3e-2x", "123456789012.345678", "-INF", "abc"};
    for (const char* t : texts) {
        try {
            out.push_back(Bits(TextToExtended(t)));
        } catch (const Exception& e) {
            out.push_back(Failure(e));
        }
        long double v = 0;
        out.push_back(TryStrToFloat(t, v, '.') ? Bits(v) : "no number");
    }
    // Inputs as bit patterns of exact literals, so the caller's settings
    // cannot touch them on the way in.
    static const double doubles[] = {0.1, 1e20, 1.5e-7, 123456.789, 2.0 / 3.0, 5e-324, 1.7976931348623157e308};
    for (double d : doubles) {
        out.push_back(FloatToStr(d, '.'));
        out.push_back(FloatToStr(-d, ','));
    }
    static const long double values[] = {0.1L, 2.0L / 3.0L, 0.125L, 2.5L, 9.9999L, 1e19L, 123456789.123456789L,
                                         1e25L, 1e-9L, 1e400L};
    for (long double v : values)
        for (int decimals : {0, 2, 8, 18, 30}) {
            try {
                const TFloatDigits d = FloatToDigits(v, decimals);
                out.push_back(d.Digits + " " + std::to_string(d.PointPos) + (d.Negative ? " -" : " +"));
            } catch (const Exception& e) {
                out.push_back(Failure(e));
            }
        }
    return out;
}

// After a run under a caller's settings, the caller finds its control
// settings as it left them, and no flag that its open masks would turn into
// a trap at its next x87 instruction.
void ExpectCallerSettingsKept(const TCallerSettings& s)
{
    const std::uint16_t cw = ControlWord();
    const std::uint16_t sw = StatusWord();
    const std::uint32_t csr = Mxcsr();
    Load({});
    EXPECT_EQ(cw, s.Cw);
    EXPECT_EQ(csr & MxcsrControlBits, s.Csr & MxcsrControlBits);
    EXPECT_EQ(sw & ~cw & 0x3F, 0) << "pending x87 trap, status " << sw;
}

class FloatControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDecimalSeparator('.');
        Load({});
    }
    void TearDown() override { Load({}); }
};

TEST_F(FloatControlTest, ParsersGiveTheSameValuesTextsAndErrorsUnderAnyCallerSettings)
{
    const TOutcomes component = RunParser<TComponentParser>();
    const TOutcomes plot = RunParser<QParser>();
    // The table holds the failures the check is about.
    const std::string failures[] = {"Exception: Division durch 0", "Exception: Log von X mit X <= 0",
                                    "EOverflow: Floating point overflow",
                                    "Exception: 2e4932 kann nicht in eine Zahl umgewandelt werden! (STD)"};
    for (const auto& f : failures)
        EXPECT_NE(std::find(component.begin(), component.end(), f + "; " + f + "; "), component.end()) << f;

    std::vector<TCallerSettings> settings = AllRoundingAndPrecision();
    settings.push_back(OpenMasks());
    for (const auto& s : settings) {
        SCOPED_TRACE(Describe(s));
        Load(s);
        const TOutcomes componentHere = RunParser<TComponentParser>();
        ExpectCallerSettingsKept(s);
        Load(s);
        const TOutcomes plotHere = RunParser<QParser>();
        ExpectCallerSettingsKept(s);
        EXPECT_EQ(componentHere, component);
        EXPECT_EQ(plotHere, plot);
    }
}

TEST_F(FloatControlTest, ConversionsGiveTheSameResultsUnderAnyCallerSettings)
{
    const TOutcomes expected = RunConversions();
    std::vector<TCallerSettings> settings = AllRoundingAndPrecision();
    settings.push_back(OpenMasks());
    for (const auto& s : settings) {
        SCOPED_TRACE(Describe(s));
        Load(s);
        const TOutcomes here = RunConversions();
        ExpectCallerSettingsKept(s);
        EXPECT_EQ(here, expected);
    }
}

TEST_F(FloatControlTest, CallerSettingsComeBackAfterEachFailure)
{
    // One failure at a time, each right after the settings were loaded: the
    // exception path alone must restore them.
    const TVariableCase failing[] = {{"1/0", "", 8}, {"ln(x)", "-1", 8}, {"x*x", "1E4000", 8}, {"x", "2e4932", 8}};
    for (const TCallerSettings& s : {Changed(Single, TowardZero, Up, true), OpenMasks()}) {
        for (const auto& c : failing) {
            SCOPED_TRACE(Describe(s) + " " + c.Expression);
            TQParser p(nullptr);
            p.SetExpression(c.Expression);
            p.SetX(c.X);
            ASSERT_TRUE(p.CreateTree());
            Load(s);
            bool raised = false;
            try {
                p.Evaluate();
            } catch (const Exception&) {
                raised = true;
            }
            ExpectCallerSettingsKept(s);
            EXPECT_TRUE(raised);
        }
        SCOPED_TRACE(Describe(s));
        Load(s);
        EXPECT_THROW(TextToExtended("2e4932"), EOverflow);
        ExpectCallerSettingsKept(s);
        Load(s);
        EXPECT_THROW(FloatToDigits(1e400L, 8), EOverflow);
        ExpectCallerSettingsKept(s);
    }
}

TEST_F(FloatControlTest, GuardSetsTheComponentsSettingsAndNests)
{
    const TCallerSettings s = OpenMasks();
    Load(s);
    {
        const TFloatControlGuard outer;
        const std::uint16_t cw = ControlWord();
        const std::uint32_t csr = Mxcsr();
        {
            const TFloatControlGuard inner;
            EXPECT_EQ(ControlWord(), cw);
            EXPECT_EQ(Mxcsr() & MxcsrControlBits, csr & MxcsrControlBits);
        }
        // The inner guard found the settings right and left them in place.
        EXPECT_EQ(ControlWord(), cw);
        EXPECT_EQ(cw & 0x0F3F, 0x033F);
        EXPECT_EQ(csr & MxcsrControlBits, DefaultMxcsr);
    }
    ExpectCallerSettingsKept(s);
}

TEST_F(FloatControlTest, DrawingGivesTheSamePixels)
{
    TQGraphics g(nullptr);
    g.SetExpressions(TStringList({"sin(x)*x", "x^2/3-4", "1/x", "ln(x)", "x mod 3"}));
    g.SetSteps(TStringList({"0.1", "", "0.05", "0.3", ""}));
    g.SetColors(TStringList({"255", "65280", "16711680", "8421504", "32896"}));
    g.SetGrid(true);
    g.SetGridSpace(1.5L);
    g.SetPointsOnly(false);
    g.SetAbstand(50);
    g.SetMinusX(-7.3L);
    g.SetPlusX(9.1L);
    g.SetMinusY(-6.7L);
    g.SetPlusY(5.9L);

    TCanvas expected(641, 481, clWhite);
    const int expectedResult = g.DrawToCanvas(expected);

    for (const TCallerSettings& s : {Changed(Single, TowardZero, Down, true), Changed(Double, Up, TowardZero, false), OpenMasks()}) {
        SCOPED_TRACE(Describe(s));
        TCanvas canvas(641, 481, clWhite);
        Load(s);
        const int result = g.DrawToCanvas(canvas);
        ExpectCallerSettingsKept(s);
        EXPECT_EQ(result, expectedResult);
        EXPECT_TRUE(canvas.Pixels() == expected.Pixels());
    }
}

} // namespace

#else

TEST(FloatControlTest, OnlyTheRoundingModeIsSetHere)
{
    GTEST_SKIP() << "the x87 and MXCSR settings exist on x86-64 only";
}

#endif
