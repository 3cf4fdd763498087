#include "parser/TParserPipeline.h"

#include "parser/ErrorMessages.h"
#include "parser/RunSteps.h"

#include "platform/Conversions.h"
#include "platform/FormatSettings.h"
#include "platform/NumericEnvironment.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

TParserPipeline::TParserPipeline(TParserUnit& (*unit)(), TPipelineOptions options) : FUnit(unit), FOptions(options) {}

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
    if (FOptions.SeparateWorkText)
        FWorkText = FExpression;
    std::string& text = FOptions.SeparateWorkText ? FWorkText : FExpression;
    text = EntferneLeerzeichen(text);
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
    TParserUnit& unit = FUnit();
    ReleaseSubtrees(unit.Root);
    unit.Root = root;
    unit.Built = built;
    Compile(unit);
    return built;
}

long double TParserPipeline::Evaluate()
{
    const TFloatControlGuard guard;
    long double value = 0;
    std::uint32_t operand = 0;
    TParserUnit& unit = FUnit();
    const TStop stop = Run(unit, value, operand);
    if (stop != TStop::Done)
        Raise(stop, unit.Program, operand);
    return value;
}

bool TParserPipeline::TryEvaluate(long double& value)
{
    const TFloatControlGuard guard;
    std::uint32_t operand = 0;
    return Run(FUnit(), value, operand) == TStop::Done;
}

bool TParserPipeline::TryEvaluateAt(long double x, long double& value)
{
    const TFloatControlGuard guard;
    InitLandDot();
    return ExecuteAt(FUnit(), x, value);
}

bool TParserPipeline::ExecuteAt(const TParserUnit& unit, long double x, long double& value)
{
    StoreX(x);
    std::uint32_t operand = 0;
    return unit.Built && Execute(unit, value, operand) == TStop::Done;
}

TParserPipeline::TStop TParserPipeline::Run(TParserUnit& unit, long double& result, std::uint32_t& failed)
{
    if (!unit.Built)
        return TStop::Syntax;
    InitLandDot();
    return Execute(unit, result, failed);
}

TParserPipeline::TStop TParserPipeline::Execute(const TParserUnit& unit, long double& result, std::uint32_t& failed)
{
    TStop stop = TStop::Done;
    RunSteps<1>(unit.Program, 1, PrepareRun(unit.Program) ? &FXValue : nullptr, &result, &stop, failed);
    if (stop == TStop::Done)
        KeepResult(result);
    return stop;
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
