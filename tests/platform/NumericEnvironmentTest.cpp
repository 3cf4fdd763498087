/*
 * Tests the checked long double arithmetic. Invalid operations, division by zero and overflow
 * raise EInvalidOp, EZeroDivide and EOverflow, while underflow, infinite operands and NaN operands
 * pass through quietly. BeyondDoubleNearest must agree with BeyondDouble around the tie between
 * the largest double and infinity. The checks must also leave the host's rounding mode and
 * exception flags as they were.
 */
#include "platform/Exception.h"
#include "platform/NumericEnvironment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <ios>
#include <limits>

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

TEST(NumericEnvironment, InvalidZeroDivideAndOverflowRaise)
{
    // Opposite infinities added, zero times infinity, infinity over infinity and zero over zero
    // are invalid; only a finite nonzero value over zero is a zero divide.
    EXPECT_THROW(CheckedAdd(Inf, -Inf), EInvalidOp);
    EXPECT_THROW(CheckedSub(Inf, Inf), EInvalidOp);
    EXPECT_THROW(CheckedMul(0, Inf), EInvalidOp);
    EXPECT_THROW(CheckedDiv(Inf, Inf), EInvalidOp);
    EXPECT_THROW(CheckedDiv(0, 0), EInvalidOp);
    EXPECT_THROW(CheckedDiv(1, 0), EZeroDivide);
    EXPECT_THROW(CheckedMul(LDBL_MAX, 2), EOverflow);
    EXPECT_THROW(CheckedAdd(LDBL_MAX, LDBL_MAX), EOverflow);
    // Dividing by 0.5 doubles LDBL_MAX, which overflows.
    EXPECT_THROW(CheckedDiv(LDBL_MAX, 0.5L), EOverflow);
    EXPECT_THROW(RoundToDouble(1e400L), EOverflow);
    EXPECT_THROW(CompareEqualZero(NaN), EInvalidOp);
}

TEST(NumericEnvironment, UnderflowInfinityAndNotANumberPass)
{
    EXPECT_EQ(CheckedMul(LDBL_MIN, LDBL_MIN), 0);          // underflow raises nothing
    EXPECT_EQ(CheckedAdd(Inf, 1), Inf);
    EXPECT_TRUE(std::isnan(CheckedAdd(NaN, 1)));
    // A NaN operand yields NaN even with a zero divisor, so the NaN case is decided before the
    // zero-divide check.
    EXPECT_TRUE(std::isnan(CheckedDiv(NaN, 0)));
    EXPECT_EQ(RoundToDouble(Inf), std::numeric_limits<double>::infinity());
    // A value too small for double rounds to zero with no error.
    EXPECT_EQ(RoundToDouble(1e-400L), 0);
    EXPECT_FALSE(CompareEqualZero(1));
}

// The check without the conversion to double decides as the conversion
// does, around the value that is the tie between the largest double and
// infinity.
TEST(NumericEnvironment, BeyondDoubleNearestDecidesAsTheConversion)
{
    const TFloatControlGuard guard;
    // DBL_MAX + 2^970 is the tie; nextafter gives the neighbouring long double on each side of it.
    const long double halfway = static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, 970);
    const long double values[] = {0.0L, 1.0L, DBL_MAX, std::nextafter(halfway, 0.0L), halfway,
                                  std::nextafter(halfway, Inf), 1e400L, LDBL_MAX, Inf, NaN, LDBL_TRUE_MIN};
    for (const long double v : values) {
        // Each value is checked with both signs, since the check must be symmetric.
        for (const long double signedValue : {v, -v}) {
            SCOPED_TRACE(testing::Message() << std::hexfloat << signedValue);
            EXPECT_EQ(BeyondDoubleNearest(signedValue), BeyondDouble(signedValue));
        }
    }
    // The tie itself rounds to infinity, as the conversion does, while one step below the tie
    // stays finite.
    EXPECT_TRUE(BeyondDoubleNearest(-halfway));
    EXPECT_FALSE(BeyondDoubleNearest(std::nextafter(halfway, 0.0L)));
}

TEST(NumericEnvironment, LeavesTheHostEnvironmentAlone)
{
    // Clears the flags and records the rounding mode so that any change made by the checks shows
    // up below.
    std::feclearexcept(FE_ALL_EXCEPT);
    const int round = std::fegetround();
    EXPECT_THROW(CheckedDiv(1, 0), EZeroDivide);
    EXPECT_THROW(CheckedMul(LDBL_MAX, 2), EOverflow);
    EXPECT_EQ(std::fegetround(), round);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO), 0);          // no trap, no division performed
}

TEST(Exceptions, EveryErrorIsAnException)
{
    try {
        // Every error derives from Exception and carries its class name and a fixed message.
        throw EOverflow();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EOverflow");
        EXPECT_EQ(e.Message(), "Floating point overflow");
    }
    EXPECT_EQ(EInvalidOp().Message(), "Invalid floating point operation");
    EXPECT_EQ(EZeroDivide().Message(), "Floating point division by zero");
    EXPECT_TRUE((std::is_base_of_v<EMathError, EZeroDivide>));
}

} // namespace
