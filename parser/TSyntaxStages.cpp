/*
 * Checks texts against CreateTree's stages on a parser bound to a per-thread unit of its own, so
 * trial builds never touch another parser's tree. The constructor sets the decimal symbol and
 * convert flag before InitLandDot runs. Accepts builds into a local tree and hands its nodes back
 * afterwards.
 */
#include "parser/TSyntaxStages.h"

#include "parser/ParserUnit.h"
#include "parser/Tree.h"

namespace SyntaxExplanation {

namespace {

// The explanation's own unit, so that its trials touch no parser's tree.
struct TExplanationUnit {
    static Tree& Root()
    {
        // thread_local gives each thread its own root, so concurrent explanations share no tree.
        thread_local Tree root;
        return root;
    }
};

constexpr TUnitKind ExplanationUnit{ExplanationUnitSlot, MakeThreadUnit<TExplanationUnit>};

} // namespace

TSyntaxStages::TSyntaxStages(const std::string& landDot, bool convert) : FParser(ExplanationUnit, {})
{
    FParser.SetOverwriteDecimalSymbol(landDot);
    FParser.SetConvertAllColonsAndDots(convert);
    FParser.InitLandDot();
}

bool TSyntaxStages::Accepts(const std::string& text)
{
    std::string normalised = FParser.EntferneLeerzeichen(text);
    if (normalised.size() > TParserPipeline::MaxExpressionLength)
        return false;
    normalised = FParser.WandleSinCosTanUm(FParser.EntferneKlammern(normalised));
    // The limit is checked again because the rewrites can change the text's length.
    if (normalised.size() > TParserPipeline::MaxExpressionLength)
        return false;
    Tree root;
    const bool built = FParser.BuildTree(&root, normalised);
    // The nodes are recycled whether or not the build succeeded.
    ThreadUnit(ExplanationUnit).Nodes.Recycle(root);
    return built;
}

std::size_t TSyntaxStages::NormalisedLength(const std::string& blankless) const
{
    return FParser.WandleSinCosTanUm(FParser.EntferneKlammern(blankless)).size();
}

} // namespace SyntaxExplanation
