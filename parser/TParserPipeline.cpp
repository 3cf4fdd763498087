#include "parser/TParserPipeline.h"

#include "parser/TTreeBuilder.h"

#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/MathRoutines.h"
#include "platform/NumericEnvironment.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Operator codes as Eval tests them, in its order; 0 for a leaf.
char OperatorOf(const std::string& text)
{
    if (text.size() != 1)
        return 0;
    switch (text[0]) {
    case '+': case '*': case '-': case '/': case 'm': case '^': case '#':
        return text[0];
    default:
        return 0;
    }
}

[[noreturn]] void SyntaxError() { throw Exception("Syntax Error"); }

// Visits a tree in the order of its evaluation, with an explicit stack so
// that no depth exhausts the machine's stack: operands as they are reached,
// an operator once its operands are done, Second before First (the error of
// the second operand is the one that wins) and First not at all under "#",
// whose First is the function code.
template <typename TOnOperand, typename TOnOperator>
void WalkInEvaluationOrder(const Tree* root, TOnOperand onOperand, TOnOperator onOperator)
{
    struct Frame {
        const Tree* Node;
        int Stage;
    };
    std::vector<Frame> frames{{root, 0}};
    while (!frames.empty()) {
        Frame& frame = frames.back();
        const Tree* n = frame.Node;
        if (!n)
            SyntaxError();
        const char op = OperatorOf(n->Text);
        if (op == 0) {
            frames.pop_back();
            onOperand(*n);
            continue;
        }
        if (!n->First || !n->Second)
            SyntaxError();
        if (frame.Stage == 0) {
            frame.Stage = op == '#' ? 2 : 1;
            frames.push_back({n->Second, 0});
            continue;
        }
        if (frame.Stage == 1) {
            frame.Stage = 2;
            frames.push_back({n->First, 0});
            continue;
        }
        frames.pop_back();
        onOperator(*n, op);
    }
}

} // namespace

TParserPipeline::TParserPipeline(TSharedRoot root, TPipelineOptions options) : FRoot(root), FOptions(options) {}

void TParserPipeline::InitLandDot()
{
    // Assigned only when it changes: this runs on every evaluation.
    if (!FOverwriteDecimalSymbol.empty()) {
        if (FLandDot != FOverwriteDecimalSymbol) {
            FLandDot = FOverwriteDecimalSymbol;
            ++FLandDotVersion;
        }
    } else if (const char separator = DecimalSeparator(); FLandDot.size() != 1 || FLandDot[0] != separator) {
        FLandDot.assign(1, separator);
        ++FLandDotVersion;
    }
}

bool TParserPipeline::CreateTree()
{
    const TFloatControlGuard guard;
    InitLandDot();
    // The text as set is kept for SyntaxErrorExplanation; where Expression
    // takes the normalised text, the set one moves there instead of a copy.
    if (FOptions.SeparateWorkText)
        FLastInput.Text = FExpression;
    else
        FLastInput.Text = std::move(FExpression);
    FLastInput.LandDot = FLandDot;
    FLastInput.Convert = FConvertAllColonsAndDots;
    std::string& text = FOptions.SeparateWorkText ? FWorkText : FExpression;
    text = EntferneLeerzeichen(FLastInput.Text);
    // Checked before the coding step too, which can lengthen the text many
    // times over (each "." may become a long decimal symbol).
    bool built = text.size() <= MaxExpressionLength;
    if (built) {
        text = EntferneKlammern(text);
        text = WandleSinCosTanUm(text);
        built = text.size() <= MaxExpressionLength;
    }

    Tree root;
    if (built)
        built = BuildTree(&root, text);

    // The previous tree is no longer reachable once the root is replaced.
    ReleaseSubtrees(FRoot.Root);
    FRoot.Root = root;
    FRoot.Built = built;
    FLastInput.Rejected = !built;
    Compile();
    return built;
}

void TParserPipeline::Compile()
{
    TProgram& program = FRoot.Program;
    program.Steps.clear();
    program.Operands.clear();
    program.VariableOperands.clear();
    program.XOperands.clear();
    program.StackDepth = 0;
    ++program.Generation;
    if (!FRoot.Built)
        return;

    // A handful of operands is searched along the list, which costs less
    // than hashing; past that an index of the texts takes over.
    constexpr std::size_t ListedOperands = 16;
    std::unordered_map<std::string, std::uint32_t> operandIndex;
    const auto operandOf = [&](const std::string& text) -> std::pair<std::uint32_t, bool> {
        const std::size_t count = program.Operands.size();
        if (count <= ListedOperands) {
            for (std::size_t i = 0; i < count; ++i)
                if (program.Operands[i] == text)
                    return {static_cast<std::uint32_t>(i), false};
        } else {
            if (operandIndex.empty())
                for (std::size_t i = 0; i < count; ++i)
                    operandIndex.emplace(program.Operands[i], static_cast<std::uint32_t>(i));
            if (const auto at = operandIndex.find(text); at != operandIndex.end())
                return {at->second, false};
            operandIndex.emplace(text, static_cast<std::uint32_t>(count));
        }
        program.Operands.push_back(text);
        return {static_cast<std::uint32_t>(count), true};
    };
    std::size_t depth = 0;
    const auto onOperand = [&](const Tree& n) {
        const auto [index, added] = operandOf(n.Text);
        const bool x = SameTextAscii(n.Text, "x");
        if (added) {
            static const char* const variables[] = {"x", "a", "b", "c", "d"};
            for (const char* name : variables)
                if (SameTextAscii(n.Text, name))
                    program.VariableOperands.push_back(index);
            if (x)
                program.XOperands.push_back(index);
        }
        program.Steps.push_back({x ? TProgram::OpX : TProgram::OpOperand, 0, index});
        program.StackDepth = std::max(program.StackDepth, ++depth);
    };
    const auto onOperator = [&](const Tree& n, char op) {
        if (op == '#') {
            const std::string& code = n.First->Text;
            program.Steps.push_back({TProgram::OpFunction, code.size() == 1 ? code[0] : '\0', 0});
            return;
        }
        static const std::pair<char, TProgram::TOp> ops[] = {
            {'+', TProgram::OpAdd}, {'-', TProgram::OpSub}, {'*', TProgram::OpMul}, {'/', TProgram::OpDiv},
            {'m', TProgram::OpMod}, {'^', TProgram::OpPow},
        };
        for (const auto& [c, code] : ops)
            if (c == op)
                program.Steps.push_back({code, 0, 0});
        --depth;
    };
    WalkInEvaluationOrder(&FRoot.Root, onOperand, onOperator);
}

long double TParserPipeline::Evaluate()
{
    const TFloatControlGuard guard;
    long double value = 0;
    std::uint32_t operand = 0;
    const TStop stop = Run(value, operand);
    if (stop != TStop::Done)
        Raise(stop, operand);
    return value;
}

bool TParserPipeline::TryEvaluate(long double& value)
{
    const TFloatControlGuard guard;
    std::uint32_t operand = 0;
    return Run(value, operand) == TStop::Done;
}

bool TParserPipeline::TryEvaluateAt(long double x, long double& value)
{
    const TFloatControlGuard guard;
    InitLandDot();
    return ExecuteAt(x, value);
}

bool TParserPipeline::ExecuteAt(long double x, long double& value)
{
    StoreX(x);
    std::uint32_t operand = 0;
    return FRoot.Built && Execute(value, operand) == TStop::Done;
}

void TParserPipeline::Raise(TStop stop, std::uint32_t operand)
{
    switch (stop) {
    case TStop::Syntax: SyntaxError();
    case TStop::DivisionByZero: throw Exception("Division durch 0");
    case TStop::LogDomain: throw Exception("Log von X mit X <= 0");
    case TStop::NegativeRoot: throw Exception("Kein negativer Ausdruck unter Wurzel erlaubt.");
    case TStop::InvalidOp: throw EInvalidOp();
    case TStop::ZeroDivide: throw EZeroDivide();
    case TStop::Overflow: throw EOverflow();
    case TStop::Operand:
        // The conversion raises its own exception again.
        StrToLongDouble(FRoot.Program.Operands[operand]);
        break;
    case TStop::Done: break;
    }
    throw Exception("Syntax Error");
}

TParserPipeline::TStop TParserPipeline::Run(long double& result, std::uint32_t& failed)
{
    if (!FRoot.Built)
        return TStop::Syntax;
    InitLandDot();
    return Execute(result, failed);
}

// The parts of Execute, each inlined where it is used: they run on every
// evaluation, and a call apiece costs more than some whole programs.
[[gnu::always_inline]] inline bool TParserPipeline::PrepareRun()
{
    const TProgram& program = FRoot.Program;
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
[[gnu::always_inline]] inline void TParserPipeline::RunSteps(std::size_t count, const long double* x, long double* results,
                                                             TStop* stops, std::uint32_t& failed)
{
    const TProgram& program = FRoot.Program;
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

TParserPipeline::TStop TParserPipeline::Execute(long double& result, std::uint32_t& failed)
{
    TStop stop = TStop::Done;
    RunSteps<1>(1, PrepareRun() ? &FXValue : nullptr, &result, &stop, failed);
    if (stop == TStop::Done)
        KeepResult(result);
    return stop;
}

std::size_t TParserPipeline::TryEvaluateEach(const long double* xs, std::size_t count, long double* values, bool* done)
{
    const TFloatControlGuard guard;
    InitLandDot();
    if (count == 0 || BeyondDoubleNearest(xs[0]))
        return 0;
    done[0] = ExecuteAt(xs[0], values[0]);
    if (!FRoot.Built || !FXRounded) {
        std::size_t i = 1;
        for (; i < count && !BeyondDoubleNearest(xs[i]); ++i)
            done[i] = ExecuteAt(xs[i], values[i]);
        return i;
    }
    // The first point has brought the operand cache up to date; while X is
    // kept as a value, the later points change only that value. They run a
    // lane apiece, a step across all of them at a time: each step's function
    // is then called for the points in a row, which is where libm's routines
    // run fastest. Each lane does what a call of its own would do, so the
    // values and stops are the same.
    constexpr std::size_t Lanes = 64;
    const std::size_t depth = FRoot.Program.StackDepth;
    if (FStack.size() < depth * Lanes)
        FStack.resize(depth * Lanes);
    if (FSlotViews.size() < depth)
        FSlotViews.resize(depth);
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
        std::uint32_t operand = 0;
        RunSteps<Lanes>(lanes, rounded, &values[end], stops, operand);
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
    ++FXInputs;
    if (kept != count)
        KeepResult(values[kept]);
    return end;
}

void TParserPipeline::TakeLandDot(TLandDotCopy& copy) const
{
    if (copy.Version != FLandDotVersion) {
        copy.Text = FLandDot;
        copy.Version = FLandDotVersion;
    }
}

void TParserPipeline::SetXValue(long double x)
{
    const TFloatControlGuard guard;
    InitLandDot();
    StoreX(x);
}

void TParserPipeline::StoreX(long double x)
{
    // The text keeps its value through the conversion when the decimal
    // symbol is one character that no number text holds otherwise.
    const bool plain = FLandDot.size() == 1 && (FLandDot[0] == '.' || FLandDot[0] == ',');
    if (!plain) {
        SetX(LongDoubleToStr(x));
        return;
    }
    FXValue = RoundToDecimals(x, FPrecision);
    FXSource = x;
    TakeLandDot(FXLandDot);
    FXPrecision = FPrecision;
    FXRounded = true;
    FXTextPending = true;
    ++FXInputs;
}

const std::string& TParserPipeline::X() const
{
    if (FXTextPending) {
        FXTextPending = false;
        FormatResultInto(FX, FXSource, FXLandDot.Text, FXPrecision);
    }
    return FX;
}

const std::string& TParserPipeline::ErgebnisString() const
{
    if (FResultPending) {
        FResultPending = false;
        const bool same = FFormattedPrecision == FResultPrecision && FFormattedValue == FResult &&
                          std::signbit(FFormattedValue) == std::signbit(FResult) &&
                          FFormattedLandDotVersion == FResultLandDot.Version;
        if (!same) {
            FormatResultInto(FErgebnisString, FResult, FResultLandDot.Text, FResultPrecision);
            FFormattedValue = FResult;
            FFormattedLandDotVersion = FResultLandDot.Version;
            FFormattedPrecision = FResultPrecision;
        }
    }
    return FErgebnisString;
}

std::string TParserPipeline::EntferneLeerzeichen(std::string text) const
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

std::string TParserPipeline::WandleSinCosTanUm(std::string text) const
{
    struct Code {
        const char* Name;
        const char* Written;
    };
    static const Code codes[] = {{"sin", "s#"}, {"cos", "c#"}, {"tan", "t#"}, {"ln", "n#"},
                                 {"lg", "g#"},  {"abs", "r#"}, {"mod", "m"}};
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    // The next three characters lowered as AnsiLowerCase lowers them,
    // compared in place: no text is made per character.
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t left = text.size() - i;
        const char next[3] = {LowerAscii(text[i]), left > 1 ? LowerAscii(text[i + 1]) : '\0',
                              left > 2 ? LowerAscii(text[i + 2]) : '\0'};
        bool coded = false;
        for (const Code& code : codes) {
            const std::size_t length = code.Name[2] == '\0' ? 2 : 3;
            if (left >= length && next[0] == code.Name[0] && next[1] == code.Name[1] &&
                (length == 2 || next[2] == code.Name[2])) {
                out += code.Written;
                i += length;
                coded = true;
                break;
            }
        }
        if (coded)
            continue;
        const char c = text[i];
        if ((c == '.' || c == ',') && FConvertAllColonsAndDots)
            out += FLandDot;
        else
            out += c;
        ++i;
    }
    return out;
}

std::string TParserPipeline::EntferneKlammern(const std::string& text) const
{
    if (text.empty() || text.front() != '(' || text.back() != ')')
        return text;
    int level = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            if (level != 0 || i == 0)
                ++level;
            else
                return text; // the first pair closes before the end
        } else if (text[i] == ')') {
            --level;
        }
    }
    return text.substr(1, text.size() - 2);
}

std::string TParserPipeline::Assiotiativitaet(std::string text) const { return Rewrite(std::move(text), true); }

std::string TParserPipeline::Rewrite(std::string text, bool swapProducts)
{
    std::int64_t level = 0;
    bool minusSeen = false, slashSeen = false;
    for (char& c : text) {
        if (c == '(')
            ++level;
        else if (c == ')')
            --level;
        if (level != 0)
            continue;
        if (c == '-' && !minusSeen)
            minusSeen = true;
        else if (c == '/' && !slashSeen)
            slashSeen = true;
        else if (c == '-' && minusSeen)
            c = '+';
        else if (c == '+' && minusSeen)
            c = '-';
        else if (c == '/' && slashSeen && swapProducts)
            c = '*';
        else if (c == '*' && slashSeen && swapProducts)
            c = '/';
    }
    return text;
}

std::size_t TParserPipeline::FirstOuterSlash(const std::string& text)
{
    std::int64_t level = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(')
            ++level;
        else if (text[i] == ')')
            --level;
        else if (level == 0 && text[i] == '/')
            return i;
    }
    return std::string::npos;
}

void TParserPipeline::SplitLowest(std::string& before, std::string& after, std::string& op, std::string text) const
{
    // The split is found on the rewrite that leaves "*" and "/" as written:
    // both weigh the same, so swapping them cannot move the split.
    const std::string written = text;
    text = Rewrite(std::move(text), false);
    std::int64_t depth = 0;
    std::int64_t best = 0;
    std::size_t chosen = std::string::npos;
    auto take = [&](std::size_t i, std::int64_t weight, std::int64_t test) {
        if (chosen == std::string::npos || test < best) {
            chosen = i;
            best = weight;
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '(': depth += 16; break;
        case ')': depth -= 16; break;
        case '-': take(i, depth + 1, depth + 1); break;
        case '+': take(i, depth + 2, depth + 1); break; // the last "+" at a depth wins
        case '*': case '/': case 'm': take(i, depth + 2, depth + 2); break;
        case '^': take(i, depth + 4, depth + 4); break;
        case '#': take(i, depth + 8, depth + 8); break;
        default: break;
        }
    }
    if (chosen == std::string::npos) {
        before.clear();
        after.clear();
        op.clear();
        return;
    }
    // Swapping "*" and "/" after the first outer "/" is what makes a split
    // there compute the chain from left to right. Split anywhere else, the
    // parts keep their written signs: a part that still holds that "/" is
    // rewritten when it is split in turn, and a swap now would be undone
    // or applied twice.
    if (chosen == FirstOuterSlash(written))
        text = Rewrite(written, true);
    op = text.substr(chosen, 1);
    before = EntferneKlammern(text.substr(0, chosen));
    // A unary "+" right after the first "-" was turned into a "-" by the
    // rewrite; it is a plain sign, so it is left out of the part after.
    std::size_t afterStart = chosen + 1;
    if (afterStart < text.size() && written[afterStart] == '+' && text[afterStart] == '-')
        ++afterStart;
    after = EntferneKlammern(text.substr(afterStart));
}

bool TParserPipeline::IsCanonicalNumber(const std::string& text)
{
    // Most operands are integers: one of at most 15 digits without a leading
    // zero renders exactly as written, whatever the separator.
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.size() - sign;
    if (digits >= 1 && digits <= 15 && (text[sign] != '0' || (digits == 1 && sign == 0))) {
        bool integer = true;
        for (std::size_t i = sign; i < text.size() && integer; ++i)
            integer = text[i] >= '0' && text[i] <= '9';
        if (integer)
            return true;
    }
    const char separator = DecimalSeparator();
    long double value = 0;
    if (!TryStrToFloat(text, value, separator))
        return false;
    try {
        return FloatToStr(RoundToDouble(value), separator) == text;
    } catch (const Exception&) {
        return false;
    }
}

bool TParserPipeline::IsZahl(std::string text) const
{
    // The function codes, then the variables and constants in any case.
    if (text.size() == 1)
        return std::memchr("sctngr", text[0], 6) != nullptr || std::memchr("xabcde", LowerAscii(text[0]), 6) != nullptr ||
               IsCanonicalNumber(text);
    if (SameTextAscii(text, "pi"))
        return true;
    return IsCanonicalNumber(text);
}

bool TParserPipeline::BuildTree(Tree* root, const std::string& text) const
{
    if (!TTreeBuilder::CanBuild(DecimalSeparator()))
        return text.size() <= ReferenceMaxLength && MakeTree(root, text);
    TTreeBuilder builder(text, [this](const std::string& part) { return IsZahl(part); });
    return builder.Build(root);
}

bool TParserPipeline::MakeTree(Tree* node, std::string text) const
{
    // Parts still to split, worked off in the order a recursive descent
    // would take them, without recursion: no nesting can exhaust the stack.
    std::vector<std::pair<Tree*, std::string>> pending;
    pending.emplace_back(node, std::move(text));
    std::string before, after, op;
    while (!pending.empty()) {
        auto [n, part] = std::move(pending.back());
        pending.pop_back();
        SplitLowest(before, after, op, part);
        if (before.empty() && op == "-")
            before.assign(1, '0'); // a leading minus subtracts from zero
        if (op.empty() && before.empty() && after.empty()) {
            if (!IsZahl(part))
                return false;
            n->Text = std::move(part);
            continue;
        }
        if (op.empty() || before.empty() || after.empty())
            return false;
        n->Text = op;
        n->First = new Tree{before};
        n->Second = new Tree{after};
        if (!IsZahl(after))
            pending.emplace_back(n->Second, after);
        if (!IsZahl(before))
            pending.emplace_back(n->First, before);
    }
    return true;
}

bool TParserPipeline::ConvertOperand(const std::string& operand, long double& value)
{
    // StrToLongDouble's steps on references and one reused buffer: this runs
    // for every changed variable of every evaluation.
    const std::string* t = &operand;
    if (SameTextAscii(*t, "x"))
        t = &X();
    if (SameTextAscii(*t, "a"))
        t = &FA;
    if (SameTextAscii(*t, "b"))
        t = &FB;
    if (SameTextAscii(*t, "c"))
        t = &FC;
    if (SameTextAscii(*t, "d"))
        t = &FD;
    std::string& s = FScratch;
    const bool single = FLandDot.size() == 1;
    const auto replaced = [&](char c) { return (FConvertAllColonsAndDots && c == ',') || (single && c == FLandDot[0]); };
    // A text with nothing to replace (a point for a point changes nothing)
    // is read as it is, without a copy.
    const std::string* text = t;
    const bool pi = SameTextAscii(*t, "pi");
    if (pi || SameTextAscii(*t, "e")) {
        s.assign(1, pi ? '3' : '2');
        s += FLandDot;
        s += pi ? "1415927" : "7182818";
        text = &s;
    } else if (std::any_of(t->begin(), t->end(), [&](char c) { return c != '.' && replaced(c); })) {
        s = *t;
        text = &s;
    }
    if (text == &s)
        for (char& c : s)
            if (replaced(c))
                c = '.';
    try {
        value = TextToExtended(*text);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

long double TParserPipeline::StrToLongDouble(std::string t)
{
    InitLandDot();
    if (SameTextAscii(t, "x"))
        t = X();
    if (SameTextAscii(t, "a"))
        t = FA;
    if (SameTextAscii(t, "b"))
        t = FB;
    if (SameTextAscii(t, "c"))
        t = FC;
    if (SameTextAscii(t, "d"))
        t = FD;
    if (SameTextAscii(t, "pi"))
        t = "3" + FLandDot + "1415927";
    if (SameTextAscii(t, "e"))
        t = "2" + FLandDot + "7182818";

    std::string s;
    s.reserve(t.size());
    for (char c : t) {
        if (FConvertAllColonsAndDots && c == ',')
            c = '.';
        if (FLandDot.size() == 1 && c == FLandDot[0])
            c = '.';
        s += c;
    }
    try {
        return TextToExtended(s);
    } catch (const Exception&) {
        throw Exception(s + " kann nicht in eine Zahl umgewandelt werden! (STD)");
    }
}

long double TParserPipeline::Eval(const Tree* root)
{
    std::vector<long double> values;
    WalkInEvaluationOrder(
        root, [&](const Tree& n) { values.push_back(StrToLongDouble(n.Text)); },
        [&](const Tree& n, char op) {
            if (op == '#') {
                values.back() = Function(n.First->Text, values.back());
                return;
            }
            const long double f = values.back();
            values.pop_back();
            values.back() = Combine(op, f, values.back());
        });
    return values.back();
}

long double TParserPipeline::Combine(char op, long double f, long double s)
{
    switch (op) {
    case '+':
        return CheckedAdd(f, s);
    case '-':
        return CheckedSub(f, s);
    case '*':
        // No multiplication when an operand is zero, so 0 times infinity is 0.
        if (CompareEqualZero(s) || CompareEqualZero(f))
            return 0;
        return CheckedMul(f, s);
    case '/':
        if (std::isnan(s) || s == 0)
            throw Exception("Division durch 0");
        return CheckedDiv(f, s);
    case 'm':
        return modl(f, s);
    case '^':
        if (!FOptions.GuardedPower)
            return Power(RoundToDouble(f), RoundToDouble(s));
        try {
            return Power(RoundToDouble(f), RoundToDouble(s));
        } catch (const Exception&) {
            throw Exception("Kein negativer Ausdruck unter Wurzel erlaubt.");
        }
    default:
        return 0;
    }
}

long double TParserPipeline::Function(const std::string& code, long double v)
{
    if (code == "s")
        return Sine(RoundToDouble(v));
    if (code == "c")
        return Cosine(RoundToDouble(v));
    if (code == "t")
        return Tangent(RoundToDouble(v));
    if (code == "n" || code == "g") {
        if (!(v > 0))
            throw Exception("Log von X mit X <= 0");
        const long double ln = LnExtended(v);
        return code == "n" ? ln : ln / LnExtended(10.0L);
    }
    if (code == "r")
        return AbsExtended(v);
    return 0;
}

long double TParserPipeline::modl(long double a, long double b) const
{
    if (b == 0)
        return 0;
    if (!std::isfinite(a) || !std::isfinite(b))
        return a;
    const long double q = a / b;
    constexpr long double twoPow63 = 9223372036854775808.0L;
    if (!(std::fabs(q) < twoPow63))
        return std::fmod(a, b); // the exact remainder, with the sign of a
    const auto n = static_cast<std::int64_t>(q);
    return a - b * static_cast<long double>(n);
}

std::string TParserPipeline::LongDoubleToStr(long double value)
{
    InitLandDot();
    return FormatResult(value, FLandDot, FPrecision);
}

std::string TParserPipeline::FormatResult(long double value, const std::string& landDot, int precision)
{
    std::string text;
    FormatResultInto(text, value, landDot, precision);
    return text;
}

void TParserPipeline::FormatResultInto(std::string& text, long double value, const std::string& landDot, int precision)
{
    // The common case straight from the digits' integer, written from the
    // right with the zeros after the symbol left out: the text that the
    // digit string would give after EntferneNullenUndPunkte.
    std::uint64_t n = 0;
    bool negative = false;
    if (landDot.size() == 1 && landDot[0] != '0' && FloatToDigitsInteger(value, precision, n, negative)) {
        char buffer[64];
        char* at = buffer + sizeof buffer;
        int fraction = std::max(precision, 0);
        while (fraction > 0 && n % 10 == 0) {
            n /= 10;
            --fraction;
        }
        for (int i = 0; i < fraction; ++i, n /= 10)
            *--at = static_cast<char>('0' + n % 10);
        if (fraction > 0)
            *--at = landDot[0];
        do {
            *--at = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        if (negative)
            *--at = '-';
        text.assign(at, buffer + sizeof buffer);
        return;
    }
    text = FormatResultPlain(value, landDot, precision);
}

std::string TParserPipeline::FormatResultPlain(long double value, const std::string& landDot, int precision)
{
    const TFloatDigits digits = FloatToDigits(value, precision);
    if (digits.Special == TFloatSpecial::NaN)
        return "NAN";
    if (digits.Special == TFloatSpecial::Infinite)
        return digits.Negative ? "-INF" : "INF";

    const std::string& d = digits.Digits;
    std::string text;
    const std::size_t leading = digits.PointPos >= 1 ? 0 : static_cast<std::size_t>(-digits.PointPos) + 1;
    text.reserve(d.size() + landDot.size() + leading + 1);
    if (digits.PointPos >= 1) {
        const auto k = static_cast<std::size_t>(digits.PointPos);
        text.append(d, 0, k).append(landDot);
        if (d.size() > k)
            text.append(d, k);
    } else {
        text.append(1, '0').append(landDot).append(leading - 1, '0').append(d);
    }
    text = StripZeros(std::move(text), landDot);
    if (digits.Negative)
        text.insert(0, 1, '-');
    return text;
}

std::string TParserPipeline::StripZeros(std::string text, const std::string& landDot)
{
    // A separator of more than one character never equals a single character,
    // so nothing is stripped.
    if (landDot.size() != 1)
        return text;
    const char separator = landDot[0];
    if (separator != '0') {
        // The zeros at the end go when a separator stands before them; then a
        // separator at the end goes, and one at the front gets a "0".
        const std::size_t last = text.find_last_not_of('0');
        const std::size_t run = last == std::string::npos ? 0 : last + 1;
        if (run < text.size() && text.find(separator) < run)
            text.resize(run);
        if (!text.empty() && text.back() == separator)
            text.pop_back();
        if (!text.empty() && text.front() == separator)
            text.insert(0, 1, '0');
        return text;
    }
    return EntferneNullenUndPunkte(std::move(text), landDot);
}

std::string TParserPipeline::EntferneNullenUndPunkte(std::string text) const { return EntferneNullenUndPunkte(std::move(text), FLandDot); }

std::string TParserPipeline::EntferneNullenUndPunkte(std::string text, const std::string& landDot)
{
    // A separator of more than one character never equals a single character.
    const bool single = landDot.size() == 1;
    auto isSeparator = [&](char c) { return single && c == landDot[0]; };
    bool seen = false;
    std::size_t run = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isSeparator(text[i]))
            seen = true;
        if (text[i] == '0' && seen) {
            if (run == std::string::npos)
                run = i;
        } else {
            run = std::string::npos;
        }
    }
    if (run != std::string::npos)
        text.resize(run);
    if (!text.empty() && isSeparator(text.back()))
        text.pop_back();
    if (!text.empty() && isSeparator(text.front()))
        text.insert(0, 1, '0');
    return text;
}
