#pragma once

#include "platform/QuorvaneExport.h"

// The numeric environment of the components: round to nearest with a 64-bit
// significand (the x87 default for long double), where an invalid operation, a
// division by zero and an overflow raise EInvalidOp, EZeroDivide and EOverflow,
// while underflow, subnormals and inexact results raise nothing.
//
// The conditions are detected by checking operands and results, never by
// trapping, so the exception masks and flags play no part in them.
//
// Precision and rounding do play a part, and those belong to the host program:
// a caller that set single precision or rounding toward zero would otherwise
// see 3 evaluate to 2.99999968. The entry points of the components (tree
// construction, evaluation, drawing, the text/number conversions) therefore
// hold a TFloatControlGuard while they compute; the routines below assume it.

#include <cmath>
#include <cstdint>
#include <limits>
#if !defined(__x86_64__)
#include <cfenv>
#endif

/// a + b; raises EInvalidOp for inf + -inf, EOverflow beyond the extended range.
QUORVANE_EXPORT long double CheckedAdd(long double a, long double b);
/// a - b; raises EInvalidOp for inf - inf, EOverflow beyond the extended range.
QUORVANE_EXPORT long double CheckedSub(long double a, long double b);
/// a * b; raises EInvalidOp for 0 * inf, EOverflow beyond the extended range.
QUORVANE_EXPORT long double CheckedMul(long double a, long double b);
/// a / b; raises EZeroDivide for x / 0, EInvalidOp for 0 / 0 and inf / inf,
/// EOverflow beyond the extended range.
QUORVANE_EXPORT long double CheckedDiv(long double a, long double b);

// The tests of the checked operations and of RoundToDouble, for the paths
// that report a failure by status instead of raising it.

/// Not-a-number out of numbers: where a checked operation raises EInvalidOp.
inline bool InvalidResult(long double r, long double a, long double b)
{
    return std::isnan(r) && !std::isnan(a) && !std::isnan(b);
}
/// Infinity out of finite values: where a checked operation raises EOverflow.
inline bool OverflowedResult(long double r, long double a, long double b)
{
    return std::isinf(r) && std::isfinite(a) && std::isfinite(b);
}
/// Whether the checked operation that gave r from a and b raises (a zero
/// divisor aside, which CheckedDiv tests first).
inline bool FaultedResult(long double r, long double a, long double b)
{
    return InvalidResult(r, a, b) || OverflowedResult(r, a, b);
}
/// A finite value beyond the double range: where RoundToDouble raises.
inline bool BeyondDouble(long double v) { return std::isinf(static_cast<double>(v)) && std::isfinite(v); }
/// BeyondDouble under a TFloatControlGuard (round to nearest), without the
/// trip through memory that the conversion to double takes: a value rounds
/// to infinity from halfway between the largest double and 2^1024 on, the
/// tie going to the even infinity.
inline bool BeyondDoubleNearest(long double v)
{
    // Most values are decided against the largest double, a constant that
    // loads in 64 bits instead of 80.
    const long double magnitude = std::fabs(v);
    if (magnitude <= static_cast<long double>(std::numeric_limits<double>::max()))
        return false;
    constexpr long double halfway = 0x1.fffffffffffff8p+1023L;
    return magnitude >= halfway && magnitude <= std::numeric_limits<long double>::max();
}

/// Raises EOverflow; out of line, so the inline checks stay small.
[[noreturn]] QUORVANE_EXPORT void RaiseOverflow();

/// Rounds to double precision (round to nearest); raises EOverflow when a
/// finite value lies beyond the double range.
inline double RoundToDouble(long double v)
{
    if (BeyondDouble(v))
        RaiseOverflow();
    return static_cast<double>(v);
}

/// v == 0 as the environment compares: raises EInvalidOp when v is not a number.
QUORVANE_EXPORT bool CompareEqualZero(long double v);

/// The integer nearest to v, an exact half going to the even one, for
/// |v| < 2^63 under a TFloatControlGuard (whose rounding it uses).
//
// A cast to an integer switches the x87 control word to truncation and back,
// which costs more than the arithmetic around it in the per-point paths; the
// store instruction rounds by the current mode instead.
inline std::int64_t NearestInt64(long double v)
{
#if defined(__x86_64__)
    std::int64_t n;
    asm("fistpll %0" : "=m"(n) : "t"(v) : "st");
    return n;
#else
    return std::llrint(v);
#endif
}

/// The integer nearest to v as a long double, an exact half going to the
/// even one, for |v| < 2^62 under a TFloatControlGuard: the sum with 1.5
/// times 2 to the significand's width less one (3 * 2^62 for 64 bits) has a
/// last significand bit worth 1, so the addition itself rounds v, and the
/// subtraction is exact. It stays in the FPU's registers.
inline long double NearestIntegral(long double v)
{
    constexpr long double shift = [] {
        long double power = 1.5L;
        for (int i = 1; i < std::numeric_limits<long double>::digits; ++i)
            power *= 2;
        return power;
    }();
    static_assert(std::numeric_limits<long double>::digits >= 64, "the range of v needs a 64-bit significand");
    const long double sum = v + shift;
    return sum - shift;
}

/// v truncated toward zero, for |v| < 2^63, in any rounding mode: the
/// rounded integer, moved one step toward zero where it lies beyond v.
inline std::int64_t TruncInt64(long double v)
{
    const std::int64_t n = NearestInt64(v);
    const long double nearest = static_cast<long double>(n);
    if (v >= 0 ? nearest > v : nearest < v)
        return v >= 0 ? n - 1 : n + 1;
    return n;
}

/// What a TFloatControlGuard takes care of: every unit, or the x87 alone
/// for code that runs no SSE floating-point instruction (reading MXCSR costs
/// several times what the x87 control word does on some machines).
enum class TFloatUnits { All, X87 };

#if defined(__x86_64__)

/// Sets this thread's floating-point control settings to those the components
/// compute in (round to nearest, 64-bit x87 significand, every exception
/// masked, no flush-to-zero or denormals-are-zero) for its lifetime, and gives
/// the caller's settings back when it ends, on the exception path too.
//
// Entry points nest (an evaluation converts texts, a drawing evaluates), and
// evaluation is meant to be fast, so the common case stays a read of the x87
// control word and of MXCSR and a compare: only a guard that found other
// settings switches, and only that one restores. The exception flags are left
// as the arithmetic leaves them, as any maths library does, except where the
// caller's own masks would turn one into a trap (see Restore). A guard of the
// x87 alone leaves MXCSR as it finds it.
class QUORVANE_EXPORT TFloatControlGuard {
public:
    explicit TFloatControlGuard(TFloatUnits units = TFloatUnits::All) noexcept
    {
        std::uint16_t cw;
        asm volatile("fnstcw %0" : "=m"(cw));
        std::uint32_t csr = SseWanted;
        if (units == TFloatUnits::All)
            asm volatile("stmxcsr %0" : "=m"(csr));
        if ((cw & X87ControlBits) != X87Wanted || (csr & SseControlBits) != SseWanted)
            Switch(cw, csr, units);
    }
    ~TFloatControlGuard()
    {
        if (FSwitched)
            Restore();
    }
    TFloatControlGuard(const TFloatControlGuard&) = delete;
    TFloatControlGuard& operator=(const TFloatControlGuard&) = delete;

private:
    // x87: exception masks (bits 0-5), precision control (8-9, 11 = 64-bit
    // significand), rounding control (10-11, 00 = nearest).
    static constexpr std::uint16_t X87ControlBits = 0x0F3F;
    static constexpr std::uint16_t X87Wanted = 0x033F;
    // MXCSR: denormals-are-zero (6), exception masks (7-12), rounding (13-14,
    // 00 = nearest), flush-to-zero (15); bits 0-5 are the flags.
    static constexpr std::uint32_t SseControlBits = 0xFFC0;
    static constexpr std::uint32_t SseWanted = 0x1F80;

    void Switch(std::uint16_t cw, std::uint32_t csr, TFloatUnits units) noexcept;
    // Inline, and nothing but machine instructions: a call would empty the
    // x87's registers, so the caller's result would have to wait in memory
    // while the destructor runs.
    [[gnu::always_inline]] void Restore() noexcept
    {
        // An x87 flag raised here under our masks that the caller's masks leave
        // open would trap at the caller's next x87 instruction, so such flags are
        // cleared (and the summary bits set to what is left); that takes the full
        // x87 environment, which only a caller with open masks pays for. MXCSR
        // needs no such care: a flag there never traps later.
        constexpr std::uint16_t flags = 0x003F;
        constexpr std::uint16_t summary = 0x8080; // busy and error summary
        std::uint16_t sw;
        asm volatile("fnstsw %0" : "=m"(sw));
        const std::uint16_t raised = static_cast<std::uint16_t>(sw & ~FCallerStatus & ~FCallerCw & flags);
        if (raised == 0) {
            asm volatile("fldcw %0" : : "m"(FCallerCw) : "memory");
        } else {
            struct {
                std::uint32_t Control, Status, Tag, Ip, IpSelector, DataOffset, DataSelector;
            } env;
            asm volatile("fnstenv %0" : "=m"(env));
            std::uint16_t status = static_cast<std::uint16_t>(env.Status & ~raised);
            if (status & ~FCallerCw & flags)
                status |= summary;
            else
                status &= static_cast<std::uint16_t>(~summary);
            env.Status = (env.Status & 0xFFFF0000u) | status;
            env.Control = (env.Control & 0xFFFF0000u) | FCallerCw;
            asm volatile("fldenv %0" : : "m"(env) : "memory");
        }
        if (!FSwitchedCsr)
            return;
        std::uint32_t csr;
        asm volatile("stmxcsr %0" : "=m"(csr));
        csr = (csr & ~SseControlBits) | (FCallerCsr & SseControlBits);
        asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
    }

    std::uint32_t FCallerCsr = 0;
    std::uint16_t FCallerCw = 0;
    std::uint16_t FCallerStatus = 0;
    bool FSwitched = false;
    bool FSwitchedCsr = false;
};

#else

/// Sets round to nearest for its lifetime and gives the caller's rounding
/// mode back when it ends.
//
// Other architectures have no precision control, and their traps are off
// unless a program asks for them through non-standard calls, so the rounding
// mode is the one setting that can change a result; flush-to-zero modes are
// not touched there.
class QUORVANE_EXPORT TFloatControlGuard {
public:
    explicit TFloatControlGuard(TFloatUnits = TFloatUnits::All) noexcept : FCallerRounding(std::fegetround())
    {
        if (FCallerRounding != FE_TONEAREST)
            std::fesetround(FE_TONEAREST);
    }
    ~TFloatControlGuard()
    {
        if (FCallerRounding != FE_TONEAREST)
            std::fesetround(FCallerRounding);
    }
    TFloatControlGuard(const TFloatControlGuard&) = delete;
    TFloatControlGuard& operator=(const TFloatControlGuard&) = delete;

private:
    int FCallerRounding;
};

#endif
