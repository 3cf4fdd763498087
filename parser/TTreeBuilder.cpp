#include "parser/TTreeBuilder.h"

#include "parser/Language.h"
#include "parser/Operands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// The kind of an operator character, by its binding: "-", "+", the
// products, "^", "#"; -1 for every other character. Looked up in a table,
// as every character of every text is.
constexpr auto Kinds = [] {
    std::array<std::int8_t, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        const Qparser::Internal::TBinding binding = Qparser::Internal::BindingOf(static_cast<char>(c));
        switch (binding.Weight) {
        case 1: kinds[c] = 0; break;
        case 2: kinds[c] = binding.Test == 1 ? 1 : 2; break;
        case 4: kinds[c] = 3; break;
        case 8: kinds[c] = 4; break;
        default: kinds[c] = -1; break;
        }
    }
    return kinds;
}();

constexpr int KindOf(char c) { return Kinds[static_cast<unsigned char>(c)]; }

char Flipped(char c, bool sums, bool products)
{
    if (sums && (c == '+' || c == '-'))
        return c == '+' ? '-' : '+';
    if (products && (c == '*' || c == '/'))
        return c == '*' ? '/' : '*';
    return c;
}

} // namespace

bool TTreeBuilder::Link()
{
    const std::string& text = *FText;
    const auto n = static_cast<std::int32_t>(text.size());
    FDepth.resize(static_cast<std::size_t>(n) + 1);
    FMatch.assign(static_cast<std::size_t>(n), -1);
    FOperatorsBefore.resize(static_cast<std::size_t>(n) + 1);
    FOpen.clear();
    std::int32_t depth = 0, operators = 0, deepest = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        FDepth[i] = depth;
        FOperatorsBefore[i] = operators;
        const char c = text[i];
        if (c == '(') {
            FOpen.push_back(i);
            deepest = std::max(deepest, ++depth);
        } else if (c == ')') {
            if (FOpen.empty())
                return false;
            FMatch[FOpen.back()] = i;
            FOpen.pop_back();
            --depth;
        } else if (KindOf(c) >= 0) {
            ++operators;
        }
    }
    FDepth[n] = depth;
    FOperatorsBefore[n] = operators;
    if (!FOpen.empty())
        return false;

    // Links to the next operator of each kind at the same depth, from the
    // right, all kinds in one pass; a link may reach past the end of a part,
    // which callers check. nextAt holds, per depth, the next position of
    // each kind.
    const auto depths = static_cast<std::size_t>(deepest) + 1;
    std::vector<std::int32_t>& nextAt = FNextAt;
    nextAt.assign(depths * KindCount, n);
    FNext.resize((static_cast<std::size_t>(n) + 1) * KindCount);
    std::int32_t* const next = FNext.data();
    std::fill(next + static_cast<std::size_t>(n) * KindCount, next + (static_cast<std::size_t>(n) + 1) * KindCount, n);
    for (std::int32_t i = n - 1; i >= 0; --i) {
        std::int32_t* const at = &nextAt[static_cast<std::size_t>(FDepth[i]) * KindCount];
        if (const int kind = KindOf(text[i]); kind >= 0)
            at[kind] = i;
        std::memcpy(next + static_cast<std::size_t>(i) * KindCount, at, KindCount * sizeof *at);
    }
    FLastSum.resize(static_cast<std::size_t>(n) + 1);
    nextAt.assign(depths, -1);
    for (std::int32_t i = 0; i <= n; ++i) {
        const std::int32_t d = FDepth[i];
        FLastSum[i] = nextAt[d];
        if (i < n && (text[i] == '+' || text[i] == '-'))
            nextAt[d] = i;
    }
    return true;
}

bool TTreeBuilder::CanBuild(char decimalSeparator) { return decimalSeparator != '(' && decimalSeparator != ')'; }

void TTreeBuilder::TakeText(const TPart& part)
{
    const std::string& text = *FText;
    FOperand.assign(text, static_cast<std::size_t>(part.Begin), static_cast<std::size_t>(part.End - part.Begin));
    if (part.FlipSums || part.FlipProducts)
        for (std::int32_t i = part.Begin; i < part.End; ++i)
            if (FDepth[i] == part.Level)
                FOperand[static_cast<std::size_t>(i - part.Begin)] = Flipped(text[i], part.FlipSums, part.FlipProducts);
}

TTreeBuilder::TPart TTreeBuilder::Stripped(TPart part) const
{
    // In a balanced part the first "(" encloses the whole exactly when its
    // match is the last character.
    if (part.End - part.Begin >= 2 && (*FText)[part.Begin] == '(' && FMatch[part.Begin] == part.End - 1)
        return {part.Node, part.Begin + 1, part.End - 1, part.Level + 1, false, false};
    return part;
}

bool TTreeBuilder::TakeOperand(const TPart& part)
{
    if (static_cast<std::size_t>(part.End - part.Begin) > MaxOperandLength)
        return false;
    TakeText(part);
    if (!Qparser::Internal::IsOperandText(FOperand))
        return false;
    part.Node->Text = FOperand;
    return true;
}

bool TTreeBuilder::Build(const std::string& text, Tree* root, TNodePool& nodes)
{
    FText = &text;
    const bool built = Link() && Split(root, nodes);
    if (text.size() > KeptLength)
        Release();
    return built;
}

void TTreeBuilder::Release()
{
    for (std::vector<std::int32_t>* buffer : {&FDepth, &FMatch, &FNext, &FLastSum, &FOperatorsBefore, &FOpen, &FNextAt})
        std::vector<std::int32_t>().swap(*buffer);
    std::vector<TPart>().swap(FPending);
}

bool TTreeBuilder::Split(Tree* root, TNodePool& nodes)
{
    const std::string& text = *FText;
    const auto n = static_cast<std::int32_t>(text.size());
    std::vector<TPart>& pending = FPending;
    pending.assign(1, {root, 0, n, 0, false, false});
    bool isRoot = true;
    while (!pending.empty()) {
        const TPart part = pending.back();
        pending.pop_back();
        const std::int32_t b = part.Begin, e = part.End, level = part.Level;
        Tree* const node = part.Node;

        if (FOperatorsBefore[e] == FOperatorsBefore[b]) {
            // No operator: the whole part must be an operand. A part below
            // the root got here because it was not one.
            if (!isRoot || !TakeOperand(part))
                return false;
            isRoot = false;
            continue;
        }
        isRoot = false;

        // The split, by the binding rules at the part's own level: the first
        // "-", else the last "+", else the first "*", "/" or "m", else the
        // first "^", else the first "#". Flipped signs count as rewritten.
        std::int32_t at = Next(part.FlipSums ? KPlus : KMinus, b);
        char op = '-';
        if (at >= e) {
            at = FLastSum[e];
            op = '+';
            if (at < b) {
                op = 0;
                for (int kind : {KProduct, KPower, KFunction}) {
                    at = Next(kind, b);
                    if (at < e) {
                        op = Flipped(text[at], false, part.FlipProducts);
                        break;
                    }
                }
            }
        }
        // Operators only inside parentheses: the part before the split would
        // keep an unclosed "(", which no split can remove.
        if (op == 0)
            return false;

        TPart before{nullptr, b, at, level, part.FlipSums, part.FlipProducts};
        TPart after{nullptr, at + 1, e, level, part.FlipSums, part.FlipProducts};
        if (op == '-') {
            // Everything after the first "-" has its signs swapped; a "+"
            // right after it becomes a sign of the next operand and is left out.
            after.FlipSums = !after.FlipSums;
            if (after.Begin < e && Flipped(text[after.Begin], part.FlipSums, false) == '+')
                ++after.Begin;
        } else if (op == '/') {
            after.FlipProducts = !after.FlipProducts;
        }
        before = Stripped(before);
        after = Stripped(after);
        const bool leadingMinus = before.Begin == before.End && op == '-';
        if ((before.Begin == before.End && !leadingMinus) || after.Begin == after.End)
            return false;

        node->Text.assign(1, op);
        node->First = nodes.Take();
        node->Second = nodes.Take();
        before.Node = node->First;
        after.Node = node->Second;
        if (!TakeOperand(after))
            pending.push_back(after);
        if (leadingMinus)
            node->First->Text.assign(1, '0'); // a leading minus subtracts from zero
        else if (!TakeOperand(before))
            pending.push_back(before);
    }
    return true;
}
