#pragma once

#include "platform/QuorvaneExport.h"

#include <cstdint>

// The mathematical routines of the run-time library. Every error a routine
// could report (domain, singularity, overflow, underflow, loss of precision)
// is accepted silently: the routine returns its substitute value instead.

/// x to the power y: 0^y is 0, 1 or +inf by the sign of y; an infinite or
/// not-a-number base gives +inf or 0 by the sign bit of y; y = 0 gives 1; an
/// infinite or not-a-number exponent gives +inf; whole exponents below 2^63
/// multiply (negative base with odd exponent stays negative); any other
/// negative base gives not-a-number; otherwise exp(y ln x). Results beyond
/// the double range become +inf (too large) or 0 (too small). It runs on
/// the x87 alone (its tests are on the bits), so it needs no SSE settings.
QUORVANE_EXPORT long double Power(double x, double y);
/// base to the power n by square and multiply in extended precision, the
/// products Power takes for a whole exponent n >= 1 once its range test
/// holds. Inline, for callers that compute small powers themselves.
//
// The result starts as the first power it takes rather than as 1 times it:
// the same value (a product with 1 is exact), one multiplication sooner.
inline long double WholePower(long double base, std::uint64_t n)
{
    if (n == 0)
        return 1;
    while ((n & 1) == 0) {
        base *= base;
        n >>= 1;
    }
    long double result = base;
    while ((n >>= 1) != 0) {
        base *= base;
        if (n & 1)
            result *= base;
    }
    return result;
}

/// Power by the plain tests on doubles and a logarithm for every range
/// test: the oracle of Power.
QUORVANE_EXPORT long double PowerReference(double x, double y);

/// Sine, cosine and tangent of a double argument, computed in extended
/// precision; not-a-number from a magnitude of 2^53 on, and for infinite or
/// not-a-number arguments.
QUORVANE_EXPORT long double Sine(double x);
QUORVANE_EXPORT long double Cosine(double x);
QUORVANE_EXPORT long double Tangent(double x);

/// Natural logarithm in extended precision, for arguments greater than 0:
/// +inf for +inf and -inf below the smallest normal extended value.
QUORVANE_EXPORT long double LnExtended(long double x);

/// Absolute value in extended precision.
QUORVANE_EXPORT long double AbsExtended(long double x);
