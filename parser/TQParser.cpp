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

namespace {

// The properties are the pipeline's accessors, described as the component's.
template <typename R, typename A>
TPropertyInfo Property(std::string name, R (TParserPipeline::*getter)() const, void (TParserPipeline::*setter)(A),
                       std::decay_t<R> defaultValue = {})
{
    return Published(std::move(name), static_cast<R (TQParser::*)() const>(getter),
                     static_cast<void (TQParser::*)(A)>(setter), std::move(defaultValue));
}

} // namespace

const TPropertyList& TQParser::Properties() const
{
    static const TPropertyList properties = Inherit(TComponent::Properties(), {
        Property("Expression", &TParserPipeline::Expression, &TParserPipeline::SetExpression),
        Property("Precision", &TParserPipeline::Precision, &TParserPipeline::SetPrecision, 8),
        Property("X", &TParserPipeline::X, &TParserPipeline::SetX),
        Property("A", &TParserPipeline::A, &TParserPipeline::SetA),
        Property("B", &TParserPipeline::B, &TParserPipeline::SetB),
        Property("C", &TParserPipeline::C, &TParserPipeline::SetC),
        Property("D", &TParserPipeline::D, &TParserPipeline::SetD),
        Property("OverwriteDecimalSymbol", &TParserPipeline::OverwriteDecimalSymbol, &TParserPipeline::SetOverwriteDecimalSymbol),
        Property("ConvertAllColonsAndDots", &TParserPipeline::ConvertAllColonsAndDots, &TParserPipeline::SetConvertAllColonsAndDots, false),
        PublishedReadOnly("ErgebnisString", static_cast<const std::string& (TQParser::*)() const>(&TParserPipeline::ErgebnisString)),
    });
    return properties;
}

namespace Qparser {

void Register()
{
    RegisterComponents("Quorvane", {{"TQParser", [] { return std::make_unique<TQParser>(nullptr); }}});
}

} // namespace Qparser
