#pragma once

#include "platform/QuorvaneExport.h"
#include "platform/TCanvas.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class TQGraphics;

/// A Qt widget that shows a TQGraphics: the component draws its plot onto
/// the project's canvas at the widget's size (DestinationWidth and
/// DestinationHeight follow it) whenever a property changes or the widget is
/// resized, and the widget shows the last finished drawing.
///
/// During a drawing the component hands control to the message loop; the
/// widget lets Qt's events run there (unless the application has set a
/// ProcessMessages hook of its own). A change, a resize or a new redraw
/// request that arrives then cancels the running drawing, and the widget
/// draws once more after it has returned: DrawToCanvas is never entered
/// twice, and a typing user never waits for a drawing to finish.
///
/// The Qt properties mirror the component's published properties, so that
/// Designer, style sheets (qproperty-Grid: true) and QObject::setProperty
/// reach them; their setters are named set<Property>, as uic calls them.
/// Extended values pass as double there; Graphics() reaches the component
/// itself, with its full precision.
class QUORVANE_EXPORT TQGraphicsWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList Expressions READ Expressions WRITE setExpressions)
    Q_PROPERTY(QStringList Colors READ Colors WRITE setColors)
    Q_PROPERTY(QStringList Steps READ Steps WRITE setSteps)
    Q_PROPERTY(QColor Background READ Background WRITE setBackground)
    Q_PROPERTY(bool PointsOnly READ PointsOnly WRITE setPointsOnly)
    Q_PROPERTY(bool Cross READ Cross WRITE setCross)
    Q_PROPERTY(QColor CrossColor READ CrossColor WRITE setCrossColor)
    Q_PROPERTY(bool Grid READ Grid WRITE setGrid)
    Q_PROPERTY(QColor GridColor READ GridColor WRITE setGridColor)
    Q_PROPERTY(double GridSpace READ GridSpace WRITE setGridSpace)
    Q_PROPERTY(double X_From READ X_From WRITE setX_From)
    Q_PROPERTY(double X_To READ X_To WRITE setX_To)
    Q_PROPERTY(double Y_From READ Y_From WRITE setY_From)
    Q_PROPERTY(double Y_To READ Y_To WRITE setY_To)
    Q_PROPERTY(double Y_MaxDifference READ Y_MaxDifference WRITE setY_MaxDifference)
    Q_PROPERTY(bool ClearCanvas READ ClearCanvas WRITE setClearCanvas)
    Q_PROPERTY(int LastResult READ LastResult NOTIFY Drawn DESIGNABLE false STORED false)

public:
    explicit TQGraphicsWidget(QWidget* parent = nullptr);
    ~TQGraphicsWidget() override;

    /// The component the widget shows. After changing it directly, call
    /// Invalidate(); the Qt property setters do that themselves.
    TQGraphics& Graphics() const;

    /// The result of the last DrawToCanvas that returned: -1 cancelled, 0
    /// every curve built, n the last expression line (from 1) that failed.
    int LastResult() const { return FLastResult; }
    /// The message of the exception that ended the last drawing (a window of
    /// no width, Steps shorter than Expressions ...), empty when it returned.
    QString LastError() const { return FLastError; }
    /// True while DrawToCanvas runs, that is while event handlers run from
    /// inside it.
    bool IsDrawing() const { return FInDrawToCanvas; }

    /// The picture shown: the last finished drawing with the overlay.
    QImage Image() const { return FImage; }
    /// The component's canvas as the last drawing left it.
    const TCanvas& Canvas() const;

    /// Something drawn over each finished drawing, onto a copy of the
    /// component's pixels (the canvas stays the component's). Empty for none.
    void SetOverlay(std::function<void(TCanvas& picture)> overlay);

    QStringList Expressions() const;
    void setExpressions(const QStringList& lines);
    QStringList Colors() const;
    void setColors(const QStringList& lines);
    QStringList Steps() const;
    void setSteps(const QStringList& lines);
    QColor Background() const;
    void setBackground(const QColor& color);
    bool PointsOnly() const;
    void setPointsOnly(bool on);
    bool Cross() const;
    void setCross(bool on);
    QColor CrossColor() const;
    void setCrossColor(const QColor& color);
    bool Grid() const;
    void setGrid(bool on);
    QColor GridColor() const;
    void setGridColor(const QColor& color);
    double GridSpace() const;
    void setGridSpace(double space);
    double X_From() const;
    void setX_From(double x);
    double X_To() const;
    void setX_To(double x);
    double Y_From() const;
    void setY_From(double y);
    double Y_To() const;
    void setY_To(double y);
    double Y_MaxDifference() const;
    void setY_MaxDifference(double difference);
    bool ClearCanvas() const;
    void setClearCanvas(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    /// Asks for a redraw: at once cancels a running drawing, which is then
    /// followed by one more; otherwise the widget draws when control returns
    /// to the event loop, once for any number of requests.
    void Invalidate();
    /// Draws now, and again while requests arrive during the drawing; a
    /// request during a drawing only cancels it (as Invalidate does).
    void Redraw();

signals:
    /// A DrawToCanvas returned with this result.
    void Drawn(int result);
    /// A drawing ended with an exception; the picture keeps what was drawn.
    void DrawingFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TState;

    void ShowPicture(TState& state);

    // The component and its canvas outlive the widget while a drawing runs:
    // an event handler may delete the widget inside DrawToCanvas.
    std::shared_ptr<TState> FState;
    std::function<void(TCanvas&)> FOverlay;
    QImage FImage;
    QTimer FRedrawTimer;
    int FLastResult = 0;
    QString FLastError;
    // FDrawing: a Redraw is under way (its drawings and their signals);
    // requests then cancel and are drawn by it.
    bool FDrawing = false;
    bool FInDrawToCanvas = false;
    bool FPending = false;
};
