#pragma once

// The evaluation program's run loop and the operand cache it runs on, inline
// in the files that run programs: the single evaluation (TParserPipeline.cpp)
// and the many lanes (Lanes.cpp).

#include "parser/TParserPipeline.h"

#include "platform/MathRoutines.h"
#include "platform/NumericEnvironment.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

// The parts of Execute, each inlined where it is used: they run on every
// evaluation, and a call apiece costs more than some whole programs.
[[gnu::always_inline]] inline bool TParserPipeline::PrepareRun(const TProgram& program)
{
    TOperandCache& cache = FCache;
    if (cache.Generation != program.Generation || cache.Convert != FConvertAllColonsAndDots ||
        cache.LandDotVersion != FLandDotVersion) {
        cache.Generation = program.Generation;
        cache.Convert = FConvertAllColonsAndDots;
        cache.LandDotVersion = FLandDotVersion;
        cache.Inputs = FInputs;
        cache.XInputs = FXInputs;
        cache.Values.assign(program.Operands.size(), 0);
        cache.Known.assign(program.Operands.size(), 0);
    } else {
        if (cache.Inputs != FInputs) {
            for (std::uint32_t i : program.VariableOperands)
                cache.Known[i] = 0;
            cache.Inputs = FInputs;
        }
        if (cache.XInputs != FXInputs) {
            for (std::uint32_t i : program.XOperands)
                cache.Known[i] = 0;
            cache.XInputs = FXInputs;
        }
    }
    if (FStack.size() < program.StackDepth)
        FStack.resize(program.StackDepth);
    // X set as a value stands for what its text converts to while the
    // decimal symbol is the one it was set with.
    return FXRounded && FXLandDot.Version == FLandDotVersion;
}

[[gnu::always_inline]] inline TParserPipeline::TStop TParserPipeline::Checked(long double r, long double& f, long double s)
{
    if (InvalidResult(r, f, s))
        return TStop::InvalidOp;
    if (OverflowedResult(r, f, s))
        return TStop::Overflow;
    f = r;
    return TStop::Done;
}

template <std::size_t Lanes>
[[gnu::always_inline]] inline void TParserPipeline::RunSteps(const TProgram& program, std::size_t count, const long double* x, long double* results,
                                                             TStop* stops, std::uint32_t& failed)
{
    TOperandCache& cache = FCache;
    // The top of the stack is kept apart from the slots below it: a single
    // lane's in a local, which is a register, where an extended value written
    // to memory and read back at once would cost a stall; many lanes' in
    // values, where they end. Slot d below the top of lane l lies at
    // below[d * count + l].
    long double* below = FStack.data();
    long double single = 0;
    long double* const top = Lanes == 1 ? &single : results;
    // Many lanes read each slot where its values lie: a push of X or of an
    // operand only points the slot at them (an operand's one value serves
    // every lane, stride 0), and a computed top is copied down only when a
    // push covers it. Extended loads and stores are dear, and most pushes
    // are never copied that way. A single lane always reads its register.
    const long double* topData = top;
    std::size_t topStride = 1;
    TSlotView* const views = FSlotViews.data();
    std::size_t depth = 0;
    std::size_t left = count;
    for (std::size_t l = 0; l < count; ++l)
        stops[l] = TStop::Done;
    // Runs step on each lane still going, with its top and, for a step of
    // two operands, the second operand at second (stride apart); the result
    // is the new top. A lane whose step returns a stop ends there. False
    // when no lane is left.
    const auto each = [&](const long double* second, std::size_t stride, auto step) {
        constexpr bool unary = std::is_invocable_v<decltype(step), long double&>;
        const auto apply = [&](long double& t, std::size_t l) {
            if constexpr (unary)
                return step(t);
            else
                return step(t, second[l * stride]);
        };
        // A single lane that stops ends the run, so a step finds it going.
        if constexpr (Lanes == 1) {
            const TStop stop = apply(top[0], 0);
            stops[0] = stop;
            return stop == TStop::Done;
        }
        for (std::size_t l = 0; l < count; ++l) {
            if (stops[l] != TStop::Done)
                continue;
            long double t = topData[l * topStride];
            const TStop stop = apply(t, l);
            top[l] = t;
            if (stop != TStop::Done) {
                stops[l] = stop;
                if (--left == 0)
                    return false;
            }
        }
        topData = top;
        topStride = 1;
        return true;
    };
    // The first step pushes onto an empty stack, with nothing to keep below
    // its value: an extended store saved on every run.
    const TProgram::TStep* const first = program.Steps.data();
    const auto push = [&](const TProgram::TStep& step, const long double* values, std::size_t stride) {
        if constexpr (Lanes == 1) {
            if (&step != first)
                *below++ = top[0];
            top[0] = values[0];
        } else {
            if (&step != first) {
                if (topData == top) {
                    long double* const slot = below + depth * count;
                    for (std::size_t l = 0; l < count; ++l)
                        slot[l] = top[l];
                    views[depth] = {slot, 1};
                } else {
                    views[depth] = {topData, topStride};
                }
                ++depth;
            }
            topData = values;
            topStride = stride;
        }
    };
    // The slot below the top, taken off the stack for a step of two operands.
    const auto pop = [&]() -> TSlotView {
        if constexpr (Lanes == 1)
            return {--below, 1};
        else
            return views[--depth];
    };
    for (const TProgram::TStep& step : program.Steps) {
        bool going = true;
        switch (step.Op) {
        case TProgram::OpX:
            if (x) {
                push(step, x, 1);
                continue;
            }
            [[fallthrough]];
        case TProgram::OpOperand: {
            const std::uint32_t i = step.Operand;
            if (!cache.Known[i]) {
                if (!ConvertOperand(program.Operands[i], cache.Values[i])) {
                    failed = i;
                    for (std::size_t l = 0; l < count; ++l)
                        if (stops[l] == TStop::Done)
                            stops[l] = TStop::Operand;
                    return;
                }
                cache.Known[i] = 1;
            }
            push(step, &cache.Values[i], 0);
            continue;
        }
        case TProgram::OpFunction:
            switch (step.Code) {
            case 's': case 'c': case 't': {
                const char code = step.Code;
                going = each(nullptr, 0, [code](long double& t) {
                    if (BeyondDoubleNearest(t))
                        return TStop::Overflow;
                    t = code == 's' ? Sine(static_cast<double>(t))
                      : code == 'c' ? Cosine(static_cast<double>(t))
                                    : Tangent(static_cast<double>(t));
                    return TStop::Done;
                });
                break;
            }
            case 'n': case 'g': {
                const bool common = step.Code == 'g';
                going = each(nullptr, 0, [common](long double& t) {
                    if (!(t > 0))
                        return TStop::LogDomain;
                    t = common ? LnExtended(t) / LnExtended(10.0L) : LnExtended(t);
                    return TStop::Done;
                });
                break;
            }
            case 'r':
                going = each(nullptr, 0, [](long double& t) {
                    t = AbsExtended(t);
                    return TStop::Done;
                });
                break;
            default:
                going = each(nullptr, 0, [](long double& t) {
                    t = 0;
                    return TStop::Done;
                });
                break;
            }
            if (!going)
                return;
            continue;
        default:
            break;
        }
        // The first operand was evaluated last, so it is the top; the checks
        // of the checked operations are stops, in their order.
        const TSlotView second = pop();
        switch (step.Op) {
        case TProgram::OpAdd:
            going = each(second.Data, second.Stride, [](long double& f, long double s) { return Checked(f + s, f, s); });
            break;
        case TProgram::OpSub:
            going = each(second.Data, second.Stride, [](long double& f, long double s) { return Checked(f - s, f, s); });
            break;
        case TProgram::OpMul:
            going = each(second.Data, second.Stride, [](long double& f, long double s) {
                // No multiplication when an operand is zero, so 0 times
                // infinity is 0.
                if (std::isnan(s))
                    return TStop::InvalidOp;
                if (s == 0) {
                    f = 0;
                    return TStop::Done;
                }
                if (std::isnan(f))
                    return TStop::InvalidOp;
                if (f == 0) {
                    f = 0;
                    return TStop::Done;
                }
                return Checked(f * s, f, s);
            });
            break;
        case TProgram::OpDiv:
            going = each(second.Data, second.Stride, [](long double& f, long double s) {
                if (std::isnan(s) || s == 0)
                    return TStop::DivisionByZero;
                return Checked(f / s, f, s);
            });
            break;
        case TProgram::OpMod:
            going = each(second.Data, second.Stride, [this](long double& f, long double s) {
                f = modl(f, s);
                return TStop::Done;
            });
            break;
        case TProgram::OpPow: {
            const TStop beyond = FOptions.GuardedPower ? TStop::NegativeRoot : TStop::Overflow;
            going = each(second.Data, second.Stride, [beyond](long double& f, long double s) {
                if (BeyondDouble(f) || BeyondDouble(s))
                    return beyond;
                f = Power(static_cast<double>(f), static_cast<double>(s));
                return TStop::Done;
            });
            break;
        }
        default:
            break;
        }
        if (!going)
            return;
    }
    // Formatting the result rounds it to double, which raises for values
    // beyond that range; the text itself is made when it is read.
    for (std::size_t l = 0; l < count; ++l) {
        if (stops[l] != TStop::Done)
            continue;
        if constexpr (Lanes == 1)
            results[0] = top[0];
        else if (topData != top)
            results[l] = topData[l * topStride];
        if (BeyondDoubleNearest(results[l]))
            stops[l] = TStop::Overflow;
    }
}

[[gnu::always_inline]] inline void TParserPipeline::KeepResult(long double result)
{
    FResult = result;
    TakeLandDot(FResultLandDot);
    FResultPrecision = FPrecision;
    FResultPending = true;
}
