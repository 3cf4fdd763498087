#pragma once

#include "parser/TSyntaxExplanation.h"
#include "platform/QuorvaneExport.h"

#include <QString>

/// The tool tip that shows a syntax error's explanation beside the text it
/// explains: the column, the rule and the suggestion, as rich text (so that
/// a long message wraps). The evaluator's result box and the plotter's
/// curve rows use it alike.
QUORVANE_EXPORT QString ExplanationToolTip(const TSyntaxExplanation& explanation);
