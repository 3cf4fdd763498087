#include "parser/EvaluationOrder.h"
#include "parser/TParserPipeline.h"

#include "platform/Exception.h"
#include "platform/MathRoutines.h"
#include "platform/NumericEnvironment.h"

#include <cmath>
#include <cstdint>
#include <vector>

using Qparser::Internal::WalkInEvaluationOrder;

long double TParserPipeline::Eval(const Tree* root)
{
    std::vector<long double> values;
    WalkInEvaluationOrder(
        root, [&](const Tree& n) { values.push_back(StrToLongDouble(n.Text)); },
        [&](const Tree& n, char op) {
            if (op == '#') {
                values.back() = Function(n.First->Text, values.back());
                return;
            }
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
        if (std::isnan(s) || s == 0)
            throw Exception("Division durch 0");
        return CheckedDiv(f, s);
    case 'm':
        return modl(f, s);
    case '^':
        if (!FOptions.GuardedPower)
            return Power(RoundToDouble(f), RoundToDouble(s));
        try {
            return Power(RoundToDouble(f), RoundToDouble(s));
        } catch (const Exception&) {
            throw Exception("Kein negativer Ausdruck unter Wurzel erlaubt.");
        }
    default:
        return 0;
    }
}

long double TParserPipeline::Function(const std::string& code, long double v)
{
    if (code == "s")
        return Sine(RoundToDouble(v));
    if (code == "c")
        return Cosine(RoundToDouble(v));
    if (code == "t")
        return Tangent(RoundToDouble(v));
    if (code == "n" || code == "g") {
        if (!(v > 0))
            throw Exception("Log von X mit X <= 0");
        const long double ln = LnExtended(v);
        return code == "n" ? ln : ln / LnExtended(10.0L);
    }
    if (code == "r")
        return AbsExtended(v);
    return 0;
}

long double TParserPipeline::modl(long double a, long double b) const
{
    if (b == 0)
        return 0;
    if (!std::isfinite(a) || !std::isfinite(b))
        return a;
    const long double q = a / b;
    constexpr long double twoPow63 = 9223372036854775808.0L;
    if (!(std::fabs(q) < twoPow63))
        return std::fmod(a, b); // the exact remainder, with the sign of a
    const auto n = static_cast<std::int64_t>(q);
    return a - b * static_cast<long double>(n);
}
