#pragma once

// The run loop of the evaluation program, written once for one point (the
// single evaluation) and for many points at once (the lanes of a drawing's
// block). It dispatches each step on one number; the lanes decide only
// where the operands of a step lie and which points a step runs for.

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

/// Runs the steps of code on lanes (TOneLane or TManyLanes); false when a
/// step stopped every lane.
template <typename TLanes>
[[gnu::always_inline]] inline bool RunCode(TLanes& lanes, const TProgramCode& code)
{
    for (const TStep& step : code.Steps) {
        bool going = true;
        switch (step.Code) {
#define QUORVANE_STEP(op, shape)                                                                                   \
    case Dispatch(TOpcode::op, TShape::shape): going = lanes.template Run<TOpcode::op, TShape::shape>(step); break;
            QUORVANE_STEPS(QUORVANE_STEP)
#undef QUORVANE_STEP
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
class TOneLane {
public:
    TOneLane(const long double* values, const std::uint8_t* whole, long double* stack, TStop beyond,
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
            if constexpr (Op == TOpcode::Pow && (Shape == TShape::ValueValue || Shape == TShape::AccValue)) {
                // An exponent that is a value and a whole number from 1 to 8
                // passes PowStop's test (so only the base's is left) and
                // makes PowValue square and multiply, as whole[slot] says.
                if (const unsigned n = step.SecondIsX ? 0 : FWhole[step.Second]) {
                    if (BeyondDoubleNearest(f)) {
                        Stop = FBeyond;
                        return false;
                    }
                    Acc = PowValueWhole(f, s, n);
                    return true;
                }
            }
            if constexpr (Calls(Op)) {
                // The routine's value comes back in a register; nothing else
                // of the loop is in one across the call.
                Stop = CallStop<Op>(f, s, FBeyond);
                if (Stop != TStop::Done)
                    return false;
                Acc = CallValue<Op>(f, s);
                return true;
            } else {
                Stop = Operate<Op>(Acc, f, s, FBeyond);
                return Stop == TStop::Done;
            }
        }
    }

    long double Acc = 0;
    TStop Stop = TStop::Done;

private:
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

/// Up to MaxLanes points at once, each step across all points still going
/// before the next step: a function's calls then come in a row, which is
/// where libm's routines run fastest. Each lane's accumulator is a block of
/// count values: block 0 is the results, block d the stack below; a push
/// only moves on to the next block, so no value is ever copied. X operands
/// read the lane's x.
class TManyLanes {
public:
    static constexpr std::size_t MaxLanes = 64;

    /// stack must hold code.StackDepth * count values; results and stops
    /// hold count entries and must not overlap xs.
    TManyLanes(const long double* values, const long double* xs, std::size_t count, long double* results,
               long double* stack, TStop* stops, TStop beyond)
        : FValues(values), FXs(xs), FCount(count), FLeft(count), FResults(results), FStack(stack), FAcc(results),
          FStops(stops), FBeyond(beyond)
    {
        for (std::size_t l = 0; l < count; ++l)
            stops[l] = TStop::Done;
    }

    template <TOpcode Op, TShape Shape>
    [[gnu::always_inline]] bool Run(const TStep& step)
    {
        if constexpr (Op == TOpcode::Push) {
            FAcc = Block(++FDepth);
            return true;
        } else {
            // Where the operands of lane l lie: Data[l * Stride].
            struct TView {
                const long double* Data;
                std::size_t Stride;
            };
            const auto value = [&](std::uint32_t slot, bool isX) {
                return isX ? TView{FXs, 1} : TView{FValues + slot, 0};
            };
            TView f{FAcc, 1}, s{FAcc, 1};
            long double* target = FAcc;
            if constexpr (Shape == TShape::ValueValue || Shape == TShape::ValueAcc || Shape == TShape::Value)
                f = value(step.First, step.FirstIsX);
            if constexpr (Shape == TShape::ValueValue || Shape == TShape::AccValue)
                s = value(step.Second, step.SecondIsX);
            if constexpr (Shape == TShape::AccPop) {
                // The result replaces the pushed value, one block down.
                target = Block(--FDepth);
                s = TView{target, 1};
            }
            for (std::size_t l = 0; l < FCount; ++l) {
                if (FStops[l] != TStop::Done)
                    continue;
                long double r = 0;
                const TStop stop = Operate<Op>(r, f.Data[l * f.Stride], s.Data[l * s.Stride], FBeyond);
                if (stop == TStop::Done) {
                    target[l] = r;
                } else {
                    FStops[l] = stop;
                    if (--FLeft == 0)
                        return false;
                }
            }
            FAcc = target;
            return true;
        }
    }

private:
    long double* Block(std::size_t depth) { return depth == 0 ? FResults : FStack + (depth - 1) * FCount; }

    const long double* FValues;
    const long double* FXs;
    std::size_t FCount;
    std::size_t FLeft;
    long double* FResults;
    long double* FStack;
    long double* FAcc;
    std::size_t FDepth = 0;
    TStop* FStops;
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
[[gnu::noinline]] inline long double RunOneLane(const TProgramCode& code, const long double* values,
                                                const std::uint8_t* whole, long double* stack, TStop beyond,
                                                TStop& stop)
{
    TOneLane<false> lane(values, whole, stack, beyond);
    if (!RunCode(lane, code)) {
        stop = lane.Stop;
        return 0;
    }
    stop = Finished(lane.Acc);
    return lane.Acc;
}

/// RunOneLane where the X operands read *x instead of their slots.
[[gnu::noinline]] inline long double RunOneLaneAt(const TProgramCode& code, const long double* values,
                                                  const std::uint8_t* whole, const long double* x,
                                                  long double* stack, TStop beyond, TStop& stop)
{
    TOneLane<true> lane(values, whole, stack, beyond, x);
    if (!RunCode(lane, code)) {
        stop = lane.Stop;
        return 0;
    }
    stop = Finished(lane.Acc);
    return lane.Acc;
}

} // namespace Qparser::Internal
