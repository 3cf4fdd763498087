#include "parser/Splitting.h"
#include "parser/Language.h"
#include "parser/TParserPipeline.h"
#include "parser/TTreeBuilder.h"

#include "platform/FormatSettings.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Qparser::Internal {

bool EnclosedWhole(const std::string& text)
{
    if (text.empty() || text.front() != '(' || text.back() != ')')
        return false;
    int level = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            if (level != 0 || i == 0)
                ++level;
            else
                return false; // the first pair closes before the end
        } else if (text[i] == ')') {
            --level;
        }
    }
    return true;
}

void StripEnclosingPair(std::string& text)
{
    if (EnclosedWhole(text)) {
        text.pop_back();
        text.erase(0, 1);
    }
}

} // namespace Qparser::Internal

namespace {

// The sign rewrite, with or without the swap of "*" and "/".
std::string Rewrite(std::string text, bool swapProducts)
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

// The position of the first "/" outside all parentheses, or npos.
std::size_t FirstOuterSlash(const std::string& text)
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

} // namespace

using namespace Qparser::Internal;

std::string TParserPipeline::EntferneKlammern(const std::string& text) const
{
    return EnclosedWhole(text) ? text.substr(1, text.size() - 2) : text;
}

std::string TParserPipeline::Assiotiativitaet(std::string text) const { return Rewrite(std::move(text), true); }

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
        if (text[i] == '(') {
            depth += DepthStep;
        } else if (text[i] == ')') {
            depth -= DepthStep;
        } else if (const TBinding binding = BindingOf(text[i]); binding.Weight != 0) {
            take(i, depth + binding.Weight, depth + binding.Test);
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

bool TParserPipeline::BuildTree(Tree* root, const std::string& text)
{
    if (!TTreeBuilder::CanBuild(DecimalSeparator()))
        return text.size() <= ReferenceMaxLength && MakeTree(root, text);
    TParserUnit& unit = Unit();
    return unit.Builder.Build(text, root, unit.Nodes);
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
            if (!IsOperandText(part))
                return false;
            n->Text = std::move(part);
            continue;
        }
        if (op.empty() || before.empty() || after.empty())
            return false;
        n->Text = op;
        n->First = new Tree{before};
        n->Second = new Tree{after};
        if (!IsOperandText(after))
            pending.emplace_back(n->Second, after);
        if (!IsOperandText(before))
            pending.emplace_back(n->First, before);
    }
    return true;
}
