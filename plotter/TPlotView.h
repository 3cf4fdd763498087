#pragma once

#include "plotter/PlotNavigation.h"
#include "widgets/TQGraphicsWidget.h"

#include <QPoint>
#include <QPointF>

#include <optional>

class QRubberBand;

/// The plotter's plot: TQGraphicsWidget with the mouse and the keys.
/// The wheel zooms about the cursor, dragging pans, dragging with Ctrl
/// zooms to the rectangle; + and - zoom about the middle, the arrow keys
/// pan by a tenth of the window, Home returns to the home window. The view
/// only asks for windows; the plotter decides.
class TPlotView : public TQGraphicsWidget {
    Q_OBJECT

public:
    explicit TPlotView(QWidget* parent = nullptr);

    /// The window the view draws now.
    TWindow Window() const;
    /// The canvas pixel under a point of the widget (device pixels).
    QPointF PixelAt(const QPointF& position) const;

    /// Marks a point of the trace, in canvas pixels; nothing clears it.
    void SetTraceMark(std::optional<QPointF> pixel);
    std::optional<QPointF> TraceMark() const { return FTraceMark; }

signals:
    void WindowRequested(const TWindow& window);
    void HomeRequested();
    /// The mouse is over the canvas pixel (fractional), or has left (none).
    void CursorMoved(std::optional<QPointF> pixel);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class TDrag { None, Pan, Zoom };

    int PixelWidth() const;
    int PixelHeight() const;
    void ZoomAboutMiddle(long double factor);

    TDrag FDrag = TDrag::None;
    QPoint FDragStart;
    TWindow FDragWindow;
    QRubberBand* FBand;
    std::optional<QPointF> FTraceMark;
};
