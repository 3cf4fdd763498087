#include "parser/TParserPipeline.h"

#include "parser/ErrorMessages.h"
#include "parser/Normalisation.h"
#include "parser/RunLoop.h"
#include "parser/Splitting.h"

#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/NumericEnvironment.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

using namespace Qparser::Internal;

TParserPipeline::TParserPipeline(TUnitKind kind, TPipelineOptions options) : FUnitKind(kind), FOptions(options) {}

void TParserPipeline::TakeDecimalSymbol()
{
    // Assigned only when it changes.
    if (!FOverwriteDecimalSymbol.empty()) {
        if (FLandDot != FOverwriteDecimalSymbol) {
            FLandDot = FOverwriteDecimalSymbol;
            Changed(FLandDotVersion);
        }
        FLandDotTaken = LandDotOverwritten;
    } else {
        const char separator = DecimalSeparator();
        if (FLandDot.size() != 1 || FLandDot[0] != separator) {
            FLandDot.assign(1, separator);
            Changed(FLandDotVersion);
        }
        FLandDotTaken = static_cast<unsigned char>(separator);
    }
}

bool TParserPipeline::CreateTree()
{
    const TFloatControlGuard guard;
    InitLandDot();
    // The text as set is kept for SyntaxErrorExplanation, and the text
    // without blanks is written from it into the work text. A copy rather
    // than an exchange of buffers: the kept text's buffer only grows, and
    // the work text is never longer than the text just set, so neither
    // allocates once the longest text has been seen.
    std::string& text = FOptions.SeparateWorkText ? FWorkText : FExpression;
    FLastInput.Text.assign(FExpression);
    FLastInput.LandDot = FLandDot;
    FLastInput.Convert = FConvertAllColonsAndDots;
    RemoveBlanks(FLastInput.Text, text);
    // Checked before the coding step too, which can lengthen the text many
    // times over (each "." may become a long decimal symbol).
    bool built = text.size() <= MaxExpressionLength;
    if (built) {
        StripEnclosingPair(text);
        // Copied back rather than swapped, so that each buffer keeps its
        // memory: the text's is the caller's, of the caller's length.
        CodeNames(text, FCoded, FConvertAllColonsAndDots, FLandDot);
        text.assign(FCoded);
        built = text.size() <= MaxExpressionLength;
    }

    // The previous tree is no longer reachable once the root is replaced;
    // its nodes serve the new one.
    TParserUnit& unit = Unit();
    unit.Nodes.Recycle(unit.Root);
    Tree root;
    if (built)
        built = BuildTree(&root, text);
    unit.Root = std::move(root);
    unit.Built = built;
    unit.Compiler.Compile(unit.Root, built, unit.Program);
    unit.Program.Generation = NewProgramGeneration();
    FLastInput.Rejected = !built;
    return built;
}

// Run and Execute are inline where they are used: an evaluation of a short
// program costs little more than the calls would. The value comes back as a
// value, not through memory, so that it can stay in a register.
[[gnu::always_inline]] inline long double TParserPipeline::Run(const TProgramCode& code, TStop& stop)
{
    const long double value = RunPoint(code, FCache.Values.data(), FCache.Whole.data(), FStack.data(),
                                       FOptions.GuardedPower ? TStop::NegativeRoot : TStop::Overflow, stop);
    if (stop == TStop::Done) {
        KeepResult(value);
        if (FCache.Single)
            FCache.SingleKept = FChanges;
    }
    return value;
}

[[gnu::always_inline]] inline long double TParserPipeline::Execute(TParserUnit& unit, TStop& stop)
{
    // The common case calls nothing while the value is in hand, so that it
    // stays in a register: a program of x87 steps whose operands are ready,
    // with the result's copy of the decimal symbol current.
    if (const TProgramCode* code = ReadyCode(unit.Program);
        code && code->X87Only && FResultLandDot.Version == FLandDotVersion) [[likely]] {
        // A program of one value (a folded constant, or a tree that is one
        // operand) needs no run.
        const TStep& first = code->Steps.front();
        long double value;
        if (code->Steps.size() == 1 && first.Code == Dispatch(TOpcode::Load, TShape::Value)) {
            value = FCache.Values[first.First];
            stop = Finished(value);
            // The value becomes the result below, with the decimal symbol
            // current: from now on it is kept as it stands.
            if (stop == TStop::Done && FCache.Single)
                FCache.SingleKept = FChanges;
        } else {
            value = RunPoint(*code, FCache.Values.data(), FCache.Whole.data(), FStack.data(),
                             FOptions.GuardedPower ? TStop::NegativeRoot : TStop::Overflow, stop);
        }
        if (stop == TStop::Done) {
            FResult = value;
            FResultPrecision = FPrecision;
            FResultPending = true;
        }
        return value;
    }
    return ExecuteGuarded(unit, stop);
}

long double TParserPipeline::ExecuteGuarded(TParserUnit& unit, TStop& stop)
{
    // Operand conversions and the routines of double arguments run SSE
    // arithmetic too.
    const TFloatControlGuard guard;
    const TProgramCode* code = ReadyCode(unit.Program);
    if (!code)
        code = PrepareRun(unit);
    if (!code) {
        stop = TStop::Operand;
        return 0;
    }
    return Run(*code, stop);
}

long double TParserPipeline::Evaluate()
{
    // A prepared value runs no floating-point instruction, so it needs no
    // guard (KeepReadyConstant); it is taken where the decimal symbol is
    // unchanged. It needs no test of Built either: its program was prepared
    // by a run, which only a built unit gets to. Everything else, the
    // making of the thread's unit included, is a function of its own, so
    // that this path calls nothing and sets up no frame.
    if (const TParserUnit* unit = MadeUnit(); unit && LandDotCurrent())
        if (const long double* value = KeepReadyConstant(*unit))
            return *value;
    return EvaluateProgram();
}

long double TParserPipeline::EvaluateProgram()
{
    TParserUnit& unit = Unit();
    if (!unit.Built)
        SyntaxError();
    InitLandDot();
    // The x87 alone, which is what a prepared program of x87 steps needs;
    // Execute sets up the rest where a run needs more.
    const TFloatControlGuard guard(TFloatUnits::X87);
    TStop stop = TStop::Done;
    const long double value = Execute(unit, stop);
    if (stop != TStop::Done)
        Raise(stop, unit);
    return value;
}

bool TParserPipeline::TryEvaluate(long double& value)
{
    // As in Evaluate.
    TParserUnit& unit = Unit();
    if (!unit.Built)
        return false;
    InitLandDot();
    if (const long double* constant = KeepReadyConstant(unit)) {
        value = *constant;
        return true;
    }
    const TFloatControlGuard guard(TFloatUnits::X87);
    return Evaluated(unit, value);
}

bool TParserPipeline::TryEvaluateAt(long double x, long double& value)
{
    const TFloatControlGuard guard;
    InitLandDot();
    return ExecuteAt(Unit(), x, value);
}

bool TParserPipeline::ExecuteAt(TParserUnit& unit, long double x, long double& value)
{
    StoreX(x);
    return unit.Built && Evaluated(unit, value);
}

bool TParserPipeline::Evaluated(TParserUnit& unit, long double& value)
{
    TStop stop = TStop::Done;
    const long double result = Execute(unit, stop);
    if (stop != TStop::Done)
        return false;
    value = result;
    return true;
}

const TProgramCode* TParserPipeline::PrepareRun(TParserUnit& unit)
{
    const TProgram& program = unit.Program;
    TOperandCache& cache = FCache;
    // No value is kept as it stands until a run of what is prepared here
    // keeps it, also where an operand does not convert.
    cache.Single = nullptr;
    cache.SingleKept = 0;
    if (cache.Generation != program.Generation || cache.Convert != FConvertAllColonsAndDots ||
        cache.LandDotVersion != FLandDotVersion) {
        cache.Generation = program.Generation;
        cache.Convert = FConvertAllColonsAndDots;
        cache.LandDotVersion = FLandDotVersion;
        cache.Inputs = FInputs;
        cache.XInputs = FXInputs;
        cache.Folds = program.HasFolds && program.FoldsHold(FLandDot, FConvertAllColonsAndDots);
        const std::size_t operands = program.Operands.size();
        cache.Values.resize(operands + program.Constants.size());
        std::copy(program.Constants.begin(), program.Constants.end(), cache.Values.begin() + operands);
        cache.Known.assign(operands, 0);
        cache.Whole.assign(cache.Values.size(), 0);
        cache.Ready = false;
        cache.Changes = 0;
    } else {
        if (cache.Inputs != FInputs) {
            for (std::uint32_t i : program.VariableOperands)
                cache.Known[i] = 0;
            cache.Inputs = FInputs;
            cache.Ready = false;
            cache.Changes = 0;
        }
        if (cache.XInputs != FXInputs) {
            for (std::uint32_t i : program.XOperands)
                cache.Known[i] = 0;
            cache.XInputs = FXInputs;
            cache.Ready = false;
            cache.Changes = 0;
        }
    }
    if (!cache.Folds)
        unit.Compiler.MakePlain(unit.Root, unit.Program);
    const TProgramCode& code = cache.Folds ? program.Folded : program.Plain;
    // X set as a value stands for what its text converts to while the
    // decimal symbol is the one it was set with.
    const bool xValue = FXRounded && FXLandDot.Version == FLandDotVersion;
    if (!cache.Ready) {
        // The slots of X are written below while X is a value; any change
        // of X, or of the decimal symbol it was set with, marks them again.
        const std::size_t operands = program.Operands.size();
        for (std::uint32_t slot : code.Slots) {
            if (slot >= operands || cache.Known[slot])
                continue;
            if (!(xValue && SameTextAscii(program.Operands[slot], "x")) &&
                ConvertOperand(program.Operands[slot], cache.Values[slot]))
                return nullptr;
            cache.Known[slot] = 1;
        }
        cache.Ready = true;
        cache.Changes = FChanges;
    }
    if (xValue)
        for (std::uint32_t slot : program.XOperands)
            cache.Values[slot] = FXValue;
    if (FStack.size() < code.StackDepth)
        FStack.resize(code.StackDepth);
    for (std::uint32_t slot : program.Exponents)
        cache.Whole[slot] = static_cast<std::uint8_t>(InlineExponent(cache.Values[slot]));
    // The value of a one-value program is the result as it stands where the
    // check that ends a run passes for it on its exponent's bits alone,
    // below 2^1023; the slot changes only here, so it is decided here once.
    if (code.Steps.size() == 1 && code.Steps.front().Code == Dispatch(TOpcode::Load, TShape::Value)) {
        const long double* value = &cache.Values[code.Steps.front().First];
        static_assert(std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10,
                      "the x87 extended format: a 64-bit significand, then sign and exponent");
        std::uint16_t signAndExponent;
        std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(value) + 8, sizeof signAndExponent);
        constexpr std::uint16_t exponentOf2To1023 = 16383 + 1023;
        if ((signAndExponent & 0x7FFF) < exponentOf2To1023)
            cache.Single = value;
    }
    return &code;
}

void TParserPipeline::Raise(TStop stop, const TParserUnit& unit)
{
    if (stop != TStop::Operand)
        RaiseStop(stop);
    // An operand that does not convert fails every evaluation, but the walk
    // of the tree may meet another error first: the walk raises whichever
    // comes first, as the plain evaluation does. It converts and calls the
    // routines of double arguments, so it needs more than the x87.
    const TFloatControlGuard guard;
    Eval(&unit.Root);
    SyntaxError();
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
    Changed(FXInputs);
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
