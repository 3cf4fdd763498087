#include "platform/MathRoutines.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr long double Infinity = std::numeric_limits<long double>::infinity();
constexpr long double NotANumber = std::numeric_limits<long double>::quiet_NaN();
constexpr double TwoPow53 = 9007199254740992.0;
constexpr double TwoPow63 = 9223372036854775808.0;
// |y ln x| above this leaves the double range.
constexpr long double DoubleRangeLog = 709.78125L;

bool IsZeroOrSubnormal(double v)
{
    const int c = std::fpclassify(v);
    return c == FP_ZERO || c == FP_SUBNORMAL;
}

template <typename F>
long double Trigonometric(double x, F f)
{
    if (!std::isfinite(x) || std::fabs(x) >= TwoPow53)
        return NotANumber;
    return f(static_cast<long double>(x));
}

} // namespace

long double Power(double xd, double yd)
{
    // Decided on the bits and computed on the x87 alone, so that the SSE
    // settings (MXCSR) of whatever program calls play no part: a caller may
    // run it under a guard of the x87 only. The same rows as PowerReference.
    constexpr std::uint64_t SignBit = 0x8000000000000000u;
    constexpr std::uint64_t ExponentBits = 0x7FF0000000000000u;
    const auto xb = std::bit_cast<std::uint64_t>(xd);
    const auto yb = std::bit_cast<std::uint64_t>(yd);
    const std::uint64_t xMagnitude = xb & ~SignBit, yMagnitude = yb & ~SignBit;
    const bool yNegative = (yb & SignBit) != 0;
    const bool yNaN = yMagnitude > ExponentBits;
    if ((xb & ExponentBits) == 0) { // zero or subnormal
        if (!yNegative && yMagnitude != 0 && !yNaN)
            return 0;
        if (yMagnitude == 0 && !yNegative)
            return 1;
        return Infinity;
    }
    if ((xb & ExponentBits) == ExponentBits) // infinite or not a number
        return yNegative ? 0 : Infinity;
    if ((yb & ExponentBits) == 0)
        return 1;
    if ((yb & ExponentBits) == ExponentBits)
        return Infinity;

    // y is a normal number: whole when no bit of its significand lies below
    // the binary point; below 2^63 when its exponent is below 63.
    const int yExponent = static_cast<int>(yMagnitude >> 52) - 1023;
    const std::uint64_t ySignificand = (yMagnitude & 0x000FFFFFFFFFFFFFu) | 0x0010000000000000u;
    const bool whole = yExponent >= 0 && yExponent < 63 &&
                       (yExponent >= 52 || (ySignificand & ((std::uint64_t{1} << (52 - yExponent)) - 1)) == 0);
    const bool xNegative = (xb & SignBit) != 0;
    if (!whole && xNegative)
        return NotANumber;

    const long double x = xd, y = yd;
    if (whole) {
        const std::uint64_t n = yExponent >= 52 ? ySignificand << (yExponent - 52) : ySignificand >> (52 - yExponent);
        // |y ln|x|| <= n (|e| + 1) ln 2 for |x| in [2^e, 2^(e+1)), which
        // keeps a small power well inside the range without the logarithm.
        const int xExponent = static_cast<int>(xMagnitude >> 52) - 1023;
        const std::uint64_t bound = n * static_cast<std::uint64_t>((xExponent < 0 ? -xExponent : xExponent) + 1);
        if (n > 64 || bound > 1000) {
            const long double logarithm = y * std::log(std::fabs(x));
            if (logarithm > DoubleRangeLog)
                return Infinity;
            if (logarithm < -DoubleRangeLog)
                return 0;
        }
        // The range test keeps every factor used within the extended range.
        const long double result = WholePower(x, n);
        return yNegative ? 1 / result : result;
    }
    const long double logarithm = y * std::log(std::fabs(x));
    if (logarithm > DoubleRangeLog)
        return Infinity;
    if (logarithm < -DoubleRangeLog)
        return 0;
    return std::exp(logarithm);
}

long double PowerReference(double x, double y)
{
    if (IsZeroOrSubnormal(x)) {
        if (y > 0)
            return 0;
        if (y == 0 && !std::signbit(y))
            return 1;
        return Infinity;
    }
    if (!std::isfinite(x))
        return std::signbit(y) ? 0 : Infinity;
    if (IsZeroOrSubnormal(y))
        return 1;
    if (!std::isfinite(y))
        return Infinity;

    const bool whole = std::trunc(y) == y && std::fabs(y) < TwoPow63;
    if (!whole && x < 0)
        return NotANumber;

    const long double logarithm = static_cast<long double>(y) * std::log(std::fabs(static_cast<long double>(x)));
    if (logarithm > DoubleRangeLog)
        return Infinity;
    if (logarithm < -DoubleRangeLog)
        return 0;

    if (!whole)
        return std::exp(logarithm);

    // Square and multiply; the range test above keeps every factor used
    // within the extended range.
    const long double result = WholePower(x, static_cast<std::uint64_t>(std::fabs(y)));
    return y < 0 ? 1 / result : result;
}

long double Sine(double x) { return Trigonometric(x, [](long double v) { return std::sin(v); }); }
long double Cosine(double x) { return Trigonometric(x, [](long double v) { return std::cos(v); }); }
long double Tangent(double x) { return Trigonometric(x, [](long double v) { return std::tan(v); }); }

long double LnExtended(long double x)
{
    if (std::isinf(x) && x > 0)
        return Infinity;
    if (x < LDBL_MIN)
        return -Infinity;
    return std::log(x);
}

long double AbsExtended(long double x) { return std::fabs(x); }
