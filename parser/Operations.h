#pragma once

// What each operation of the evaluation program computes, with the checks
// of the numeric environment as stops instead of exceptions: the run loop
// and the constant folding of the compiler share these, so that a folded
// value is the value a run computes. Each writes its result to r and
// returns Done, or returns the stop that the plain tree walk would raise as
// an exception. The common case (a finite result) costs one test; only a
// result that is not finite goes through the full checks.

#include "parser/ErrorMessages.h"

#include "platform/MathRoutines.h"
#include "platform/NumericEnvironment.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Qparser::Internal {

/// Whether a result is certainly finite: at most the largest double. The
/// common case is decided against a constant that loads in 64 bits, where
/// std::isfinite compares with the largest extended value, an 80-bit load;
/// any other result takes the full checks.
[[gnu::always_inline]] inline bool PlainlyFinite(long double r)
{
    return std::fabs(r) <= static_cast<long double>(std::numeric_limits<double>::max());
}

/// The stop for the checks of a checked operation that gave r from f and s.
[[gnu::always_inline]] inline TStop CheckedStop(long double r, long double f, long double s)
{
    if (InvalidResult(r, f, s))
        return TStop::InvalidOp;
    if (OverflowedResult(r, f, s))
        return TStop::Overflow;
    return TStop::Done;
}

[[gnu::always_inline]] inline TStop Add(long double& r, long double f, long double s)
{
    r = f + s;
    return PlainlyFinite(r) ? TStop::Done : CheckedStop(r, f, s);
}

[[gnu::always_inline]] inline TStop Sub(long double& r, long double f, long double s)
{
    r = f - s;
    return PlainlyFinite(r) ? TStop::Done : CheckedStop(r, f, s);
}

[[gnu::always_inline]] inline TStop Mul(long double& r, long double f, long double s)
{
    // A finite product other than zero comes only from finite operands other
    // than zero, for which the rule below multiplies.
    r = f * s;
    if (PlainlyFinite(r) && r != 0)
        return TStop::Done;
    // No multiplication when an operand is zero, so 0 times infinity is 0;
    // the tests for zero compare, which a not-a-number fails.
    if (std::isnan(s))
        return TStop::InvalidOp;
    if (s == 0) {
        r = 0;
        return TStop::Done;
    }
    if (std::isnan(f))
        return TStop::InvalidOp;
    if (f == 0) {
        r = 0;
        return TStop::Done;
    }
    return CheckedStop(r, f, s);
}

[[gnu::always_inline]] inline TStop Div(long double& r, long double f, long double s)
{
    // False for zero and for not-a-number alike.
    if (!(std::fabs(s) > 0))
        return TStop::DivisionByZero;
    r = f / s;
    return PlainlyFinite(r) ? TStop::Done : CheckedStop(r, f, s);
}

/// The remainder of a by b with the sign of a: a - b * n, n the quotient
/// truncated to an integer; 0 for b = 0, and a where the quotient cannot be
/// truncated (not finite, or beyond 2^63, where the remainder is exact).
inline long double Remainder(long double a, long double b)
{
    if (b == 0)
        return 0;
    if (!std::isfinite(a) || !std::isfinite(b))
        return a;
    const long double q = a / b;
    constexpr long double twoPow63 = 9223372036854775808.0L;
    if (!(std::fabs(q) < twoPow63))
        return std::fmod(a, b);
    const auto n = static_cast<std::int64_t>(q);
    return a - b * static_cast<long double>(n);
}

[[gnu::always_inline]] inline long double ModValue(long double f, long double s) { return Remainder(f, s); }

// The operations that call a routine come as their checks (the stop, or
// Done) and their value, so that the run loop calls the routine itself.

/// v rounded to double (round to nearest under the guard), as an extended
/// value: static_cast<double>(v) without the copy into an SSE register and
/// back that the compiler makes of it, which lies on the path to the power.
[[gnu::always_inline]] inline long double ThroughDouble(long double v)
{
#if defined(__x86_64__)
    long double r;
    double memory;
    asm("fstpl %1\n\tfldl %1" : "=t"(r), "=m"(memory) : "0"(v));
    return r;
#else
    return static_cast<double>(v);
#endif
}

/// f to the power s, both rounded to double; an operand beyond the double
/// range stops with beyond (the component's own message, or the plain
/// overflow of the plot's parser).
[[gnu::always_inline]] inline TStop PowStop(long double f, long double s, TStop beyond)
{
    return BeyondDoubleNearest(f) || BeyondDoubleNearest(s) ? beyond : TStop::Done;
}
/// The whole exponent from 1 to 8 that PowValue computes inline for an
/// exponent s (once rounded to double), or 0 where it calls Power. A power
/// whose exponent is a value keeps it for every run (TPointRun).
[[gnu::always_inline]] inline unsigned InlineExponent(long double s)
{
    const long double y = ThroughDouble(s);
    return y >= 1 && y <= 8 && NearestIntegral(y) == y ? static_cast<unsigned>(NearestInt64(y)) : 0;
}
/// Whether PowValueWhole squares and multiplies for a base f: x is f
/// rounded to double, as there, and the test is whether |x| lies from
/// 2^-100 to below 2^100. Such an x is finite, so f is not beyond the double
/// range either. Decided on the exponent bits of the double that the
/// rounding writes to memory anyway, where the x87 would compare twice.
[[gnu::always_inline]] inline bool InWholePowerRange(long double f, long double& x)
{
#if defined(__x86_64__)
    double memory;
    asm("fstpl %1\n\tfldl %1" : "=t"(x), "=m"(memory) : "0"(f));
    std::uint64_t bits;
    std::memcpy(&bits, &memory, sizeof bits);
    constexpr unsigned exponentOf2ToMinus100 = 1023 - 100;
    return ((bits >> 52) & 0x7FF) - exponentOf2ToMinus100 < 200;
#else
    x = ThroughDouble(f);
    const long double magnitude = std::fabs(x);
    return magnitude >= 0x1p-100L && magnitude < 0x1p100L;
#endif
}
/// PowValue for an exponent s whose InlineExponent is n, not 0.
[[gnu::always_inline]] inline long double PowValueWhole(long double f, long double s, unsigned n)
{
    // A whole power from 1 to 8 of a base from 2^-100 to 2^100 inline: the
    // same products as Power's square and multiply, whose range test holds
    // for these without the logarithm (8 * 101 * ln 2 < 709).
    if (long double x; InWholePowerRange(f, x))
        return WholePower(x, n);
    return Power(static_cast<double>(f), static_cast<double>(s));
}
[[gnu::always_inline]] inline long double PowValue(long double f, long double s)
{
    if (const unsigned n = InlineExponent(s))
        return PowValueWhole(f, s, n);
    return Power(static_cast<double>(f), static_cast<double>(s));
}

/// The trigonometric functions take their argument rounded to double.
[[gnu::always_inline]] inline TStop RoundedStop(long double v)
{
    return BeyondDoubleNearest(v) ? TStop::Overflow : TStop::Done;
}
[[gnu::always_inline]] inline long double SinValue(long double v) { return Sine(static_cast<double>(v)); }
[[gnu::always_inline]] inline long double CosValue(long double v) { return Cosine(static_cast<double>(v)); }
[[gnu::always_inline]] inline long double TanValue(long double v) { return Tangent(static_cast<double>(v)); }

/// The logarithms take arguments greater than zero.
[[gnu::always_inline]] inline TStop LogStop(long double v) { return v > 0 ? TStop::Done : TStop::LogDomain; }
[[gnu::always_inline]] inline long double LnValue(long double v) { return LnExtended(v); }

/// The natural logarithm of 10 that the decimal logarithm divides by,
/// computed once, in the numeric environment of the parsers.
inline long double LnOfTen()
{
    static const long double value = [] {
        const TFloatControlGuard guard;
        return LnExtended(10.0L);
    }();
    return value;
}

[[gnu::always_inline]] inline long double LgValue(long double v) { return LnExtended(v) / LnOfTen(); }

[[gnu::always_inline]] inline TStop Abs(long double& r, long double v)
{
    r = std::fabs(v);
    return TStop::Done;
}

/// A function code that names no function gives 0.
[[gnu::always_inline]] inline TStop Zero(long double& r, long double)
{
    r = 0;
    return TStop::Done;
}

} // namespace Qparser::Internal
