/*
 * Turns the problems' edits into one mended text: each edit is moved from blank-free positions to
 * bytes of the typed text, the edits are ordered by place and rank, and they are spliced into the
 * typed text in one pass. Mendable says whether another round can help, and First picks the
 * problem that is told.
 */
#include "parser/SyntaxProblems.h"

#include <algorithm>

namespace SyntaxExplanation {

namespace {

// An edit placed in bytes of the typed text, with the rank that orders edits at the same place.
struct TTypedEdit {
    std::size_t Begin;
    std::size_t End;
    std::string Text;
    // At one place: closing parentheses, then operators, then openings (so
    // "2*-3x" becomes "2*(-3)*x"), then replacements.
    int Rank;
};

int RankOf(const TEdit& edit)
{
    // A replacement ranks last, so at one place the inserted text comes before it; an insertion of
    // ")" ranks 0, of "(" 2, and any other insertion 1.
    if (edit.Begin != edit.End)
        return 3;
    return edit.Text == ")" ? 0 : edit.Text == "(" ? 2 : 1;
}

} // namespace

std::string Apply(const std::string& typed, const SyntaxTokens::TView& view, const std::vector<TProblem>& problems)
{
    std::vector<TTypedEdit> edits;
    for (const TProblem& problem : problems)
        for (const TEdit& edit : problem.Fix) {
            std::size_t begin = 0, end = 0;
            // A replacement reaches from the first mapped byte to just past the last, so blanks
            // inside the span are replaced too.
            if (edit.Begin != edit.End) {
                begin = view.Source[edit.Begin];
                end = view.Source[edit.End - 1] + 1;
            } else if (edit.After && edit.Begin > 0) {
                begin = end = view.Source[edit.Begin - 1] + 1;
            } else {
                // A Begin past the last blank-free byte inserts at the end of the typed text.
                begin = end = edit.Begin < view.Source.size() ? view.Source[edit.Begin] : typed.size();
            }
            edits.push_back({begin, end, edit.Text, RankOf(edit)});
        }
    // Stable, so edits with the same place and rank keep the order of their problems.
    std::stable_sort(edits.begin(), edits.end(), [](const TTypedEdit& a, const TTypedEdit& b) {
        return a.Begin != b.Begin ? a.Begin < b.Begin : a.Rank < b.Rank;
    });
    std::string out;
    out.reserve(typed.size() + 16);
    std::size_t at = 0;
    for (const TTypedEdit& edit : edits) {
        // An edit that starts inside the span of one already applied is dropped here; the next
        // round re-explains the candidate and can bring it back.
        if (edit.Begin < at)
            continue;
        out.append(typed, at, edit.Begin - at);
        out += edit.Text;
        at = edit.End;
    }
    out.append(typed, at, std::string::npos);
    return out;
}

bool Mendable(const std::vector<TProblem>& problems)
{
    return std::any_of(problems.begin(), problems.end(), [](const TProblem& p) { return !p.Fix.empty(); });
}

const TProblem& First(const std::vector<TProblem>& problems)
{
    return *std::min_element(problems.begin(), problems.end(), [](const TProblem& a, const TProblem& b) {
        // A lexical problem sorts before one that is not; otherwise the smaller Begin wins.
        return a.Lexical != b.Lexical ? a.Lexical : a.Begin < b.Begin;
    });
}

} // namespace SyntaxExplanation
