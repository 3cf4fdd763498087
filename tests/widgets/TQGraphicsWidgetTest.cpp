#include "widgets/TQGraphicsWidget.h"

#include "platform/Application.h"
#include "platform/TStrings.h"
#include "plot/TQGraphics.h"
#include "tests/shared/ImagePixels.h"

#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// What the component draws with the widget's properties at its size, on a
// fresh canvas.
std::vector<TColor> ComponentPixels(const TQGraphicsWidget& w)
{
    TQGraphics g(nullptr);
    for (const TPropertyInfo& p : g.Properties())
        if (p.Set)
            p.Set(g, p.Get(w.Graphics()));
    TCanvas canvas(g.DestinationWidth(), g.DestinationHeight());
    g.DrawToCanvas(canvas);
    return canvas.Pixels();
}

// Four curves, so that a drawing hands control to the event loop several times.
void SetCurves(TQGraphicsWidget& w)
{
    w.setExpressions({"sin(x)", "x", "x^2/4", "1/x"});
    w.setColors({"255", "65280", "16711680", "0"});
    w.setSteps({"", "0.5", "", "0.1"});
}

} // namespace

// Drives the widget under the offscreen platform.
class TQGraphicsWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Application().SetProcessMessagesHook({}); }

    // Every published property of the component is a Qt property of the
    // widget: written through QObject::setProperty (as Designer and style
    // sheets do) it reaches the component, and reads back.
    void propertiesMirrorTheComponent()
    {
        TQGraphicsWidget w;
        const TQGraphics& g = w.Graphics();
        QCOMPARE(w.property("Background").value<QColor>(), QColor(255, 255, 255));
        QCOMPARE(w.property("GridColor").value<QColor>(), QColor(192, 192, 192));
        QCOMPARE(w.property("X_From").toDouble(), -10.0);
        QCOMPARE(w.property("PointsOnly").toBool(), true);

        const struct {
            const char* name;
            QVariant value;
        } cases[] = {
            {"Expressions", QStringList{"sin(x)", "x"}},
            {"Colors", QStringList{"255", "0"}},
            {"Steps", QStringList{"0.1", ""}},
            {"Background", QColor(1, 2, 3)},
            {"PointsOnly", false},
            {"Cross", false},
            {"CrossColor", QColor(255, 0, 0)},
            {"Grid", true},
            {"GridColor", QColor(0, 0, 255)},
            {"GridSpace", 2.5},
            {"X_From", -3.0},
            {"X_To", 4.0},
            {"Y_From", -5.0},
            {"Y_To", 6.5},
            {"Y_MaxDifference", 7.0},
            {"ClearCanvas", false},
        };
        for (const auto& c : cases) {
            QVERIFY2(w.setProperty(c.name, c.value), c.name);
            QCOMPARE(w.property(c.name), c.value);
        }
        QCOMPARE(g.Expressions()->Text(), std::string("sin(x)\nx\n"));
        QCOMPARE(g.Colors()->Text(), std::string("255\n0\n"));
        QCOMPARE(g.Steps()->Text(), std::string("0.1\n\n"));
        QCOMPARE(g.Background(), TColor{0x030201});
        QCOMPARE(g.PointsOnly(), false);
        QCOMPARE(g.Cross(), false);
        QCOMPARE(g.CrossColor(), clRed);
        QCOMPARE(g.Grid(), true);
        QCOMPARE(g.GridColor(), clBlue);
        QCOMPARE(g.GridSpace(), 2.5L);
        QCOMPARE(g.X_From(), -3.0L);
        QCOMPARE(g.X_To(), 4.0L);
        QCOMPARE(g.Y_From(), -5.0L);
        QCOMPARE(g.Y_To(), 6.5L);
        QCOMPARE(g.Y_MaxDifference(), 7.0L);
        QCOMPARE(g.ClearCanvas(), false);
        // The result is read-only.
        QVERIFY(!w.setProperty("LastResult", 3));
    }

    // The picture is the component's drawing at the widget's size.
    void showsTheComponentsPixelsAtItsSize()
    {
        TQGraphicsWidget w;
        w.resize(320, 200);
        SetCurves(w);
        w.setGrid(true);
        QSignalSpy drawn(&w, &TQGraphicsWidget::Drawn);
        w.Redraw();
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(drawn.at(0).at(0).toInt(), 0);
        QCOMPARE(w.Graphics().DestinationWidth(), 320);
        QCOMPARE(w.Graphics().DestinationHeight(), 200);

        QCOMPARE(w.Image().size(), QSize(320, 200));
        QVERIFY(ImagePixels(w.Image()) == ComponentPixels(w));
        QVERIFY(w.Canvas().Pixels() == ComponentPixels(w));

        // A resize draws again at the new size, once the event loop runs.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        drawn.clear();
        w.resize(100, 80);
        QVERIFY(QTest::qWaitFor([&] { return drawn.count() == 1; }));
        QCOMPARE(w.Image().size(), QSize(100, 80));
        QTest::qWait(20);
        QCOMPARE(drawn.count(), 1);
    }

    // Requests that come while the component draws (here from a timer that
    // fires in its message handling) cancel the drawing; one more drawing
    // follows, however many requests came, and shows the latest properties.
    void requestsDuringADrawingCancelItAndDrawOnceMore()
    {
        TQGraphicsWidget w;
        w.resize(200, 150);
        SetCurves(w);
        w.Redraw();
        QSignalSpy drawn(&w, &TQGraphicsWidget::Drawn);
        bool sawDrawing = false;
        QTimer::singleShot(0, &w, [&] {
            sawDrawing = w.IsDrawing();
            w.setExpressions({"x", "-x", "2", "-2"});
            w.Invalidate();
            w.Redraw();
            w.resize(210, 150);
        });
        w.Redraw();
        QVERIFY(sawDrawing);
        QCOMPARE(drawn.count(), 2);
        QCOMPARE(drawn.at(0).at(0).toInt(), -1);
        QCOMPARE(drawn.at(1).at(0).toInt(), 0);
        QCOMPARE(w.LastResult(), 0);
        QVERIFY(!w.IsDrawing());

        QCOMPARE(w.Graphics().Expressions()->Text(), std::string("x\n-x\n2\n-2\n"));
        QCOMPARE(w.Image().size(), QSize(210, 150));
        QVERIFY(ImagePixels(w.Image()) == ComponentPixels(w));
        // The requests left nothing to draw behind.
        QTest::qWait(20);
        QCOMPARE(drawn.count(), 2);
    }

    // A cancelled drawing is not shown while another follows: the picture
    // stays the last finished one.
    void aCancelledDrawingIsNotShown()
    {
        TQGraphicsWidget w;
        w.resize(120, 90);
        SetCurves(w);
        w.Redraw();
        const QImage before = w.Image();
        std::vector<QImage> shown;
        connect(&w, &TQGraphicsWidget::Drawn, &w, [&] { shown.push_back(w.Image()); });
        QTimer::singleShot(0, &w, [&] { w.setBackground(Qt::yellow); });
        w.Redraw();
        QCOMPARE(shown.size(), std::size_t{2});
        QVERIFY(shown[0] == before);
        QCOMPARE(QColor(shown[1].pixel(30, 5)), QColor(Qt::yellow));
    }

    // The application's own hook is kept: the widget adds none then.
    void anApplicationHookIsKept()
    {
        int calls = 0;
        Application().SetProcessMessagesHook([&] { ++calls; });
        TQGraphicsWidget w;
        w.resize(100, 100);
        SetCurves(w);
        w.Redraw();
        QCOMPARE(calls, 4); // once before each curve
        QVERIFY(Application().HasProcessMessagesHook());
        Application().SetProcessMessagesHook({});
        w.Redraw();
        QVERIFY(!Application().HasProcessMessagesHook());
    }

    void aFailedDrawingIsReportedNotThrown()
    {
        TQGraphicsWidget w;
        w.resize(100, 100);
        SetCurves(w);
        w.Redraw();
        QSignalSpy failed(&w, &TQGraphicsWidget::DrawingFailed);
        QSignalSpy drawn(&w, &TQGraphicsWidget::Drawn);
        w.setSteps({"0.1"}); // shorter than Expressions
        w.Redraw();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(w.LastError(), QStringLiteral("List index out of bounds (1)"));
        w.setX_To(-10); // a window of no width
        w.Redraw();
        QCOMPARE(failed.count(), 2);
        QVERIFY(!w.LastError().isEmpty());
        w.setX_To(10);
        SetCurves(w);
        w.Redraw();
        QCOMPARE(drawn.count(), 1);
        QVERIFY(w.LastError().isEmpty());
    }

    // An event handler may delete the widget inside the drawing.
    void theWidgetMayBeDeletedDuringItsDrawing()
    {
        auto* w = new TQGraphicsWidget;
        w->resize(100, 100);
        SetCurves(*w);
        QPointer<TQGraphicsWidget> alive(w);
        QTimer::singleShot(0, [w] { delete w; });
        w->Redraw();
        QVERIFY(alive.isNull());
    }

    // The overlay draws on a copy: the canvas stays the component's.
    void theOverlayDrawsOverACopy()
    {
        TQGraphicsWidget w;
        w.resize(50, 40);
        w.SetOverlay([](TCanvas& picture) { picture.SetPixel(3, 4, clRed); });
        w.Redraw();
        QCOMPARE(QColor(w.Image().pixel(3, 4)), QColor(Qt::red));
        QCOMPARE(w.Canvas().Pixel(3, 4), clWhite);
        w.SetOverlay({});
        w.Redraw();
        QCOMPARE(QColor(w.Image().pixel(3, 4)), QColor(Qt::white));
    }
};

QTEST_MAIN(TQGraphicsWidgetTest)
#include "TQGraphicsWidgetTest.moc"
