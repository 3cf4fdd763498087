#pragma once

// The run loop of the evaluation program: the steps of one point, each
// dispatched on one number, with the accumulator in a register.

#include "parser/ErrorMessages.h"
#include "parser/TProgram.h"

#include "platform/NumericEnvironment.h"

#include <cstddef>
#include <cstdint>

namespace Qparser::Internal {

// Every opcode with the shapes it takes.
#define QUORVANE_BINARY_STEPS(STEP, op) STEP(op, ValueValue) STEP(op, AccValue) STEP(op, ValueAcc) STEP(op, AccPop)
#define QUORVANE_UNARY_STEPS(STEP, op) STEP(op, Value) STEP(op, Acc)
#define QUORVANE_STEPS(STEP)                                                                                       \
    QUORVANE_BINARY_STEPS(STEP, Add) QUORVANE_BINARY_STEPS(STEP, Sub) QUORVANE_BINARY_STEPS(STEP, Mul)             \
    QUORVANE_BINARY_STEPS(STEP, Div) QUORVANE_BINARY_STEPS(STEP, Mod) QUORVANE_BINARY_STEPS(STEP, Pow)             \
    QUORVANE_UNARY_STEPS(STEP, Sin) QUORVANE_UNARY_STEPS(STEP, Cos) QUORVANE_UNARY_STEPS(STEP, Tan)                \
    QUORVANE_UNARY_STEPS(STEP, Ln) QUORVANE_UNARY_STEPS(STEP, Lg) QUORVANE_UNARY_STEPS(STEP, Abs)                  \
    QUORVANE_UNARY_STEPS(STEP, Zero) STEP(Load, Value) STEP(Push, Acc)
// Every pair of a fused step, outer and inner.
#define QUORVANE_FUSED_WITH(STEP, outer)                                                                           \
    STEP(outer, Add) STEP(outer, Sub) STEP(outer, Mul) STEP(outer, Div) STEP(outer, Mod) STEP(outer, Pow)
#define QUORVANE_FUSED_STEPS(STEP)                                                                                 \
    QUORVANE_FUSED_WITH(STEP, Add) QUORVANE_FUSED_WITH(STEP, Sub) QUORVANE_FUSED_WITH(STEP, Mul)                   \
    QUORVANE_FUSED_WITH(STEP, Div) QUORVANE_FUSED_WITH(STEP, Mod) QUORVANE_FUSED_WITH(STEP, Pow)

/// Runs the steps of code for one point (a TPointRun); false when a step
/// stopped.
template <typename TRun>
[[gnu::always_inline]] inline bool RunCode(TRun& run, const TProgramCode& code)
{
    for (const TStep& step : code.Steps) {
        bool going = true;
        switch (step.Code) {
#define QUORVANE_STEP(op, shape)                                                                                   \
    case Dispatch(TOpcode::op, TShape::shape): going = run.template Run<TOpcode::op, TShape::shape>(step); break;
            QUORVANE_STEPS(QUORVANE_STEP)
#undef QUORVANE_STEP
#define QUORVANE_FUSED(outer, inner)                                                                               \
    case DispatchFused(TOpcode::outer, TOpcode::inner):                                                            \
        going = run.template RunFused<TOpcode::outer, TOpcode::inner>(step);                                       \
        break;
            QUORVANE_FUSED_STEPS(QUORVANE_FUSED)
#undef QUORVANE_FUSED
        default: break;
        }
        if (!going)
            return false;
    }
    return true;
}

/// One point. The accumulator stays in a register: an extended value
/// written to memory and read back at once would cost a stall on every step.
/// X operands read their slots, which hold the point's x, or where XApart
/// the point's x at a place of its own: a block's points write no slot, so
/// that no read waits for the write just before it.
template <bool XApart>
class TPointRun {
public:
    TPointRun(const long double* values, const std::uint8_t* whole, long double* stack, TStop beyond,
              const long double* x = nullptr)
        : FValues(values), FWhole(whole), FX(x), FTop(stack), FBeyond(beyond)
    {
    }

    template <TOpcode Op, TShape Shape>
    [[gnu::always_inline]] bool Run(const TStep& step)
    {
        if constexpr (Op == TOpcode::Push) {
            *FTop++ = Acc;
            return true;
        } else {
            long double f, s = 0;
            if constexpr (Shape == TShape::ValueValue) {
                f = Value(step.First, step.FirstIsX);
                s = Value(step.Second, step.SecondIsX);
            } else if constexpr (Shape == TShape::AccValue) {
                f = Acc;
                s = Value(step.Second, step.SecondIsX);
            } else if constexpr (Shape == TShape::ValueAcc) {
                f = Value(step.First, step.FirstIsX);
                s = Acc;
            } else if constexpr (Shape == TShape::AccPop) {
                f = Acc;
                s = *--FTop;
            } else if constexpr (Shape == TShape::Value) {
                f = Value(step.First, step.FirstIsX);
            } else {
                f = Acc;
            }
            return Apply<Op, Shape == TShape::ValueValue || Shape == TShape::AccValue>(Acc, f, s, step);
        }
    }

    /// A fused step: the inner step of the two values, then the outer one of
    /// the inner one's result and the accumulator.
    template <TOpcode Outer, TOpcode Inner>
    [[gnu::always_inline]] bool RunFused(const TStep& step)
    {
        long double inner;
        if (!Apply<Inner, true>(inner, Value(step.First, step.FirstIsX), Value(step.Second, step.SecondIsX), step))
            return false;
        return Apply<Outer, false>(Acc, inner, Acc, step);
    }

    long double Acc = 0;
    TStop Stop = TStop::Done;

private:
    /// Op of f and s into r: false, with Stop set, where it stops. Where
    /// ValueExponent, s is the value of the slot step.Second.
    template <TOpcode Op, bool ValueExponent>
    [[gnu::always_inline]] bool Apply(long double& r, long double f, long double s, const TStep& step)
    {
        if constexpr (Op == TOpcode::Pow && ValueExponent) {
            // An exponent that is a value and a whole number from 1 to 8
            // passes PowStop's test (so only the base's is left) and
            // makes PowValue square and multiply, as whole[slot] says.
            if (const unsigned n = step.SecondIsX ? 0 : FWhole[step.Second]) {
                // The common base first, which is not beyond the double
                // range either: PowValueWhole's products.
                if (long double x; InWholePowerRange(f, x)) {
                    r = WholePower(x, n);
                    return true;
                }
                if (BeyondDoubleNearest(f)) {
                    Stop = FBeyond;
                    return false;
                }
                r = PowValueWhole(f, s, n);
                return true;
            }
        }
        if constexpr (Calls(Op)) {
            // The routine's value comes back in a register; nothing else
            // of the loop is in one across the call.
            Stop = CallStop<Op>(f, s, FBeyond);
            if (Stop != TStop::Done)
                return false;
            r = CallValue<Op>(f, s);
            return true;
        } else {
            Stop = Operate<Op>(r, f, s, FBeyond);
            return Stop == TStop::Done;
        }
    }

    [[gnu::always_inline]] long double Value(std::uint32_t slot, bool isX) const
    {
        if constexpr (XApart)
            return isX ? *FX : FValues[slot];
        else
            return FValues[slot];
    }

    const long double* FValues;
    const std::uint8_t* FWhole;
    const long double* FX;
    long double* FTop;
    TStop FBeyond;
};

/// The check that ends every run: formatting the result rounds it to
/// double, which raises for values beyond that range, so such a value
/// stops the run (the text itself is made when it is read).
[[gnu::always_inline]] inline TStop Finished(long double value)
{
    return BeyondDoubleNearest(value) ? TStop::Overflow : TStop::Done;
}

/// The steps of one point, in a function of their own: within a larger one
/// the compiler keeps the accumulator in memory rather than in a register.
/// The value comes back in a register as well; it counts where stop is Done.
/// whole holds InlineExponent of the values that are a power's exponent.
[[gnu::noinline]] inline long double RunPoint(const TProgramCode& code, const long double* values,
                                              const std::uint8_t* whole, long double* stack, TStop beyond,
                                              TStop& stop)
{
    TPointRun<false> run(values, whole, stack, beyond);
    if (!RunCode(run, code)) {
        stop = run.Stop;
        return 0;
    }
    stop = Finished(run.Acc);
    return run.Acc;
}

/// RunPoint where the X operands read *x instead of their slots.
[[gnu::noinline]] inline long double RunPointAt(const TProgramCode& code, const long double* values,
                                                const std::uint8_t* whole, const long double* x, long double* stack,
                                                TStop beyond, TStop& stop)
{
    TPointRun<true> run(values, whole, stack, beyond, x);
    if (!RunCode(run, code)) {
        stop = run.Stop;
        return 0;
    }
    stop = Finished(run.Acc);
    return run.Acc;
}

} // namespace Qparser::Internal
