#include "app/TCompactCheckBoxStyle.h"

// No base style given: QProxyStyle follows the application's style.
TCompactCheckBoxStyle::TCompactCheckBoxStyle() = default;

int TCompactCheckBoxStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_CheckBoxLabelSpacing)
        return kLabelSpacing;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
