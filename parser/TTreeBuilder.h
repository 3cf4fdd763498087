#pragma once

#ifndef QUORVANE_INTERNALS
#error "This header is internal to the Quorvane libraries: link Quorvane::parser_internals to use it."
#endif

#include "parser/TNodePool.h"
#include "parser/Tree.h"
#include "platform/QuorvaneExport.h"

#include <cstdint>
#include <string>
#include <vector>

/// Builds the tree of a normalised expression text by the same repeated
/// splitting as TParserPipeline::MakeTree, giving the same tree, in time and
/// memory linear in the length of the text.
//
// MakeTree copies and rescans every part it splits, so a chain of n
// operators costs n * n. Here a part is a range of the one text, and what
// the splitting needs of it is looked up instead of scanned:
// - a part's operators at its own level, the ones that can take the split,
//   are found by per-position links to the next operator of each kind at the
//   same parenthesis depth (and to the last "+" or "-" before a position);
// - the sign rewrite flips every "+" and "-" after the first "-" at the
//   part's level, and every "*" and "/" after the first "/" when the split
//   falls on it. The flipped characters are exactly those of the part after
//   the split, at that level, so each part carries two flags that say
//   whether its own level is flipped, and its characters are never copied;
// - a pair of enclosing parentheses is stripped by the position of the
//   matching parenthesis.
// A part longer than any operand can be (a number in the canonical form has
// at most 23 characters) is never tested as one, so no part is copied whole.
//
// The links assume balanced parentheses. A text whose parentheses do not
// balance can never be built (every parenthesis must be stripped in a pair
// before the parts become operands), so Build rejects it at once; the one
// exception, a decimal separator that is itself a parenthesis, is left to
// the caller (see CanBuild).
//
// One builder serves construction after construction and keeps its buffers,
// so that short texts are built without heap allocation.
class QUORVANE_EXPORT TTreeBuilder {
public:
    /// Whether Build decides a text exactly as MakeTree does: false only
    /// for a decimal separator "(" or ")", with which an operand may hold a
    /// parenthesis.
    static bool CanBuild(char decimalSeparator);

    /// Fills root (and creates its subtrees from nodes) as MakeTree would
    /// for text, and returns true when the whole tree was built. After false
    /// the nodes built so far stay linked, as with MakeTree, though they need
    /// not be the same. Operands are tested with IsOperandText.
    bool Build(const std::string& text, Tree* root, TNodePool& nodes);

    /// Operand texts are never longer than this.
    static constexpr std::size_t MaxOperandLength = 32;
    /// The buffers of a text up to this length are kept for the next one;
    /// those of a longer text are given back.
    static constexpr std::size_t KeptLength = 4096;

private:
    struct TPart {
        Tree* Node;
        std::int32_t Begin;
        std::int32_t End;
        std::int32_t Level;
        bool FlipSums;
        bool FlipProducts;
    };

    enum TKind { KMinus, KPlus, KProduct, KPower, KFunction, KindCount };

    /// Prepares the links for the text; false when its parentheses do not
    /// balance.
    bool Link();
    bool Split(Tree* root, TNodePool& nodes);
    /// The characters of a part as its rewrites have left them, in FOperand.
    void TakeText(const TPart& part);
    /// Strips one enclosing pair of parentheses from a part, as
    /// EntferneKlammern does for a balanced text.
    TPart Stripped(TPart part) const;
    /// A child part that is an operand becomes a leaf; true when it did.
    bool TakeOperand(const TPart& part);
    /// Gives the buffers of a long text back.
    void Release();
    std::int32_t Next(int kind, std::int32_t position) const
    {
        return FNext[static_cast<std::size_t>(position) * KindCount + static_cast<std::size_t>(kind)];
    }

    const std::string* FText = nullptr;
    // Depth of parentheses before each position (one more entry for the end).
    std::vector<std::int32_t> FDepth;
    // For a "(": the position of its ")".
    std::vector<std::int32_t> FMatch;
    // Next operator of a kind at or after a position, at the depth before
    // it: the kinds of one position side by side.
    std::vector<std::int32_t> FNext;
    // Last "+" or "-" before a position, at the depth before it; -1 if none.
    std::vector<std::int32_t> FLastSum;
    // Operators (of any depth) before a position.
    std::vector<std::int32_t> FOperatorsBefore;
    std::vector<std::int32_t> FOpen;
    std::vector<std::int32_t> FNextAt;
    std::vector<TPart> FPending;
    std::string FOperand;
};
