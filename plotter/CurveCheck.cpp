/*
 * Each call builds a fresh QParser for one expression: SyntaxTip only asks whether the tree
 * builds, ValueAt also evaluates it at x.
 */
#include "plotter/CurveCheck.h"

#include "platform/Exception.h"
#include "plot/QParser.h"
#include "widgets/ExplanationToolTip.h"

namespace CurveCheck {

QString SyntaxTip(const std::string& expression)
{
    QParser parser;
    parser.SetExpression(expression);
    if (parser.CreateTree())
        return {};
    return ExplanationToolTip(parser.SyntaxErrorExplanation());
}

bool ValueAt(const std::string& expression, long double x, long double& y, std::string& text)
{
    QParser parser;
    // Precision 8 makes LongDoubleToStr give x with eight decimal places.
    parser.SetPrecision(8);
    parser.SetExpression(expression);
    if (!parser.CreateTree())
        return false;
    try {
        parser.SetX(parser.LongDoubleToStr(x));
        y = parser.Evaluate();
        text = parser.ErgebnisString();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace CurveCheck
