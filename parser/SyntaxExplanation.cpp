// Explains a text that CreateTree refuses. The parser itself only says yes
// or no: it splits by operator binding and tests the parts, so where its
// splitting fails says little about what the user typed. Here the text is
// read again the way a person writes it, as numbers, names, operators and
// parentheses in a row, against the rules in which this language differs
// from school arithmetic. Each rule the text breaks is a problem with a
// place and, where the intent is plain, edits that mend it. The first
// problem is the explanation; the text with every edit applied (round after
// round, until the parser accepts it) is the suggestion, which is only made
// once the parser's own stages have built it into a tree.
#include "parser/SyntaxProblems.h"
#include "parser/TParserPipeline.h"
#include "parser/TSyntaxExplainer.h"
#include "parser/TSyntaxExplanation.h"
#include "parser/TSyntaxStages.h"
#include "platform/NumericEnvironment.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

using namespace SyntaxExplanation;

namespace {

// The column (from 1) of each byte of text: that of the UTF-8 character it
// belongs to (a byte that is no UTF-8 counts as one); the end has the next.
std::vector<int> Columns(const std::string& text)
{
    std::vector<int> columns(text.size() + 1);
    int column = 1;
    for (std::size_t i = 0; i < text.size(); ++column) {
        char32_t c = 0;
        const std::size_t length = std::max<std::size_t>(DecodeUtf8Character(std::string_view(text).substr(i), c), 1);
        for (std::size_t k = 0; k < length; ++k)
            columns[i + k] = column;
        i += length;
    }
    columns[text.size()] = column;
    return columns;
}

// Each round mends every problem it finds; some only show once another is
// mended (a doubled pair inside a doubled pair, an added ")" that doubles a
// pair), so a few rounds are allowed.
constexpr int MaxRounds = 8;

} // namespace

TSyntaxExplanation ExplainSyntaxError(const std::string& text, const std::string& landDot, bool convert)
{
    const TFloatControlGuard guard;
    TSyntaxStages stages(landDot, convert);
    if (stages.Accepts(text))
        return {};
    const std::vector<int> columns = Columns(text);
    const int characters = columns[text.size()] - 1;
    TSyntaxExplanation explanation;
    const TSyntaxExplainer explainer(text, stages);
    const TView& view = explainer.View();
    if (view.Text.empty()) {
        explanation.Column = 1;
        explanation.Length = characters;
        explanation.Message = characters == 0 ? "The expression is empty." : "The expression holds only blanks.";
        return explanation;
    }
    if (view.Text.size() > TParserPipeline::MaxExpressionLength ||
        stages.NormalisedLength(view.Text) > TParserPipeline::MaxExpressionLength) {
        explanation.Column = 1;
        explanation.Length = characters;
        explanation.Message = "The expression is longer than the limit of " +
                              std::to_string(TParserPipeline::MaxExpressionLength) +
                              " characters, counted without blanks and with the function names coded.";
        return explanation;
    }
    const auto span = [&](std::size_t begin, std::size_t end) {
        explanation.Column = columns[view.Source[begin]];
        explanation.Length = columns[view.Source[end - 1]] - explanation.Column + 1;
    };
    const std::vector<TProblem>& problems = explainer.Problems();
    if (problems.empty()) {
        span(0, view.Text.size());
        explanation.Message = "This text cannot be built into an expression.";
        return explanation;
    }
    const TProblem& first = First(problems);
    span(first.Begin, first.End);
    explanation.Message = first.Message;

    std::string candidate = Apply(text, view, problems);
    for (int round = 1; Mendable(problems) && candidate != text && round <= MaxRounds; ++round) {
        if (stages.Accepts(candidate)) {
            explanation.Suggestion = candidate;
            break;
        }
        const TSyntaxExplainer next(candidate, stages);
        if (!Mendable(next.Problems()))
            break;
        const std::string mended = Apply(candidate, next.View(), next.Problems());
        if (mended == candidate)
            break;
        candidate = mended;
    }
    return explanation;
}

TSyntaxExplanation TParserPipeline::SyntaxErrorExplanation() const
{
    if (!FLastInput.Rejected)
        return {};
    return ExplainSyntaxError(FLastInput.Text, FLastInput.LandDot, FLastInput.Convert);
}
