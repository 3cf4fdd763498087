/*
 * Tests the math routines against fixed cases and against a reference. Power is checked row by row
 * against the order of cases it decides by, then compared bit for bit with PowerReference over a
 * million generated pairs, a quarter of them run with unusual MXCSR settings. The sine, cosine and
 * tangent routines must return NaN once the magnitude reaches 2^53, and LnExtended must substitute
 * infinities at the ends of its range.
 */
#include "platform/MathRoutines.h"
#include "platform/NumericEnvironment.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// A subnormal double, used where a row treats a subnormal base or exponent as zero.
constexpr double Sub = 4.9406564584124654e-324;

struct PowerCase {
    double X, Y;
    long double Result; // NaN compares by isnan
    const char* Row;
};

TEST(Power, DecidedByTheFirstRowThatApplies)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    // Rows follow the order in which Power checks its cases, so the first that applies decides. A
    // NaN base with a zero exponent gives infinity because the base rows come first. Whole
    // exponents just below 2^63 still count as whole for the sign of a negative base, but 2^63
    // itself does not, so (-1)^(2^63) is NaN.
    const PowerCase cases[] = {
        {0, 2, 0, "zero base, positive exponent"},
        {Sub, 2, 0, "a subnormal base counts as zero"},
        {0, 0, 1, "zero base, +0 exponent"},
        {0, -0.0, inf, "zero base, -0 exponent"},
        {-0.0, -1, inf, "zero base, negative exponent"},
        {Inf, 2, inf, "infinite base, clear sign bit"},
        {Inf, -2, 0, "infinite base, set sign bit"},
        {NaN, 0, inf, "not-a-number base before the zero exponent row"},
        {5, Sub, 1, "subnormal exponent"},
        {0.5, Inf, inf, "infinite exponent"},
        {2, NaN, inf, "not-a-number exponent"},
        {-2, 3, -8, "negative base, odd whole exponent"},
        {-2, -2, 0.25L, "negative base, even negative exponent"},
        {-8, 0.5, nan, "negative base, fractional exponent"},
        {2, 0.5, std::sqrt(2.0L), "exp(y ln x)"},
        {2, 1024, inf, "too large for double"},
        {-2, 1025, inf, "too large whatever the sign"},
        {2, -1080, 0, "too small for double"},
        {10, 308, 1e308L, "the largest whole powers stay"},
        {-1, 9223372036854774784.0, 1, "whole exponents just below 2^63"},
        {-1, 9223372036854775808.0, nan, "2^63 is no longer whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        const long double r = Power(c.X, c.Y);
        // Infinite and zero results must match exactly; the others must fall within a relative
        // error of 1e-15.
        if (std::isnan(c.Result))
            EXPECT_TRUE(std::isnan(r));
        else if (std::isinf(c.Result) || c.Result == 0)
            EXPECT_EQ(r, c.Result);
        else
            EXPECT_NEAR(static_cast<double>(r), static_cast<double>(c.Result), std::fabs(static_cast<double>(c.Result)) * 1e-15);
    }
}

// The value's bits, with every not-a-number alike.
std::string Bits(long double v)
{
    // Every NaN maps to one string because NaN payload bits may differ without mattering.
    if (std::isnan(v))
        return "nan";
    // Only the ten bytes of the x87 extended value are copied, so any padding bytes in a larger
    // long double cannot cause a mismatch.
    unsigned char bits[10];
    std::memcpy(bits, &v, sizeof bits);
    return std::string(reinterpret_cast<const char*>(bits), sizeof bits);
}

TEST(Power, AsTheReferenceBitForBitWhateverMxcsrSays)
{
    // Power decides on the bits and computes on the x87, skipping the
    // logarithm for small whole powers; PowerReference tests doubles and
    // takes the logarithm every time. Every fourth pair runs with
    // denormals-are-zero, flush-to-zero and rounding toward zero in MXCSR,
    // which Power must not notice.
    const TFloatControlGuard guard;
    std::mt19937_64 random(17);
    const double specials[] = {0,    -0.0, Sub,  -Sub, 1,    -1,   2,    -2,   0.5,  Inf,     -Inf, NaN,
                               1e300, 1e-300, 3,  64,   65,   -64,  1e15, 0.1,  709,  -1075, 2.5e-308, 1.5};
    // i is declared outside the loop so the failure message can report the first pair that
    // differed.
    int i = 0;
    for (; i < 1000000; ++i) {
        double x, y;
        // Case 0 draws special values, case 1 draws raw 64-bit patterns that include NaNs,
        // infinities and subnormals, and cases 2 and 3 draw small whole powers.
        switch (i % 4) {
        case 0:
            x = specials[random() % std::size(specials)];
            y = specials[random() % std::size(specials)];
            break;
        case 1: {
            const std::uint64_t xb = random(), yb = random();
            std::memcpy(&x, &xb, sizeof x);
            std::memcpy(&y, &yb, sizeof y);
            break;
        }
        default:
            // Small whole powers around the edges of the range.
            x = std::ldexp(static_cast<double>(random() >> 11) / 9007199254740992.0, static_cast<int>(random() % 2100) - 1050) *
                (random() % 2 ? 1 : -1);
            // Whole exponents from -80 to 79.
            y = static_cast<double>(static_cast<int>(random() % 160) - 80);
            break;
        }
        const std::string expected = Bits(PowerReference(x, y));
        std::string actual;
#if defined(__x86_64__)
        // Only case-3 pairs run with the altered MXCSR, and the saved value is restored straight
        // after, so PowerReference and the test framework always run with the normal setting.
        if (i % 4 == 3) {
            std::uint32_t ours, odd = 0x1F80 | 0x0040 | 0x8000 | 0x6000;
            asm volatile("stmxcsr %0" : "=m"(ours));
            asm volatile("ldmxcsr %0" : : "m"(odd));
            actual = Bits(Power(x, y));
            asm volatile("ldmxcsr %0" : : "m"(ours));
        } else
#endif
            actual = Bits(Power(x, y));
        // Stops at the first mismatch so that i names it.
        if (actual != expected)
            break;
    }
    EXPECT_EQ(i, 1000000) << "differs at pair " << i;
}

TEST(Trigonometric, NotANumberFrom2To53)
{
    EXPECT_EQ(Sine(0), 0);
    EXPECT_EQ(Cosine(0), 1);
    EXPECT_NEAR(static_cast<double>(Tangent(1)), std::tan(1.0), 1e-15);
    // 2^53 - 2 still gives a number, while 2^53 is the first magnitude that gives NaN.
    EXPECT_FALSE(std::isnan(Sine(9007199254740990.0)));
    EXPECT_TRUE(std::isnan(Sine(9007199254740992.0)));
    EXPECT_TRUE(std::isnan(Cosine(-Inf)));
    EXPECT_TRUE(std::isnan(Tangent(NaN)));
}

TEST(LnExtended, SubstituteValues)
{
    EXPECT_EQ(LnExtended(1), 0);
    EXPECT_EQ(LnExtended(std::numeric_limits<long double>::infinity()), std::numeric_limits<long double>::infinity());
    // A positive value below the smallest normal long double gives -infinity instead of a finite
    // logarithm.
    EXPECT_EQ(LnExtended(LDBL_MIN / 4), -std::numeric_limits<long double>::infinity());
    EXPECT_EQ(AbsExtended(-3), 3);
}

} // namespace
