#pragma once

#include <QProxyStyle>

/// The application's style with the narrow gap between a check box and its
/// caption that the form's fixed check box width was laid out for.
class TCompactCheckBoxStyle : public QProxyStyle {
public:
    /// Gap in pixels between the indicator and the caption.
    static constexpr int kLabelSpacing = 4;

    TCompactCheckBoxStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
