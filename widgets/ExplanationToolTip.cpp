#include "widgets/ExplanationToolTip.h"

QString ExplanationToolTip(const TSyntaxExplanation& e)
{
    // The texts are escaped, as a tool tip that starts with a tag is read as
    // rich text.
    QString tip = QStringLiteral("<p>Column %1: %2</p>")
                      .arg(e.Column)
                      .arg(QString::fromStdString(e.Message).toHtmlEscaped());
    if (!e.Suggestion.empty())
        tip += QStringLiteral("<p>Suggestion: %1</p>").arg(QString::fromStdString(e.Suggestion).toHtmlEscaped());
    return tip;
}
