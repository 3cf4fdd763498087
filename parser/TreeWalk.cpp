/*
 * Evaluates a parsed expression tree on a stack of long double values that grows as
 * WalkInEvaluationOrder visits the nodes. A leaf pushes its text read as a number, and a function
 * node replaces the top value. Any other operator pops the top value and combines it with the one
 * beneath, whose place the result takes.
 */
#include "parser/EvaluationOrder.h"
#include "parser/Language.h"
#include "parser/Operations.h"
#include "parser/TParserPipeline.h"

#include "platform/Exception.h"
#include "platform/MathRoutines.h"
#include "platform/NumericEnvironment.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Qparser::Internal;

long double TParserPipeline::Eval(const Tree* root)
{
    std::vector<long double> values;
    std::vector<TWalkFrame> frames;
    WalkInEvaluationOrder(
        root, frames, [&](const Tree& n) { values.push_back(StrToLongDouble(n.Text)); },
        [&](const Tree& n, char op) {
            if (op == ApplyOperator) {
                values.back() = Function(n.First->Text, values.back());
                return;
            }
            // The value pushed last becomes Combine's f, and the one below it becomes s.
            const long double f = values.back();
            values.pop_back();
            values.back() = Combine(op, f, values.back());
        });
    return values.back();
}

long double TParserPipeline::Combine(char op, long double f, long double s)
{
    switch (op) {
    case '+':
        return CheckedAdd(f, s);
    case '-':
        return CheckedSub(f, s);
    case '*':
        // No multiplication when an operand is zero, so 0 times infinity is 0.
        if (CompareEqualZero(s) || CompareEqualZero(f))
            return 0;
        return CheckedMul(f, s);
    case '/':
        // A NaN divisor is refused the same way as zero.
        if (std::isnan(s) || s == 0)
            throw Exception(DivisionByZeroMessage);
        return CheckedDiv(f, s);
    case RemainderOperator:
        return modl(f, s);
    case '^':
        // Without GuardedPower, an Exception from Power passes through unchanged; with it, the
        // message becomes FailedPowerMessage.
        if (!FOptions.GuardedPower)
            return Power(RoundToDouble(f), RoundToDouble(s));
        try {
            return Power(RoundToDouble(f), RoundToDouble(s));
        } catch (const Exception&) {
            throw Exception(FailedPowerMessage);
        }
    default:
        return 0;
    }
}

long double TParserPipeline::Function(const std::string& code, long double v)
{
    // Codes longer than one character yield 0, as unknown codes do.
    const char c = code.size() == 1 ? code[0] : '\0';
    switch (c) {
    case SineCode:
        return Sine(RoundToDouble(v));
    case CosineCode:
        return Cosine(RoundToDouble(v));
    case TangentCode:
        return Tangent(RoundToDouble(v));
    case LnCode:
    case LgCode: {
        // The negated test refuses NaN as well as zero and negatives; lg is ln divided by ln 10.
        if (!(v > 0))
            throw Exception(LogDomainMessage);
        const long double ln = LnExtended(v);
        return c == LnCode ? ln : ln / LnExtended(10.0L);
    }
    case AbsCode:
        return AbsExtended(v);
    default:
        return 0;
    }
}

long double TParserPipeline::modl(long double a, long double b) const { return Remainder(a, b); }
