/*
 * Checked arithmetic raises EInvalidOp, EZeroDivide or EOverflow by testing operands and results
 * with the header's inline predicates; TFloatControlGuard::Switch records the caller's settings
 * and loads the guard's.
 */
#include "platform/NumericEnvironment.h"

#include "platform/Exception.h"

#include <cmath>

namespace {

// A result is checked against its operands: not-a-number out of numbers is an
// invalid operation, infinity out of finite values is an overflow.
long double Checked(long double r, long double a, long double b)
{
    if (InvalidResult(r, a, b))
        throw EInvalidOp();
    if (OverflowedResult(r, a, b))
        throw EOverflow();
    return r;
}

} // namespace

long double CheckedAdd(long double a, long double b) { return Checked(a + b, a, b); }
long double CheckedSub(long double a, long double b) { return Checked(a - b, a, b); }
long double CheckedMul(long double a, long double b) { return Checked(a * b, a, b); }

long double CheckedDiv(long double a, long double b)
{
    // The zero divisor is tested first because x / 0 gives infinity, which Checked would call an
    // overflow; a not-a-number dividend passes quietly.
    if (b == 0 && !std::isnan(a)) {
        if (a == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return Checked(a / b, a, b);
}

void RaiseOverflow() { throw EOverflow(); }

bool CompareEqualZero(long double v)
{
    if (std::isnan(v))
        throw EInvalidOp();
    return v == 0;
}

#if defined(__x86_64__)

void TFloatControlGuard::Switch(std::uint16_t cw, std::uint32_t csr, TFloatUnits units) noexcept
{
    FCallerCw = cw;
    FCallerCsr = csr;
    // Saved so Restore can tell flags raised under the guard from the caller's.
    asm volatile("fnstsw %0" : "=m"(FCallerStatus));
    // Only masks, precision and rounding change: caller 0x0C7F gives 0x0040 | 0x033F = 0x037F.
    const std::uint16_t ours = static_cast<std::uint16_t>((cw & ~X87ControlBits) | X87Wanted);
    asm volatile("fldcw %0" : : "m"(ours) : "memory");
    if (units == TFloatUnits::All) {
        const std::uint32_t oursCsr = (csr & ~SseControlBits) | SseWanted;
        asm volatile("ldmxcsr %0" : : "m"(oursCsr) : "memory");
        // Tells Restore whether MXCSR must be given back.
        FSwitchedCsr = true;
    }
    FSwitched = true;
}

#endif
