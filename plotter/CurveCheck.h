#pragma once

#include <QString>

#include <string>

/// The plot parser's view of one curve, for the plotter's rows and its trace
/// mode. Each call builds the curve's tree into the plot parser's shared
/// tree, so the plotter calls these only while no drawing runs.
namespace CurveCheck {

/// The tool tip of a row whose expression the plot parser rejects: the
/// parser's explanation of the error. Empty when the expression builds.
QString SyntaxTip(const std::string& expression);

/// The curve's value at world x, computed as the drawing computes a point:
/// with the plot parser, x passed as its text with eight decimal places.
/// False where the drawing leaves the point out (no tree, an evaluation
/// error); text is the value's result text.
bool ValueAt(const std::string& expression, long double x, long double& y, std::string& text);

} // namespace CurveCheck
