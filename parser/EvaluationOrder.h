#pragma once

#include "parser/ErrorMessages.h"
#include "parser/Tree.h"

#include <string>
#include <vector>

namespace Qparser::Internal {

// Operator codes as Eval tests them, in its order; 0 for a leaf.
inline char OperatorOf(const std::string& text)
{
    if (text.size() != 1)
        return 0;
    switch (text[0]) {
    case '+': case '*': case '-': case '/': case 'm': case '^': case '#':
        return text[0];
    default:
        return 0;
    }
}

// Visits a tree in the order of its evaluation, with an explicit stack so
// that no depth exhausts the machine's stack: operands as they are reached,
// an operator once its operands are done, Second before First (the error of
// the second operand is the one that wins) and First not at all under "#",
// whose First is the function code.
template <typename TOnOperand, typename TOnOperator>
void WalkInEvaluationOrder(const Tree* root, TOnOperand onOperand, TOnOperator onOperator)
{
    struct Frame {
        const Tree* Node;
        int Stage;
    };
    std::vector<Frame> frames{{root, 0}};
    while (!frames.empty()) {
        Frame& frame = frames.back();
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
