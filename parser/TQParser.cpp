#include "parser/TQParser.h"

Tree SharedTree;

namespace {

bool SharedTreeBuilt = true;
TProgram SharedProgram;

// Releases the last tree when the program ends.
struct TSharedTreeRelease {
    ~TSharedTreeRelease() { ReleaseSubtrees(SharedTree); }
} SharedTreeRelease;

} // namespace

TQParser::TQParser(TComponent* owner)
    : TComponent(owner), TParserPipeline({SharedTree, SharedTreeBuilt, SharedProgram}, {.SeparateWorkText = false, .GuardedPower = true})
{
}

TQParser::~TQParser() = default;

const TPropertyList& TQParser::Properties() const
{
    static const TPropertyList properties = Inherit(TComponent::Properties(), {
        Published<TQParser>("Expression", &TQParser::Expression, &TQParser::SetExpression),
        Published<TQParser>("Precision", &TQParser::Precision, &TQParser::SetPrecision, 8),
        Published<TQParser>("X", &TQParser::X, &TQParser::SetX),
        Published<TQParser>("A", &TQParser::A, &TQParser::SetA),
        Published<TQParser>("B", &TQParser::B, &TQParser::SetB),
        Published<TQParser>("C", &TQParser::C, &TQParser::SetC),
        Published<TQParser>("D", &TQParser::D, &TQParser::SetD),
        Published<TQParser>("OverwriteDecimalSymbol", &TQParser::OverwriteDecimalSymbol, &TQParser::SetOverwriteDecimalSymbol),
        Published<TQParser>("ConvertAllColonsAndDots", &TQParser::ConvertAllColonsAndDots, &TQParser::SetConvertAllColonsAndDots, false),
        PublishedReadOnly<TQParser>("ErgebnisString", &TQParser::ErgebnisString),
    });
    return properties;
}

namespace Qparser {

void Register()
{
    RegisterComponents("Quorvane", {{"TQParser", [] { return std::make_unique<TQParser>(nullptr); }}});
}

} // namespace Qparser
