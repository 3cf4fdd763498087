#include "parser/RunLoop.h"
#include "parser/TParserPipeline.h"

#include "platform/Conversions.h"
#include "platform/NumericEnvironment.h"

#include <cstddef>

using namespace Qparser::Internal;

std::size_t TParserPipeline::TryEvaluateEach(const long double* xs, std::size_t count, long double* values, bool* done)
{
    const TFloatControlGuard guard;
    InitLandDot();
    if (count == 0 || BeyondDoubleNearest(xs[0]))
        return 0;
    TParserUnit& unit = Unit();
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
    // kept as a value, the later points change only that value and run one
    // after another, each as a call of its own would, so the values and
    // stops are the same.
    constexpr std::size_t Block = 64;
    const TProgramCode& code = FCache.Folds ? unit.Program.Folded : unit.Program.Plain;
    const TStop beyondPower = FOptions.GuardedPower ? TStop::NegativeRoot : TStop::Overflow;
    long double rounded[Block];
    TStop stops[Block];
    // The points end before the first x beyond the double range, which
    // raises; the rounding finds it, as only such an x and the ones that
    // RoundToDecimals must take fail its common case.
    std::size_t end = 1;
    for (bool beyond = false; end < count && !beyond;) {
        // The x values are rounded first, so that the roundings overlap one
        // another instead of each lying on the path from a point's x to its
        // value.
        std::size_t points = 0;
        for (; points < Block && end + points < count; ++points) {
            const long double x = xs[end + points];
            if (TryRoundToDecimalsHeld(x, FPrecision, rounded[points]))
                continue;
            beyond = BeyondDoubleNearest(x);
            if (beyond)
                break;
            rounded[points] = RoundToDecimals(x, FPrecision);
        }
        if (points == 0)
            break;
        // Each point reads x from the block's array rather than from a slot
        // written just before its run, whose read would wait for the write.
        for (std::size_t l = 0; l < points; ++l)
            values[end + l] = RunPointAt(code, FCache.Values.data(), FCache.Whole.data(), &rounded[l],
                                         FStack.data(), beyondPower, stops[l]);
        for (std::size_t l = 0; l < points; ++l)
            done[end + l] = stops[l] == TStop::Done;
        // X as the last of the calls one by one leaves it.
        FXValue = rounded[points - 1];
        end += points;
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
