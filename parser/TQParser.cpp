/*
 * Wraps a TParserPipeline as a publishable component: the constructor creates the pipeline, and
 * every property accessor and pipeline step hands its call to it. Properties exposes the settings
 * by name. The pipeline is given TQParserUnit, whose root is the thread-local SharedTree, so a
 * CreateTree on any TQParser builds into the calling thread's tree, and Evaluate and Root read it
 * from there. Register puts a factory for the component on the "Quorvane" palette page.
 */
#include "parser/TQParser.h"

#include "parser/TParserPipeline.h"

// There is one tree per thread, and every TQParser used on that thread reaches this same object
// through TQParserUnit::Root. Trees that different parsers build on one thread therefore land in
// the same place.
thread_local Tree SharedTree;

namespace {

// The unit of TQParser, whose tree is SharedTree.
struct TQParserUnit {
    // Hands the pipeline the calling thread's SharedTree; this is the unit type given to
    // MakeThreadUnit in the constructor.
    static Tree& Root() { return SharedTree; }
};


} // namespace

// Keeps the limit documented in the header equal to the one the pipeline applies, so the build
// fails if either changes alone.
static_assert(TQParser::MaxExpressionLength == TParserPipeline::MaxExpressionLength);

// FPipeline is created here and kept for the component's whole life; nothing shown resets it, so
// each forwarding member below dereferences it without a check.
TQParser::TQParser(TComponent* owner)
    : TComponent(owner),
      FPipeline(std::make_unique<TParserPipeline>(TUnitKind{ComponentUnitSlot, MakeThreadUnit<TQParserUnit>},
                                                  TPipelineOptions{.SeparateWorkText = false, .GuardedPower = true}))
{
}

// Defaulted here, where TParserPipeline is a complete type, because unique_ptr needs the full type
// to destroy it and the header only declares it.
TQParser::~TQParser() = default;

const TPropertyList& TQParser::Properties() const
{
    // A function-local static, built once on the first call and then shared by every TQParser; it
    // joins the base class's properties with these. ErgebnisString has no setter and is published
    // read-only.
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

// The references returned refer to the pipeline's own strings, not to copies held here.
const std::string& TQParser::Expression() const { return FPipeline->Expression(); }
void TQParser::SetExpression(std::string value) { FPipeline->SetExpression(std::move(value)); }
int TQParser::Precision() const { return FPipeline->Precision(); }
void TQParser::SetPrecision(int value) { FPipeline->SetPrecision(value); }
const std::string& TQParser::X() const { return FPipeline->X(); }
void TQParser::SetX(std::string value) { FPipeline->SetX(std::move(value)); }
const std::string& TQParser::A() const { return FPipeline->A(); }
void TQParser::SetA(std::string value) { FPipeline->SetA(std::move(value)); }
const std::string& TQParser::B() const { return FPipeline->B(); }
void TQParser::SetB(std::string value) { FPipeline->SetB(std::move(value)); }
const std::string& TQParser::C() const { return FPipeline->C(); }
void TQParser::SetC(std::string value) { FPipeline->SetC(std::move(value)); }
const std::string& TQParser::D() const { return FPipeline->D(); }
void TQParser::SetD(std::string value) { FPipeline->SetD(std::move(value)); }
const std::string& TQParser::OverwriteDecimalSymbol() const { return FPipeline->OverwriteDecimalSymbol(); }
void TQParser::SetOverwriteDecimalSymbol(std::string value) { FPipeline->SetOverwriteDecimalSymbol(std::move(value)); }
bool TQParser::ConvertAllColonsAndDots() const { return FPipeline->ConvertAllColonsAndDots(); }
void TQParser::SetConvertAllColonsAndDots(bool value) { FPipeline->SetConvertAllColonsAndDots(value); }
const std::string& TQParser::ErgebnisString() const { return FPipeline->ErgebnisString(); }

// This class keeps no state of its own between these calls, so the CreateTree-then-Evaluate order
// is kept entirely by the pipeline.
bool TQParser::CreateTree() { return FPipeline->CreateTree(); }
TSyntaxExplanation TQParser::SyntaxErrorExplanation() const { return FPipeline->SyntaxErrorExplanation(); }
long double TQParser::Evaluate() { return FPipeline->Evaluate(); }
const Tree& TQParser::Root() const { return FPipeline->Root(); }

void TQParser::InitLandDot() { FPipeline->InitLandDot(); }
const std::string& TQParser::LandDot() const { return FPipeline->LandDot(); }
std::string TQParser::EntferneLeerzeichen(std::string text) const { return FPipeline->EntferneLeerzeichen(std::move(text)); }
std::string TQParser::WandleSinCosTanUm(std::string text) const { return FPipeline->WandleSinCosTanUm(std::move(text)); }
std::string TQParser::EntferneKlammern(const std::string& text) const { return FPipeline->EntferneKlammern(text); }
std::string TQParser::Assiotiativitaet(std::string text) const { return FPipeline->Assiotiativitaet(std::move(text)); }
void TQParser::SplitLowest(std::string& before, std::string& after, std::string& op, std::string text) const
{
    FPipeline->SplitLowest(before, after, op, std::move(text));
}
bool TQParser::IsZahl(std::string text) const { return FPipeline->IsZahl(std::move(text)); }
// The one step that is not forwarded: it calls Qparser::Internal::IsCanonicalNumber directly and
// reads no setting of this parser, which is the same test the syntax explainer applies to numbers.
bool TQParser::IsLongDouble(std::string text) const { return Qparser::Internal::IsCanonicalNumber(text); }
bool TQParser::MakeTree(Tree* node, std::string text) const { return FPipeline->MakeTree(node, std::move(text)); }
long double TQParser::StrToLongDouble(std::string text) { return FPipeline->StrToLongDouble(std::move(text)); }
long double TQParser::Eval(const Tree* node) { return FPipeline->Eval(node); }
long double TQParser::modl(long double a, long double b) const { return FPipeline->modl(a, b); }
std::string TQParser::LongDoubleToStr(long double value) { return FPipeline->LongDoubleToStr(value); }
std::string TQParser::EntferneNullenUndPunkte(std::string text) const
{
    return FPipeline->EntferneNullenUndPunkte(std::move(text));
}

namespace Qparser {

void Register()
{
    // The factory creates a TQParser without an owner.
    RegisterComponents("Quorvane", {{"TQParser", [] { return std::make_unique<TQParser>(nullptr); }}});
}

} // namespace Qparser
