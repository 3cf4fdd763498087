#include "parser/TParserPipeline.h"
#include "parser/TTreeBuilder.h"

#include "platform/FormatSettings.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string TParserPipeline::EntferneKlammern(const std::string& text) const
{
    if (text.empty() || text.front() != '(' || text.back() != ')')
        return text;
    int level = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            if (level != 0 || i == 0)
                ++level;
            else
                return text; // the first pair closes before the end
        } else if (text[i] == ')') {
            --level;
        }
    }
    return text.substr(1, text.size() - 2);
}

std::string TParserPipeline::Assiotiativitaet(std::string text) const { return Rewrite(std::move(text), true); }

std::string TParserPipeline::Rewrite(std::string text, bool swapProducts)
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

std::size_t TParserPipeline::FirstOuterSlash(const std::string& text)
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
        switch (text[i]) {
        case '(': depth += 16; break;
        case ')': depth -= 16; break;
        case '-': take(i, depth + 1, depth + 1); break;
        case '+': take(i, depth + 2, depth + 1); break; // the last "+" at a depth wins
        case '*': case '/': case 'm': take(i, depth + 2, depth + 2); break;
        case '^': take(i, depth + 4, depth + 4); break;
        case '#': take(i, depth + 8, depth + 8); break;
        default: break;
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

bool TParserPipeline::BuildTree(Tree* root, const std::string& text) const
{
    if (!TTreeBuilder::CanBuild(DecimalSeparator()))
        return text.size() <= ReferenceMaxLength && MakeTree(root, text);
    TTreeBuilder builder(text, [this](const std::string& part) { return IsZahl(part); });
    return builder.Build(root);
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
            if (!IsZahl(part))
                return false;
            n->Text = std::move(part);
            continue;
        }
        if (op.empty() || before.empty() || after.empty())
            return false;
        n->Text = op;
        n->First = new Tree{before};
        n->Second = new Tree{after};
        if (!IsZahl(after))
            pending.emplace_back(n->Second, after);
        if (!IsZahl(before))
            pending.emplace_back(n->First, before);
    }
    return true;
}
