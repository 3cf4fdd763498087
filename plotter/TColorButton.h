#pragma once

#include <QColor>
#include <QToolButton>

#include <functional>
#include <optional>

/// A button that shows a colour as a swatch; a click asks for another one
/// with the chooser (the colour dialog unless replaced) and reports it.
class TColorButton : public QToolButton {
    Q_OBJECT

public:
    using TChooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;

    explicit TColorButton(QWidget* parent = nullptr);

    QColor Color() const { return FColor; }
    /// Shows the colour; sends no signal.
    void SetColor(const QColor& color);
    void SetChooser(TChooser chooser) { FChooser = std::move(chooser); }

signals:
    /// The user chose a colour.
    void ColorChosen(const QColor& color);

private:
    void Choose();

    QColor FColor;
    TChooser FChooser;
};
