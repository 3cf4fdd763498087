/*
 * Turns wheel, drag and key input into requested windows, computed with PlotNavigation from the
 * window currently drawn, and emits them without applying them. A drag keeps its start point and
 * its window from press to release; a Ctrl drag shows a rubber band. Positions are converted to
 * device pixels before any window maths, and the trace mark is painted over the base widget's
 * picture.
 */
#include "plotter/TPlotView.h"

#include "plot/TQGraphics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>

#include <cmath>

using namespace PlotNavigation;

TPlotView::TPlotView(QWidget* parent) : TQGraphicsWidget(parent), FBand(new QRubberBand(QRubberBand::Rectangle, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setToolTip(tr("Wheel: zoom; drag: move; Ctrl+drag: zoom to the rectangle; + - arrows Home: the same by keys"));
}

TWindow TPlotView::Window() const
{
    const TQGraphics& g = Graphics();
    return {g.X_From(), g.X_To(), g.Y_From(), g.Y_To()};
}

int TPlotView::PixelWidth() const { return qRound(width() * devicePixelRatioF()); }
int TPlotView::PixelHeight() const { return qRound(height() * devicePixelRatioF()); }

QPointF TPlotView::PixelAt(const QPointF& position) const { return position * devicePixelRatioF(); }

void TPlotView::SetTraceMark(std::optional<QPointF> pixel)
{
    if (pixel == FTraceMark)
        return;
    FTraceMark = pixel;
    update();
}

void TPlotView::wheelEvent(QWheelEvent* event)
{
    // A wheel turned sideways gives zero here and is ignored, so a parent can use it.
    const int notches = event->angleDelta().y();
    if (notches == 0) {
        event->ignore();
        return;
    }
    const QPointF pixel = PixelAt(event->position());
    const TWindow w = Window();
    emit WindowRequested(ZoomedAbout(w, ColumnToX(w, pixel.x(), PixelWidth()), RowToY(w, pixel.y(), PixelHeight()),
                                     std::pow(ZoomStep, notches / 120.0L)));
    event->accept();
}

void TPlotView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        TQGraphicsWidget::mousePressEvent(event);
        return;
    }
    // The start stays in widget coordinates for the band; the window is the one at press time.
    FDragStart = event->position().toPoint();
    FDragWindow = Window();
    if (event->modifiers() & Qt::ControlModifier) {
        FDrag = TDrag::Zoom;
        FBand->setGeometry(QRect(FDragStart, QSize()));
        FBand->show();
    } else {
        FDrag = TDrag::Pan;
        setCursor(Qt::ClosedHandCursor);
    }
}

void TPlotView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit CursorMoved(PixelAt(event->position()));
    if (FDrag == TDrag::Pan) {
        // The pan is computed from the press window and the total offset, so each move stands
        // alone and does not build on earlier requests.
        const QPointF moved = PixelAt(at - FDragStart);
        emit WindowRequested(Panned(FDragWindow, moved.x(), moved.y(), PixelWidth(), PixelHeight()));
    } else if (FDrag == TDrag::Zoom) {
        FBand->setGeometry(QRect(FDragStart, at).normalized());
    }
}

void TPlotView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || FDrag == TDrag::None) {
        TQGraphicsWidget::mouseReleaseEvent(event);
        return;
    }
    const TDrag drag = FDrag;
    FDrag = TDrag::None;
    setCursor(Qt::CrossCursor);
    // A pan was already requested move by move; only a zoom acts at release.
    if (drag != TDrag::Zoom)
        return;
    FBand->hide();
    // Both corners go to device pixels, to match the PixelWidth and PixelHeight given to ZoomedTo.
    const QPointF a = PixelAt(FDragStart), b = PixelAt(event->position());
    // A click or a slip of the hand is no rectangle.
    if (std::abs(a.x() - b.x()) < 3 || std::abs(a.y() - b.y()) < 3)
        return;
    emit WindowRequested(ZoomedTo(FDragWindow, a.x(), a.y(), b.x(), b.y(), PixelWidth(), PixelHeight()));
}

void TPlotView::ZoomAboutMiddle(long double factor)
{
    const TWindow w = Window();
    // The middle of the current window: x from -2 to 6 gives 2.
    emit WindowRequested(ZoomedAbout(w, (w.XFrom + w.XTo) / 2, (w.YFrom + w.YTo) / 2, factor));
}

void TPlotView::keyPressEvent(QKeyEvent* event)
{
    const int W = PixelWidth(), H = PixelHeight();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomAboutMiddle(ZoomStep);
        break;
    case Qt::Key_Minus:
        ZoomAboutMiddle(1 / ZoomStep);
        break;
    // An arrow shows more of its side: the picture moves the other way.
    case Qt::Key_Left:
        emit WindowRequested(Panned(Window(), W * PanStep, 0, W, H));
        break;
    case Qt::Key_Right:
        emit WindowRequested(Panned(Window(), -W * PanStep, 0, W, H));
        break;
    case Qt::Key_Up:
        emit WindowRequested(Panned(Window(), 0, H * PanStep, W, H));
        break;
    case Qt::Key_Down:
        emit WindowRequested(Panned(Window(), 0, -H * PanStep, W, H));
        break;
    case Qt::Key_Home:
        emit HomeRequested();
        break;
    case Qt::Key_Escape:
        // Escape ends a drag: a pan returns to the window at press, and a zoom only drops the
        // band. With no drag, Escape goes to the base class.
        if (FDrag != TDrag::None) {
            if (FDrag == TDrag::Pan)
                emit WindowRequested(FDragWindow);
            FDrag = TDrag::None;
            FBand->hide();
            setCursor(Qt::CrossCursor);
            break;
        }
        [[fallthrough]];
    default:
        TQGraphicsWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TPlotView::leaveEvent(QEvent* event)
{
    emit CursorMoved(std::nullopt);
    TQGraphicsWidget::leaveEvent(event);
}

void TPlotView::paintEvent(QPaintEvent* event)
{
    TQGraphicsWidget::paintEvent(event);
    if (!FTraceMark)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark is in canvas pixels; dividing by the device pixel ratio brings it back to widget
    // coordinates for the painter.
    const QPointF at = *FTraceMark / devicePixelRatioF();
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // A ring of radius 5, with short ticks from 6 to 9 to the left and right of its centre.
    painter.drawEllipse(at, 5, 5);
    painter.drawLine(at + QPointF(-9, 0), at + QPointF(-6, 0));
    painter.drawLine(at + QPointF(6, 0), at + QPointF(9, 0));
}
