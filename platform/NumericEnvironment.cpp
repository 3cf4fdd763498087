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

void TFloatControlGuard::Switch(std::uint16_t cw, std::uint32_t csr) noexcept
{
    FCallerCw = cw;
    FCallerCsr = csr;
    asm volatile("fnstsw %0" : "=m"(FCallerStatus));
    const std::uint16_t ours = static_cast<std::uint16_t>((cw & ~X87ControlBits) | X87Wanted);
    const std::uint32_t oursCsr = (csr & ~SseControlBits) | SseWanted;
    asm volatile("fldcw %0" : : "m"(ours) : "memory");
    asm volatile("ldmxcsr %0" : : "m"(oursCsr) : "memory");
    FSwitched = true;
}

void TFloatControlGuard::Restore() noexcept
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
    std::uint32_t csr;
    asm volatile("stmxcsr %0" : "=m"(csr));
    csr = (csr & ~SseControlBits) | (FCallerCsr & SseControlBits);
    asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
}

#endif
