#pragma once

#ifndef QUORVANE_INTERNALS
#error "This header is internal to the Quorvane libraries: link Quorvane::parser_internals to use it."
#endif

// The walk that reads a rejected text the way a person writes it, as
// numbers, names, operators and parentheses in a row, and notes each rule of
// the language the text breaks as a problem.

#include "parser/SyntaxProblems.h"
#include "parser/SyntaxTokens.h"
#include "parser/TSyntaxStages.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace SyntaxExplanation {

using namespace SyntaxTokens;

/// No token, no problem.
constexpr std::size_t None = static_cast<std::size_t>(-1);

// The walk's place: what came before it.
enum class TContext { Start, Open, Operator, Function, LeadingMinus, Sign };

/// Reads typed (a text the stages refused) token by token and keeps the
/// problems found, in the order of the text.
class TSyntaxExplainer {
public:
    TSyntaxExplainer(const std::string& typed, const TSyntaxStages& stages)
        : FTyped(typed), FView(WithoutBlanks(typed)), FStages(stages), FPlatform(DecimalSeparator())
    {
        FTokens = Tokenise(FView.Text, FPlatform);
        MatchParentheses();
        Walk();
    }

    const TView& View() const { return FView; }
    const std::vector<TProblem>& Problems() const { return FProblems; }

private:
    std::string Quoted(std::size_t begin, std::size_t end) const;
    std::string QuotedToken(std::size_t i) const { return Quoted(FTokens[i].Begin, FTokens[i].End); }
    std::string_view TextOf(const TToken& t) const
    {
        return std::string_view(FView.Text).substr(t.Begin, t.End - t.Begin);
    }
    std::string OperatorName(std::size_t i) const
    {
        return FTokens[i].Kind == TKind::Mod ? std::string("\"mod\"") : "the operator " + QuotedToken(i);
    }

    std::size_t Add(std::size_t begin, std::size_t end, std::string message, std::vector<TEdit> fix = {},
                    bool lexical = false)
    {
        FProblems.push_back({begin, end, std::move(message), std::move(fix), lexical});
        return FProblems.size() - 1;
    }
    std::size_t AddAt(std::size_t i, std::string message, std::vector<TEdit> fix = {})
    {
        return Add(FTokens[i].Begin, FTokens[i].End, std::move(message), std::move(fix));
    }

    void MatchParentheses();
    void CheckNumber(std::size_t i);
    void CheckWord(std::size_t i);
    /// Notes the problem of a character outside the language; the kind it
    /// stands for (Other when none), its operator in op, and in last the
    /// last token it covers.
    TKind CheckForeign(std::size_t i, char& op, std::size_t& last);
    std::size_t OperandEnd(std::size_t i) const;
    void ImpliedProduct(std::size_t i);
    void StartOperand(std::size_t i);
    void NeedsOperand();
    void Walk();

    const std::string& FTyped;
    TView FView;
    const TSyntaxStages& FStages;
    const char FPlatform;
    std::vector<TToken> FTokens;
    std::vector<std::size_t> FMatch;
    std::vector<TProblem> FProblems;
    // The problem noted for a word token, by token.
    std::vector<std::size_t> FWordProblem;

    // The walk's state.
    bool FExpectOperand = true;
    TContext FContext = TContext::Start;
    std::size_t FContextToken = None; // the operator, function or sign of the context
    std::size_t FPrevious = None;     // the last token that counted
    bool FStray = false;              // a ")" without partner came after it
    // The operand before the walk's place: its first token, what stood
    // before it, and whether it holds a function argument without
    // parentheses. A product is only mended where it cannot be read two ways.
    struct TOperand {
        std::size_t Start = None;
        char After = 0; // the operator before it, or 0
        bool BareArgument = false;
    } FOperand;
    // The operand state at each "(", which its ")" brings back: the part in
    // parentheses is the operand.
    std::vector<TOperand> FOperandAtOpen;
};

} // namespace SyntaxExplanation
