// The fast conversions against the plain routines they replace, bit for bit,
// on large sets of generated inputs, and the x rounding against the parser's
// own text round trip.

#include "platform/Conversions.h"
#include "platform/ConversionsReference.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "plot/QParser.h"
#include "tests/shared/ConversionOutcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

std::string Describe(long double v)
{
    std::ostringstream os;
    os << std::setprecision(21) << v;
    return os.str();
}

// Stops a differential run after a handful of reported differences.
class TMismatches {
public:
    template <class T>
    bool Check(const T& fast, const T& reference, const std::string& input)
    {
        if (fast == reference)
            return true;
        if (++FCount <= 10)
            ADD_FAILURE() << "input " << input << ": fast " << fast << ", reference " << reference;
        return FCount < 10;
    }

private:
    int FCount = 0;
};

class TGenerator {
public:
    explicit TGenerator(std::uint64_t seed) : FEngine(seed) {}

    std::int64_t Between(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(FEngine);
    }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    std::uint64_t Bits() { return FEngine(); }

    std::string Digits(std::int64_t count)
    {
        std::string s;
        for (std::int64_t i = 0; i < count; ++i)
            s += static_cast<char>('0' + Between(0, 9));
        return s;
    }

    // Numbers as the parsers meet them, with the odd forms around them:
    // blanks, signs, leading zeros, long mantissas, all exponent forms, and
    // garbage after the number.
    std::string NumberText()
    {
        std::string s;
        if (Chance(10))
            s += Chance(50) ? " " : "\t  ";
        if (Chance(40))
            s += Chance(60) ? "-" : "+";
        if (Chance(15))
            s += std::string(static_cast<std::size_t>(Between(1, 30)), '0');
        const std::int64_t whole = Between(0, Chance(20) ? 30 : 12);
        s += Digits(whole);
        if (Chance(60)) {
            s += '.';
            if (Chance(15))
                s += std::string(static_cast<std::size_t>(Between(1, 30)), '0');
            s += Digits(Between(0, Chance(20) ? 30 : 12));
        }
        if (Chance(45)) {
            s += Chance(50) ? 'e' : 'E';
            if (Chance(60))
                s += Chance(50) ? '-' : '+';
            const int range = static_cast<int>(Between(0, 9));
            if (range < 6)
                s += std::to_string(Between(0, 45));
            else if (range < 8)
                s += std::to_string(Between(0, 5100));
            else
                s += Digits(Between(0, 12));
        }
        if (Chance(10))
            s += Pick({"x", "e", "E+", ".", "..5", "e5", "abc", " 1", "-"});
        return s;
    }

    // Texts of the characters a number is made of, in any order.
    std::string JumbleText()
    {
        std::string s;
        const std::int64_t n = Between(0, 24);
        for (std::int64_t i = 0; i < n; ++i)
            s += Pick({"0", "1", "5", "9", "7", ".", "e", "E", "+", "-", " ", "\t", "x", "I", "N", "INF", "NAN",
                       "inf", "0000000000", "99999999999"});
        return s;
    }

    // Mantissas of 19 and 20 digits with exponents around the end of the
    // exact powers.
    std::string EdgeMantissaText()
    {
        std::string m = Chance(20) ? std::string(19, '9') : std::to_string(Between(1, 9)) + Digits(Between(18, 19));
        if (Chance(30))
            m.insert(static_cast<std::size_t>(Between(1, static_cast<std::int64_t>(m.size()))), ".");
        return (Chance(30) ? "-" : "") + m + "e" + std::to_string(Between(-48, 48));
    }

    // M times 10^e that lies exactly halfway between two extended values:
    // M * 5^e an odd integer of 65 bits.
    std::string HalfwayText()
    {
        for (;;) {
            const int e = static_cast<int>(Between(1, 27));
            unsigned __int128 five = 1;
            for (int i = 0; i < e; ++i)
                five *= 5;
            const unsigned __int128 low = ((static_cast<unsigned __int128>(1) << 64) + five - 1) / five;
            const unsigned __int128 high = std::min<unsigned __int128>(
                ((static_cast<unsigned __int128>(1) << 65) - 1) / five, 9999999999999999999ULL);
            if (low > high)
                continue;
            const auto span = static_cast<std::uint64_t>(high - low);
            std::uint64_t m = static_cast<std::uint64_t>(low) + (span == 0 ? 0 : Bits() % (span + 1));
            m |= 1; // odd, with 5^e odd: the product's last bit is set
            if (m > high)
                m -= 2;
            if (m < low)
                continue;
            const unsigned __int128 product = m * five;
            if ((product >> 64) != 1 || (product & 1) == 0)
                continue;
            return std::to_string(m) + "e" + std::to_string(e);
        }
    }

    // Extended values across the whole range, most of them within the
    // double range, where the digit routines do not overflow.
    long double AnyValue()
    {
        const std::uint64_t significand = Bits() | (1ULL << 63);
        const std::int64_t exponent = Chance(90) ? Between(-1140, 1030) : Between(-16440, 16380);
        const long double v = std::ldexp(static_cast<long double>(significand), static_cast<int>(exponent - 63));
        return Chance(50) ? -v : v;
    }

    // Values the plot meets: moderate magnitudes and coarse binary fractions.
    long double PlotValue()
    {
        switch (Between(0, 3)) {
        case 0:
            return std::uniform_real_distribution<double>(-1000, 1000)(FEngine);
        case 1: {
            const long double x0 = static_cast<long double>(Between(-100, 0));
            const long double x1 = static_cast<long double>(Between(1, 100));
            const long double w = static_cast<long double>(Between(1, 4000));
            return static_cast<long double>(Between(1, 4000)) * (x1 - x0) / w + x0;
        }
        case 2:
            return std::ldexp(static_cast<long double>(Between(-(1LL << 40), 1LL << 40)), static_cast<int>(Between(-40, 0)));
        default:
            return std::ldexp(static_cast<long double>(Bits() >> 11), static_cast<int>(Between(-80, 40)));
        }
    }

    // A double whose product with 10^p is an exact half, or a neighbour of
    // one: m * 2^-(p+1) with m odd and m * 5^p / 2 below 10^19.
    long double HalfValue(int p)
    {
        long double limit = 2e19L;
        for (int i = 0; i < p; ++i)
            limit /= 5;
        const auto top = static_cast<std::uint64_t>(std::min<long double>(limit, 9007199254740991.0L));
        if (top < 1)
            return 0.5L;
        const std::uint64_t m = (Bits() % top) | 1;
        double d = std::ldexp(static_cast<double>(m), -(p + 1));
        if (Chance(20))
            d = std::nextafter(d, Chance(50) ? 0.0 : 1e300);
        return Chance(30) ? -d : d;
    }

    int Decimals()
    {
        if (Chance(97))
            return static_cast<int>(Between(-3, 30));
        return Pick<int>({40, 100, 400, 4932, 5000, 5001, 100000, INT_MAX, INT_MIN});
    }

    template <class T = const char*>
    T Pick(std::initializer_list<T> items)
    {
        return items.begin()[Between(0, static_cast<std::int64_t>(items.size()) - 1)];
    }

private:
    std::mt19937_64 FEngine;
};

const long double Inf = std::numeric_limits<long double>::infinity();

const long double ExtremeValues[] = {
    0.0L, -0.0L, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MIN, DBL_MIN / 3, DBL_MAX, -DBL_MAX,
    std::nextafter(static_cast<long double>(DBL_MAX), Inf), // still rounds to DBL_MAX
    static_cast<long double>(DBL_MAX) * (1 + 0x1p-53L),    // beyond half an ulp above DBL_MAX: overflows
    1e4932L, -1e4932L, LDBL_MAX, LDBL_TRUE_MIN, Inf, -Inf, std::numeric_limits<long double>::quiet_NaN(),
    -std::numeric_limits<long double>::quiet_NaN(), 0.5L, 1.5L, 2.5L, 0.125L, 9.9999L, 1e19L, 1e11L, 1e11L - 1,
    99999999999.999999995L, 1e-8L, 5e-9L, 4.9999999999999999e-9L, 123456789.123456789L, 1e25L, 1e-9L, 1e300L,
    0.1L, 2.0L / 3};

const std::string ExtremeTexts[] = {
    "", "0", "-0", "+0", "-0.0e5", "0e99999", "-0000.0000e-99999", "3", "1.5", "-1.5", "1E20", "1e", "1e+", "1e-",
    ".5", "5.", ".", "-", "+", "e5", " \t\n\v\f\r7", "12abc", "abc", "INF", "-INF", "+INF", "-inf", "+NAN", "-NAN",
    "NAN", "-INFINITY", "+IN", "1e4932", "1.18973149535723176502e4932", "1.18973149535723176508e4932", "1.19e4932",
    "2e4932", "1e4933", "1e5000", "1e-5000", "-1e5000", "1e-4951", "3.6e-4951", "3.7e-4951", "1e-4940", "7e-4940",
    "1.7976931348623157e308", "4.9406564584124654e-324", "1234567890123456789012",
    "1234567890123456789.012", "0.00000000000000000000000000001234567890123456789",
    "9999999999999999999", "99999999999999999999", "9999999999999999999e27", "9999999999999999999e28",
    "9999999999999999999e-27", "9999999999999999999e-28", "1e27", "1e28", "1e-27", "1e-28", "123e-29",
    "1" + std::string(5000, '0'), "0." + std::string(5000, '0') + "1", "1e" + std::string(30, '9'),
    "1e-" + std::string(30, '9'), "1e0000000000000000000000000000000000000000005"};

// Checks the extremes at every number of decimals from -2 to 32, then 10^6
// generated values (any, plot-like and exact halves) at the decimals that
// pick gives, until the first check that fails.
template <class Pick, class Check>
void CheckValuesAndDecimals(TGenerator& gen, Pick pick, Check check)
{
    for (long double v : ExtremeValues)
        for (int decimals = -2; decimals <= 32; ++decimals)
            check(v, decimals);
    for (int i = 0; i < 1000000; ++i) {
        const int kind = i % 4;
        const int decimals = pick();
        const long double v = kind == 0   ? gen.AnyValue()
                              : kind == 1 ? gen.PlotValue()
                                          : gen.HalfValue(std::clamp(decimals, 0, 27));
        if (!check(v, decimals))
            break;
    }
}

TEST(FastConversions, TextToExtendedMatchesTheReference)
{
    TGenerator gen(0x5EED1);
    TMismatches mismatches;
    auto check = [&](const std::string& text) {
        return mismatches.Check(Capture([&] { return TextToExtended(text); }),
                                Capture([&] { return TextToExtendedReference(text); }), '"' + text + '"');
    };
    for (const std::string& text : ExtremeTexts)
        check(text);
    for (int i = 0; i < 1000000; ++i) {
        const int kind = i % 10;
        const std::string text = kind < 6   ? gen.NumberText()
                                 : kind < 7 ? gen.JumbleText()
                                 : kind < 9 ? gen.EdgeMantissaText()
                                            : gen.HalfwayText();
        if (!check(text))
            break;
    }
}

// A product that needs a 65th bit set lies halfway between two extended
// values; the multiplication must settle it as strtold does, to even.
TEST(FastConversions, TextToExtendedRoundsExactHalvesToEven)
{
    TGenerator gen(7);
    for (int i = 0; i < 1000; ++i) {
        const std::string text = gen.HalfwayText();
        const long double fast = TextToExtended(text);
        EXPECT_EQ(fast, TextToExtendedReference(text)) << text;
        // Even: the last bit of the significand is clear.
        std::uint64_t significand;
        std::memcpy(&significand, &fast, 8);
        EXPECT_EQ(significand & 1, 0u) << text;
    }
}

TEST(FastConversions, FloatToDigitsMatchesTheReference)
{
    TGenerator gen(0x5EED2);
    TMismatches mismatches;
    auto check = [&](long double v, int decimals) {
        return mismatches.Check(CaptureDigits(FloatToDigits, v, decimals),
                                CaptureDigits(FloatToDigitsReference, v, decimals),
                                Describe(v) + " at " + std::to_string(decimals));
    };
    CheckValuesAndDecimals(gen, [&] { return gen.Decimals(); }, check);
}

TEST(FastConversions, FloatToDigitsRoundsExactHalvesToEven)
{
    const struct {
        long double Value;
        int Decimals;
        const char* Digits;
    } cases[] = {{2.5L, 0, "2"}, {3.5L, 0, "4"}, {0.5L, 0, "0"}, {0.125L, 2, "12"}, {0.375L, 2, "38"},
                 {0.001953125L, 8, "195312"}, {0.005859375L, 8, "585938"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToDigits(c.Value, c.Decimals).Digits, c.Digits) << Describe(c.Value);
        EXPECT_EQ(FloatToDigitsReference(c.Value, c.Decimals).Digits, c.Digits) << Describe(c.Value);
    }
}

TEST(FastConversions, RoundToDecimalsMatchesTheTextRoundTrip)
{
    TGenerator gen(0x5EED3);
    TMismatches mismatches;
    auto check = [&](long double v, int decimals) {
        return mismatches.Check(Capture([&] { return RoundToDecimals(v, decimals); }),
                                Capture([&] { return RoundToDecimalsReference(v, decimals); }),
                                Describe(v) + " at " + std::to_string(decimals));
    };
    // Mostly the plot's 8 decimals.
    CheckValuesAndDecimals(gen, [&] { return gen.Chance(70) ? 8 : gen.Decimals(); }, check);
}

TEST(FastConversions, RoundToDecimalsSpecialValues)
{
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_EQ(RoundToDecimals(nan, 8), 0);
    EXPECT_FALSE(std::signbit(RoundToDecimals(-nan, 8)));
    EXPECT_EQ(RoundToDecimals(Inf, 8), 0);
    EXPECT_EQ(RoundToDecimals(-Inf, 8), -Inf);
    EXPECT_TRUE(std::signbit(RoundToDecimals(-0.0L, 8)));
    EXPECT_TRUE(std::signbit(RoundToDecimals(-1e-9L, 8)));
    EXPECT_THROW(RoundToDecimals(1e400L, 8), EOverflow);
    // The text holds the leading 19 digits of the double nearest 1e300.
    EXPECT_EQ(RoundToDecimals(1e300L, 8), TextToExtended("1.000000000000000053e300"));
    EXPECT_EQ(RoundToDecimals(0.005859375L, 8), 0.00585938L); // 585937.5: to even
    EXPECT_EQ(RoundToDecimals(2.5L, 0), 2);
}

// The plot's own way: the parser's result text of x at precision 8, read
// back as its variable x.
TEST(FastConversions, RoundToDecimalsMatchesTheParserRoundTrip)
{
    const char previous = DecimalSeparator();
    TGenerator gen(0x5EED4);
    for (char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        QParser parser;
        parser.SetPrecision(8);
        TMismatches mismatches;
        auto check = [&](long double v) {
            const TConversionOutcome roundTrip = Capture([&] {
                parser.SetX(parser.LongDoubleToStr(v));
                return parser.StrToLongDouble("x");
            });
            return mismatches.Check(Capture([&] { return RoundToDecimals(v, 8); }), roundTrip,
                                    Describe(v) + " with '" + separator + "'");
        };
        for (long double v : ExtremeValues)
            check(v);
        for (int i = 0; i < 100000; ++i) {
            const int kind = i % 3;
            const long double v = kind == 0 ? gen.AnyValue() : kind == 1 ? gen.PlotValue() : gen.HalfValue(8);
            if (!check(v))
                break;
        }
    }
    SetDecimalSeparator(previous);
}

} // namespace
