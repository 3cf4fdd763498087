/*
 * Shows a colour as a bordered swatch icon with a tool tip giving its name and components. A click
 * asks the chooser, or the colour dialog when none is set, for a new colour. SetColor only
 * repaints, while Choose also emits ColorChosen.
 */
#include "plotter/TColorButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(false);
    setIconSize(QSize(24, 14));
    connect(this, &QToolButton::clicked, this, &TColorButton::Choose);
    SetColor(Qt::black);
}

void TColorButton::SetColor(const QColor& color)
{
    FColor = color;
    QPixmap swatch(iconSize());
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
    setToolTip(tr("%1 (red %2, green %3, blue %4): click to choose another colour")
                   .arg(color.name())
                   .arg(color.red())
                   .arg(color.green())
                   .arg(color.blue()));
}

void TColorButton::Choose()
{
    const std::optional<QColor> chosen =
        FChooser ? FChooser(FColor, this) : [&]() -> std::optional<QColor> {
            const QColor c = QColorDialog::getColor(FColor, this, tr("Choose a colour"));
            return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
        }();
    // A cancelled choice, or the same colour again, changes nothing and sends no signal.
    if (!chosen || *chosen == FColor)
        return;
    SetColor(*chosen);
    emit ColorChosen(*chosen);
}
