#pragma once

// The problems the explanation of a syntax error finds, each with a place
// and, where the intent is plain, the edits that mend it; and the text with
// the edits applied.

#include "parser/SyntaxTokens.h"

#include <cstddef>
#include <string>
#include <vector>

namespace SyntaxExplanation {

// An edit of the blank-free text: bytes [Begin, End) replaced by Text. An
// insertion (Begin == End) goes right after the byte before it (After) or
// right before the byte at Begin, so blanks around it stay where they were.
struct TEdit {
    std::size_t Begin;
    std::size_t End;
    std::string Text;
    bool After = false;
};

struct TProblem {
    std::size_t Begin; // bytes of the blank-free text
    std::size_t End;
    std::string Message;
    std::vector<TEdit> Fix; // empty: no unambiguous correction
    bool Lexical = false;   // a character outside the language, told first
};

/// The typed text with the edits applied (view being the typed text without
/// its blanks); an edit that overlaps an earlier one waits for the next
/// round.
std::string Apply(const std::string& typed, const SyntaxTokens::TView& view, const std::vector<TProblem>& problems);

/// Whether any problem has edits that mend it.
bool Mendable(const std::vector<TProblem>& problems);

/// The problem told: characters outside the language before all else, since
/// they make the rest hard to read; then the leftmost.
const TProblem& First(const std::vector<TProblem>& problems);

} // namespace SyntaxExplanation
