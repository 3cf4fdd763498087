/*
 * Shows a TQGraphics plot in a Qt widget. Each property setter passes its value to the component
 * and calls Invalidate, which schedules Redraw through a single-shot timer of zero interval, so
 * that several changes merge into one drawing. Redraw draws into the canvas of the shared state
 * while Qt events may run. A change that arrives during a drawing cancels it and sets FPending,
 * and the loop in Redraw then draws again. The result, with the optional overlay drawn on a copy,
 * is turned into FImage, which paintEvent paints.
 */
#include "widgets/TQGraphicsWidget.h"

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/TColor.h"
#include "platform/TStrings.h"
#include "plot/TQGraphics.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// Held through a shared_ptr, so a drawing in progress keeps the canvas and the component alive
// even if the widget is deleted by an event run during the drawing.
struct TQGraphicsWidget::TState {
    TQGraphics Graphics{nullptr};
    // What the component draws on, and the copy the overlay draws on.
    TCanvas Canvas{0, 0};
    TCanvas Picture{0, 0};
};

namespace {

// How one drawing ended.
struct TOutcome {
    // Stays 0 when nothing was drawn because the size was empty.
    int Result = 0;
    bool Failed = false;
    QString Error;
};

// Packs the colour as 0x00BBGGRR: red 0x12, green 0x34 and blue 0x56 give 0x563412.
TColor ToColor(const QColor& color)
{
    return static_cast<TColor>(color.red() | color.green() << 8 | color.blue() << 16);
}

QColor FromColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QStringList FromLines(const TStrings& lines)
{
    QStringList list;
    for (int i = 0; i < lines.Count(); ++i)
        list.append(QString::fromStdString(lines.Strings(i)));
    return list;
}

TStringList ToLines(const QStringList& list)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& line : list)
        lines.push_back(line.toStdString());
    return TStringList(std::move(lines));
}

// While the component draws, ProcessMessages runs Qt's events, unless the
// application has a hook of its own (the evaluator's does the same).
class TMessageHook {
public:
    // Installs a hook only when none is set, and removes only the one it installed. A nested
    // drawing and an application's own hook are therefore left alone.
    TMessageHook() : FOwn(!Application().HasProcessMessagesHook())
    {
        if (FOwn)
            Application().SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
    }
    ~TMessageHook()
    {
        if (FOwn)
            Application().SetProcessMessagesHook({});
    }
    TMessageHook(const TMessageHook&) = delete;
    TMessageHook& operator=(const TMessageHook&) = delete;

private:
    bool FOwn;
};

// Draws the plot at the given size; touches nothing but the state, which
// the caller keeps alive, since the widget may be gone when it returns.
TOutcome DrawState(TCanvas& canvas, TQGraphics& graphics, int width, int height)
{
    // The destination size is set even for an empty widget, and the canvas is remade only when its
    // size changes. A width or height below 1 draws nothing and reports result 0 with no failure.
    TOutcome outcome;
    graphics.SetDestWidth(width);
    graphics.SetDestHeight(height);
    if (canvas.Width() != width || canvas.Height() != height)
        canvas = TCanvas(width, height);
    if (width < 1 || height < 1)
        return outcome;
    const TMessageHook hook;
    try {
        // DrawToCanvas can run Qt events through ProcessMessages, so a handler may change or
        // delete the widget during this call.
        outcome.Result = graphics.DrawToCanvas(canvas);
    } catch (const Exception& e) {
        outcome.Failed = true;
        outcome.Error = QString::fromStdString(e.Message());
    } catch (const std::exception& e) {
        // Out of memory for the canvas of a huge widget, say: an exception
        // must not cross Qt's event loop.
        outcome.Failed = true;
        outcome.Error = QString::fromLocal8Bit(e.what());
    }
    return outcome;
}

// The canvas holds 0x00BBGGRR; the image is 0xFFRRGGBB, which every
// backing store takes without converting again. One pass that the compiler
// vectorises, done once a drawing rather than on every paint.
void CopyPixels(const TCanvas& canvas, QImage& image)
{
    // The image is made again only when its size or format differs. A canvas pixel of 0x00563412
    // (red 0x12, green 0x34, blue 0x56) becomes 0xFF123456.
    const int width = canvas.Width(), height = canvas.Height();
    if (image.width() != width || image.height() != height || image.format() != QImage::Format_RGB32)
        image = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const TColor* from = canvas.ScanLine(y);
        auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto p = static_cast<std::uint32_t>(from[x]);
            to[x] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
        }
    }
}

} // namespace

TQGraphicsWidget::TQGraphicsWidget(QWidget* parent) : QWidget(parent), FState(std::make_shared<TState>())
{
    // The opaque attribute is used because paintEvent covers every pixel, with the image or with
    // the background. The Invalidate at the end schedules the first drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FRedrawTimer.setSingleShot(true);
    FRedrawTimer.setInterval(0);
    connect(&FRedrawTimer, &QTimer::timeout, this, &TQGraphicsWidget::Redraw);
    Invalidate();
}

TQGraphicsWidget::~TQGraphicsWidget()
{
    // A drawing still running (this widget was deleted from an event handler
    // inside it) stops at its next test and finds the widget gone.
    if (FDrawing)
        FState->Graphics.Cancel();
}

TQGraphics& TQGraphicsWidget::Graphics() const { return FState->Graphics; }

const TCanvas& TQGraphicsWidget::Canvas() const { return FState->Canvas; }

void TQGraphicsWidget::SetOverlay(std::function<void(TCanvas&)> overlay)
{
    FOverlay = std::move(overlay);
    Invalidate();
}

// During a drawing, the running one is cancelled and Redraw's loop repeats it, instead of the
// timer being started. Otherwise the zero-interval timer runs Redraw once control returns to the
// event loop, merging all calls made before then.
void TQGraphicsWidget::Invalidate()
{
    if (FDrawing) {
        FState->Graphics.Cancel();
        FPending = true;
        return;
    }
    FRedrawTimer.start();
}

// When entered again from an event handled during a drawing, Redraw only asks the running drawing
// to stop and to be repeated.
void TQGraphicsWidget::Redraw()
{
    FRedrawTimer.stop();
    if (FDrawing) {
        FState->Graphics.Cancel();
        FPending = true;
        return;
    }
    // self becomes null if the widget is deleted during the drawing. state keeps the canvas and
    // the component alive for DrawState meanwhile, and after a deletion Redraw returns without
    // touching any member.
    const QPointer<TQGraphicsWidget> self(this);
    const std::shared_ptr<TState> state = FState;
    FDrawing = true;
    do {
        FPending = false;
        // The canvas is sized in device pixels: a widget of 300×200 at ratio 1.5 gives a canvas of
        // 450×300.
        const qreal ratio = devicePixelRatioF();
        FInDrawToCanvas = true;
        const TOutcome outcome = DrawState(state->Canvas, state->Graphics, std::max(0, qRound(width() * ratio)),
                                           std::max(0, qRound(height() * ratio)));
        if (!self)
            return;
        FInDrawToCanvas = false;
        // A drawing cancelled for the one that follows is not shown; any
        // other shows what it drew, as the component leaves it.
        if (outcome.Failed || outcome.Result != -1 || !FPending)
            ShowPicture(*state);
        // The signals are sent for every pass that ends, including cancelled ones. A handler may
        // delete the widget, hence the check that follows.
        if (outcome.Failed) {
            FLastError = outcome.Error;
            emit DrawingFailed(FLastError);
        } else {
            FLastError.clear();
            FLastResult = outcome.Result;
            emit Drawn(FLastResult);
        }
        if (!self)
            return;
    } while (FPending);
    // FDrawing stays set across all repeated passes, so an Invalidate during any of them cancels
    // that pass instead of scheduling a new one.
    FDrawing = false;
}

void TQGraphicsWidget::ShowPicture(TState& state)
{
    // The overlay draws on a copy, so Canvas() keeps only what the component drew.
    const TCanvas* shown = &state.Canvas;
    if (FOverlay) {
        state.Picture = state.Canvas;
        FOverlay(state.Picture);
        shown = &state.Picture;
    }
    CopyPixels(*shown, FImage);
    // The image carries the ratio so that it paints at widget size: an image of 450×300 at 1.5
    // covers 300×200.
    FImage.setDevicePixelRatio(devicePixelRatioF());
    update();
}

void TQGraphicsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FImage);
    // Beyond the picture (a resize not drawn yet): the background colour.
    const QRegion rest = QRegion(rect()).subtracted(QRect(QPoint(0, 0), FImage.deviceIndependentSize().toSize()));
    for (const QRect& r : rest)
        painter.fillRect(r, Background());
}

void TQGraphicsWidget::resizeEvent(QResizeEvent*) { Invalidate(); }

QSize TQGraphicsWidget::sizeHint() const { return {640, 480}; }

QSize TQGraphicsWidget::minimumSizeHint() const { return {32, 24}; }

// Each getter reads back from the component, and each setter hands its value to the component and
// then calls Invalidate to schedule a redraw.
QStringList TQGraphicsWidget::Expressions() const { return FromLines(*Graphics().Expressions()); }
void TQGraphicsWidget::setExpressions(const QStringList& lines)
{
    Graphics().SetExpressions(ToLines(lines));
    Invalidate();
}
QStringList TQGraphicsWidget::Colors() const { return FromLines(*Graphics().Colors()); }
void TQGraphicsWidget::setColors(const QStringList& lines)
{
    Graphics().SetColors(ToLines(lines));
    Invalidate();
}
QStringList TQGraphicsWidget::Steps() const { return FromLines(*Graphics().Steps()); }
void TQGraphicsWidget::setSteps(const QStringList& lines)
{
    Graphics().SetSteps(ToLines(lines));
    Invalidate();
}
QColor TQGraphicsWidget::Background() const { return FromColor(Graphics().Background()); }
void TQGraphicsWidget::setBackground(const QColor& color)
{
    Graphics().SetBackground(ToColor(color));
    Invalidate();
}
bool TQGraphicsWidget::PointsOnly() const { return Graphics().PointsOnly(); }
void TQGraphicsWidget::setPointsOnly(bool on)
{
    Graphics().SetPointsOnly(on);
    Invalidate();
}
bool TQGraphicsWidget::Cross() const { return Graphics().Cross(); }
void TQGraphicsWidget::setCross(bool on)
{
    Graphics().SetCross(on);
    Invalidate();
}
QColor TQGraphicsWidget::CrossColor() const { return FromColor(Graphics().CrossColor()); }
void TQGraphicsWidget::setCrossColor(const QColor& color)
{
    Graphics().SetCrossColor(ToColor(color));
    Invalidate();
}
bool TQGraphicsWidget::Grid() const { return Graphics().Grid(); }
void TQGraphicsWidget::setGrid(bool on)
{
    Graphics().SetGrid(on);
    Invalidate();
}
QColor TQGraphicsWidget::GridColor() const { return FromColor(Graphics().GridColor()); }
void TQGraphicsWidget::setGridColor(const QColor& color)
{
    Graphics().SetGridColor(ToColor(color));
    Invalidate();
}
double TQGraphicsWidget::GridSpace() const { return static_cast<double>(Graphics().GridSpace()); }
void TQGraphicsWidget::setGridSpace(double space)
{
    Graphics().SetGridSpace(space);
    Invalidate();
}
double TQGraphicsWidget::X_From() const { return static_cast<double>(Graphics().X_From()); }
void TQGraphicsWidget::setX_From(double x)
{
    // X_From is set through SetMinusX and X_To through SetPlusX; the Y bounds work the same way.
    Graphics().SetMinusX(x);
    Invalidate();
}
double TQGraphicsWidget::X_To() const { return static_cast<double>(Graphics().X_To()); }
void TQGraphicsWidget::setX_To(double x)
{
    Graphics().SetPlusX(x);
    Invalidate();
}
double TQGraphicsWidget::Y_From() const { return static_cast<double>(Graphics().Y_From()); }
void TQGraphicsWidget::setY_From(double y)
{
    Graphics().SetMinusY(y);
    Invalidate();
}
double TQGraphicsWidget::Y_To() const { return static_cast<double>(Graphics().Y_To()); }
void TQGraphicsWidget::setY_To(double y)
{
    Graphics().SetPlusY(y);
    Invalidate();
}
double TQGraphicsWidget::Y_MaxDifference() const { return static_cast<double>(Graphics().Y_MaxDifference()); }
void TQGraphicsWidget::setY_MaxDifference(double difference)
{
    // Y_MaxDifference is set through SetAbstand.
    Graphics().SetAbstand(difference);
    Invalidate();
}
bool TQGraphicsWidget::ClearCanvas() const { return Graphics().ClearCanvas(); }
void TQGraphicsWidget::setClearCanvas(bool on)
{
    Graphics().SetClearCanvas(on);
    Invalidate();
}
