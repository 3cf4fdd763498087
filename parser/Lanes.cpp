#include "parser/RunLoop.h"
#include "parser/TParserPipeline.h"

#include "platform/Conversions.h"
#include "platform/NumericEnvironment.h"

#include <cstdint>

using namespace Qparser::Internal;

namespace {

/// Whether the steps call a routine of the maths library with the operand
/// values they read: a sine, cosine, tangent or logarithm does, and a power
/// unless its exponent is a value (not X) that PowValue raises to itself, a
/// whole number from 1 to 8. Only the speed depends on it: both ways of
/// running a block's points give each point what a call of its own gives.
bool CallsRoutines(const TProgramCode& code, const long double* values)
{
    for (const TStep& step : code.Steps) {
        const auto op = static_cast<TOpcode>(step.Code / ShapeCount);
        const auto shape = static_cast<TShape>(step.Code % ShapeCount);
        if (op == TOpcode::Sin || op == TOpcode::Cos || op == TOpcode::Tan || op == TOpcode::Ln || op == TOpcode::Lg)
            return true;
        if (op != TOpcode::Pow)
            continue;
        if ((shape != TShape::ValueValue && shape != TShape::AccValue) || step.SecondIsX)
            return true;
        const long double exponent = values[step.Second];
        if (!(exponent >= 1 && exponent <= 8 && NearestIntegral(exponent) == exponent))
            return true;
    }
    return false;
}

} // namespace

std::size_t TParserPipeline::TryEvaluateEach(const long double* xs, std::size_t count, long double* values, bool* done)
{
    const TFloatControlGuard guard;
    InitLandDot();
    if (count == 0 || BeyondDoubleNearest(xs[0]))
        return 0;
    TParserUnit& unit = FUnit();
    done[0] = ExecuteAt(unit, xs[0], values[0]);
    if (!unit.Built || !FXRounded || !FCache.Ready) {
        std::size_t i = 1;
        for (; i < count && !BeyondDoubleNearest(xs[i]); ++i)
            done[i] = ExecuteAt(unit, xs[i], values[i]);
        return i;
    }
    if (unit.Program.XOperands.empty()) {
        // A program that does not read x gives every point the first one's
        // value and stop; only the last x is kept, as the calls one by one
        // would keep it.
        std::size_t end = 1;
        for (; end < count && !BeyondDoubleNearest(xs[end]); ++end) {
            done[end] = done[0];
            values[end] = values[0];
        }
        if (end > 1) {
            const long double last = xs[end - 1];
            if (!TryRoundToDecimalsHeld(last, FPrecision, FXValue))
                FXValue = RoundToDecimals(last, FPrecision);
            FXSource = last;
            FXTextPending = true;
            Changed(FXInputs);
        }
        return end;
    }
    // The first point has brought the operand cache up to date; while X is
    // kept as a value, the later points change only that value. Where the
    // program calls the maths library they run a lane apiece, a step across
    // all of them at a time (TManyLanes), and otherwise one after another
    // (a small whole power is computed inline, so it calls nothing).
    // Either way each point does what a call of its own would do, so the
    // values and stops are the same.
    constexpr std::size_t Lanes = TManyLanes::MaxLanes;
    const TProgramCode& code = FCache.Folds ? unit.Program.Folded : unit.Program.Plain;
    if (FStack.size() < code.StackDepth * Lanes)
        FStack.resize(code.StackDepth * Lanes);
    const TStop beyondPower = FOptions.GuardedPower ? TStop::NegativeRoot : TStop::Overflow;
    const bool inLanes = code.CallsLibrary && CallsRoutines(code, FCache.Values.data());
    long double rounded[Lanes];
    TStop stops[Lanes];
    // The points end before the first x beyond the double range, which
    // raises; the rounding finds it, as only such an x and the ones that
    // RoundToDecimals must take fail its common case.
    std::size_t end = 1;
    for (bool beyond = false; end < count && !beyond;) {
        // The x values are rounded first, so that the roundings overlap one
        // another instead of each lying on the path from a point's x to its
        // value.
        std::size_t lanes = 0;
        for (; lanes < Lanes && end + lanes < count; ++lanes) {
            const long double x = xs[end + lanes];
            if (TryRoundToDecimalsHeld(x, FPrecision, rounded[lanes]))
                continue;
            beyond = BeyondDoubleNearest(x);
            if (beyond)
                break;
            rounded[lanes] = RoundToDecimals(x, FPrecision);
        }
        if (lanes == 0)
            break;
        if (inLanes) {
            TManyLanes many(FCache.Values.data(), rounded, lanes, &values[end], FStack.data(), stops, beyondPower);
            if (RunCode(many, code))
                for (std::size_t l = 0; l < lanes; ++l)
                    if (stops[l] == TStop::Done)
                        stops[l] = Finished(values[end + l]);
        } else {
            // Without library calls there is nothing to gain from calls in a
            // row: the points run one after another, each with its
            // accumulator in a register.
            for (std::size_t l = 0; l < lanes; ++l)
                values[end + l] =
                    RunOneLaneAt(code, FCache.Values.data(), FCache.Whole.data(), &rounded[l], FStack.data(),
                             beyondPower, stops[l]);
        }
        for (std::size_t l = 0; l < lanes; ++l)
            done[end + l] = stops[l] == TStop::Done;
        // X as the last of the calls one by one leaves it.
        FXValue = rounded[lanes - 1];
        end += lanes;
    }
    // The first point's result, when it has one, is kept already.
    std::size_t kept = count;
    for (std::size_t i = end; i-- > 1;)
        if (done[i]) {
            kept = i;
            break;
        }
    // What the last of the calls one by one leaves: X and the result.
    FXSource = xs[end - 1];
    FXTextPending = true;
    Changed(FXInputs);
    if (kept != count)
        KeepResult(values[kept]);
    return end;
}
