#pragma once

// The order in which a tree is evaluated, shared by the plain tree walk and
// the compiler of the evaluation program.

#include "parser/ErrorMessages.h"
#include "parser/Language.h"
#include "parser/Tree.h"

#include <string>
#include <vector>

namespace Qparser::Internal {

/// The operator code of a node's text as the evaluation tests it; 0 for a
/// leaf.
inline char OperatorOf(const std::string& text)
{
    return text.size() == 1 && IsOneOf(text[0], Operators) ? text[0] : 0;
}

/// A node of the walk still to finish, and how far it got.
struct TWalkFrame {
    const Tree* Node;
    int Stage;
};

/// Visits a tree in the order of its evaluation, with an explicit stack so
/// that no depth exhausts the machine's stack: operands as they are reached,
/// an operator once its operands are done, Second before First (the error of
/// the second operand is the one that wins) and First not at all under "#",
/// whose First is the function code. An operator node without both links
/// (what a failed construction can leave) raises "Syntax Error". frames is
/// the walk's stack, kept by the caller so that its memory is reused.
template <typename TOnOperand, typename TOnOperator>
void WalkInEvaluationOrder(const Tree* root, std::vector<TWalkFrame>& frames, TOnOperand onOperand,
                           TOnOperator onOperator)
{
    frames.clear();
    frames.push_back({root, 0});
    while (!frames.empty()) {
        TWalkFrame& frame = frames.back();
        const Tree* n = frame.Node;
        if (!n)
            SyntaxError();
        const char op = OperatorOf(n->Text);
        if (op == 0) {
            frames.pop_back();
            onOperand(*n);
            continue;
        }
        if (!n->First || !n->Second)
            SyntaxError();
        if (frame.Stage == 0) {
            frame.Stage = op == '#' ? 2 : 1;
            frames.push_back({n->Second, 0});
            continue;
        }
        if (frame.Stage == 1) {
            frame.Stage = 2;
            frames.push_back({n->First, 0});
            continue;
        }
        frames.pop_back();
        onOperator(*n, op);
    }
}

} // namespace Qparser::Internal
