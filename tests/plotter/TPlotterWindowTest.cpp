/*
 * Drives TPlotterWindow through its table, plot view, fields and boxes, and compares what it
 * draws, saves, exports and copies with the quorvane command line, the form reader and
 * DrawPlotImage. The window is built with TPlotterDialogs whose functions record what was asked
 * and answer from the fixture's fields, so no modal dialog ever opens. Each test gets a new window
 * from init with cleared settings and loses it in cleanup, while FDir stays for the whole run.
 * Settle must follow every change before the picture is checked, as the document changes at once
 * but the view draws afterwards.
 */
#include "platform/Conversions.h"
#include "platform/FormText.h"
#include "platform/FormatSettings.h"
#include "platform/graphics/TBitmap.h"
#include "plot/TQGraphics.h"
#include "plotimage/AxisLabels.h"
#include "plotimage/PlotFile.h"
#include "plotter/CurveCheck.h"
#include "plotter/PlotterApplication.h"
#include "plotter/TCurveTable.h"
#include "plotter/TPlotView.h"
#include "plotter/TPlotterWindow.h"
#include "tests/shared/CliRun.h"
#include "tests/shared/ImagePixels.h"
#include "tests/shared/PngImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <memory>
#include <vector>

using namespace PlotNavigation;

namespace {

// Turns a PNG into one colour per pixel, row by row from the top, the same order as a canvas's
// pixels and ImagePixels, so whole pictures compare with ==.
std::vector<TColor> Pixels(const TPngImage& image)
{
    std::vector<TColor> pixels;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            pixels.push_back(static_cast<TColor>(image.Pixel(x, y)));
    return pixels;
}

} // namespace

// Drives the plotter as a user would, under the offscreen platform. The
// dialogs are replaced by recorders, so nothing waits for a person.
class TPlotterWindowTest : public QObject {
    Q_OBJECT

private:
    // Created in init and destroyed in cleanup, so no state passes from one test to the next.
    std::unique_ptr<TPlotterWindow> FWindow;
    QTemporaryDir FDir;
    // Every message the window would have shown in an error dialog, oldest first.
    QStringList FErrors;
    // Counts the save questions; the tests check whether a question was asked at all.
    int FAsked = 0;
    // The answer the save question gets; tests set it before acting and cleanup sets Discard
    // again.
    TPlotterDialogs::TSave FAnswer = TPlotterDialogs::TSave::Discard;
    QString FSaveName;
    QString FExportName;
    // The suggestion the export dialog received last, kept so that its size and file can be
    // checked.
    std::optional<TExportChoice> FSuggested;
    // What the colour chooser returns; dark green is 0x008000, the colour the saved file must
    // contain.
    QColor FChosenColor = Qt::darkGreen;

    // Each dialog becomes a lambda over the fixture's fields; an empty FExportName cancels the
    // export dialog, and otherwise the suggested size and labels are kept and only the file is
    // replaced.
    TPlotterDialogs Dialogs()
    {
        TPlotterDialogs d;
        d.AskToSave = [this](QWidget*, const QString&) {
            ++FAsked;
            return FAnswer;
        };
        d.ShowError = [this](QWidget*, const QString& message) { FErrors.append(message); };
        d.OpenFileName = [](QWidget*) { return QString(); };
        d.SaveFileName = [this](QWidget*, const QString&) { return FSaveName; };
        d.ExportChoice = [this](QWidget*, const TExportChoice& suggested) -> std::optional<TExportChoice> {
            FSuggested = suggested;
            if (FExportName.isEmpty())
                return std::nullopt;
            return TExportChoice{suggested.Size, suggested.Labels, FExportName};
        };
        d.ChooseColor = [this](const QColor&, QWidget*) { return std::optional<QColor>(FChosenColor); };
        return d;
    }

    TPlotView& View() { return *FWindow->View(); }
    TCurveTable& Curves() { return *FWindow->Curves(); }
    int Width() { return View().Graphics().DestinationWidth(); }
    int Height() { return View().Graphics().DestinationHeight(); }

    // Lets the plot draw what was asked of it.
    void Settle()
    {
        // Waits five times, each time until no drawing is running, since one drawing can finish
        // and another be scheduled right after it; QTRY_VERIFY waits up to its timeout before it
        // fails.
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(5);
            QTRY_VERIFY(!View().IsDrawing());
        }
    }

    void Type(int row, const QString& text)
    {
        QLineEdit* edit = Curves().ExpressionEdit(row);
        edit->setFocus();
        // The keys are added at the cursor of the edit's existing text, so typing "x)" into "sin("
        // gives "sin(x)".
        QTest::keyClicks(edit, text);
        Settle();
    }

    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = {})
    {
        // The global position is derived from the view, and sendEvent delivers the event at once,
        // before the next statement.
        QMouseEvent event(type, at, View().mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(&View(), &event);
    }

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths and QSettings use test locations instead of the user's.
        QStandardPaths::setTestModeEnabled(true);
        SetUpPlotterApplication(*qApp);
        // The fields and labels are compared with texts written with a point.
        SetDecimalSeparator('.');
        QVERIFY(FDir.isValid());
    }

    void init()
    {
        // Recent files and the axis numbers setting start empty in every test.
        QSettings().clear();
        FErrors.clear();
        FAsked = 0;
        FAnswer = TPlotterDialogs::TSave::Discard;
        FExportName.clear();
        FWindow = std::make_unique<TPlotterWindow>(Dialogs());
        FWindow->resize(1000, 640);
        FWindow->show();
        // The window must be exposed before the view has a size to draw at.
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        Settle();
    }

    void cleanup()
    {
        // Should closing a modified window ask, the answer is to discard, so it neither saves nor
        // refuses to close.
        FAnswer = TPlotterDialogs::TSave::Discard;
        FWindow->close();
        FWindow.reset();
    }

    // Each keystroke redraws; the picture is what "quorvane plot --form"
    // draws of the component as the plotter set it.
    void typingACurveDrawsTheCommandLinesPixels()
    {
        QSignalSpy drawn(&View(), &TQGraphicsWidget::Drawn);
        Type(0, QStringLiteral("sin(x)*x"));
        QVERIFY(drawn.count() >= 1);
        QCOMPARE(FWindow->Document().Curves[0].Expression, std::string("sin(x)*x"));
        QVERIFY(FWindow->IsModified());
        QCOMPARE(View().Graphics().Expressions()->Text(), std::string("sin(x)*x\n"));
        // The view's last drawing returned 0 for the typed curve.
        QCOMPARE(View().LastResult(), 0);

        const QString form = FDir.filePath(QStringLiteral("typed.qplot")), png = FDir.filePath(QStringLiteral("typed.png"));
        // The form text of the view's component is what the command line gets, so both draw
        // exactly the same settings.
        std::ofstream(form.toStdString()) << WriteComponentText(View().Graphics());
        const TRun run = RunQuorvane({"plot", "--form", form.toStdString(), "-o", png.toStdString()});
        QCOMPARE(run.Status, 0);
        const TPngImage expected = ReadPng(png.toStdString());
        QCOMPARE(QSize(expected.Width, expected.Height), View().Image().size());
        // Same size and the same pixels as the command line's PNG.
        QVERIFY(ImagePixels(View().Image()) == Pixels(expected));
    }

    // The wheel zooms about the cursor, dragging pans, Ctrl+drag zooms to
    // the rectangle, and the keys do the same; the document, the fields and
    // the view follow.
    void mouseAndKeysMoveTheWindow()
    {
        const int W = Width(), H = Height();
        const TWindow home = FWindow->Document().Window();
        QCOMPARE(home, (TWindow{-10, 10, -10, 10}));

        const QPointF at(W / 4.0, H / 2.0);
        // A wheel step of 120 zooms in by 1.25 about the world point under the cursor.
        QWheelEvent wheel(at, View().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&View(), &wheel);
        TWindow expected = ZoomedAbout(home, ColumnToX(home, at.x(), W), RowToY(home, at.y(), H), 1.25L);
        QCOMPARE(FWindow->Document().Window(), expected);
        QCOMPARE(expected.XTo - expected.XFrom, 16.0L); // 20 / 1.25
        // The x-from field shows the new value at once, written by FloatToStr with a point.
        QCOMPARE(FWindow->WindowField(0)->text(), QString::fromStdString(FloatToStr(static_cast<double>(expected.XFrom), '.')));
        Settle();
        // The view shows the new window only after it has drawn.
        QCOMPARE(View().Window(), expected);

        TWindow before = FWindow->Document().Window();
        Send(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, QPointF(150, 80), Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, QPointF(164, 52), Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, QPointF(164, 52), Qt::LeftButton, Qt::NoButton);
        // The intermediate move adds nothing extra: only the whole drag, 64 pixels right and 48
        // up, pans the window.
        QCOMPARE(FWindow->Document().Window(), Panned(before, 64, -48, W, H));

        before = FWindow->Document().Window();
        const QPoint from(W / 2, H / 2), to(W * 3 / 4, H / 4);
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(FWindow->Document().Window(), before); // nothing moves while the rectangle is drawn
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        // On release, the rectangle from the centre to three quarters across and a quarter down
        // becomes the window, its corners' world points taken in the window before the drag.
        QCOMPARE(FWindow->Document().Window(), (TWindow{ColumnToX(before, from.x(), W), ColumnToX(before, to.x(), W),
                                                        RowToY(before, from.y(), H), RowToY(before, to.y(), H)}));

        // The keys go to the view, which needs focus for them.
        View().setFocus();
        const struct {
            Qt::Key key;
            TWindow (*move)(const TWindow&, int, int);
        } keys[] = {
            {Qt::Key_Plus, [](const TWindow& w, int, int) { return ZoomedAbout(w, (w.XFrom + w.XTo) / 2, (w.YFrom + w.YTo) / 2, 1.25L); }},
            {Qt::Key_Minus, [](const TWindow& w, int, int) { return ZoomedAbout(w, (w.XFrom + w.XTo) / 2, (w.YFrom + w.YTo) / 2, 1 / 1.25L); }},
            {Qt::Key_Left, [](const TWindow& w, int W, int H) { return Panned(w, W * 0.1L, 0, W, H); }},
            {Qt::Key_Right, [](const TWindow& w, int W, int H) { return Panned(w, -W * 0.1L, 0, W, H); }},
            {Qt::Key_Up, [](const TWindow& w, int W, int H) { return Panned(w, 0, H * 0.1L, W, H); }},
            {Qt::Key_Down, [](const TWindow& w, int W, int H) { return Panned(w, 0, -H * 0.1L, W, H); }},
        };
        // Plus and minus zoom about the centre by 1.25 and its inverse; each arrow pans a tenth of
        // the area the way dragging by that much in the opposite direction would.
        for (const auto& k : keys) {
            before = FWindow->Document().Window();
            QTest::keyClick(&View(), k.key);
            QCOMPARE(FWindow->Document().Window(), k.move(before, W, H));
        }
        before = FWindow->Document().Window();
        QTest::keyClick(&View(), Qt::Key_Left);
        // Left shows what lies left, moving XFrom down by a tenth of the width, 1.6 for a width of
        // 16.
        QCOMPARE(FWindow->Document().Window().XFrom, before.XFrom - (before.XTo - before.XFrom) / 10);
        QTest::keyClick(&View(), Qt::Key_Home);
        QCOMPARE(FWindow->Document().Window(), home);
        // Returning to the home window is still a change that must be saved.
        QVERIFY(FWindow->IsModified());
    }

    // A keystroke during a drawing cancels it; one more drawing follows.
    void typingDuringADrawingCancelsAndRedrawsOnce()
    {
        Type(0, QStringLiteral("sin(x)"));
        Curves().AddCurve();
        Type(1, QStringLiteral("cos(x)"));
        QSignalSpy drawn(&View(), &TQGraphicsWidget::Drawn);
        // The timer fires once the drawing has started, so the keystrokes arrive while it runs.
        QTimer::singleShot(0, &View(), [this] {
            QVERIFY(View().IsDrawing());
            QTest::keyClicks(Curves().ExpressionEdit(1), QStringLiteral("*2"));
        });
        View().Redraw();
        // Exactly two drawings: the cancelled one, reporting -1, and one that completes with 0,
        // drawn from the changed text.
        QCOMPARE(drawn.count(), 2);
        QCOMPARE(drawn.at(0).at(0).toInt(), -1);
        QCOMPARE(drawn.at(1).at(0).toInt(), 0);
        QCOMPARE(View().Graphics().Expressions()->Text(), std::string("sin(x)\ncos(x)*2\n"));
    }

    // A row the parser rejects is marked with the parser's explanation; the
    // other curves are drawn and the status names the row.
    void aRejectedRowIsMarkedWithItsExplanation()
    {
        Type(0, QStringLiteral("x/2"));
        Curves().AddCurve();
        Type(1, QStringLiteral("sin("));
        QVERIFY(!Curves().IsRejected(0));
        QVERIFY(Curves().IsRejected(1));
        // The tooltip is the same text CurveCheck gives for the row, so it names the column, rule
        // and suggestion.
        QCOMPARE(Curves().ExpressionEdit(1)->toolTip(), CurveCheck::SyntaxTip("sin("));
        QVERIFY(!Curves().ExpressionEdit(1)->toolTip().isEmpty());
        // While a row is rejected the view's result is 2, and the status names the row, counted
        // from 1.
        QCOMPARE(View().LastResult(), 2);
        QVERIFY2(FWindow->MessageText().contains(QStringLiteral("Curve 2")), qPrintable(FWindow->MessageText()));
        // The first curve is drawn in red all the same.
        const std::vector<TColor>& pixels = View().Canvas().Pixels();
        QVERIFY(std::count(pixels.begin(), pixels.end(), clRed) > 100);
        // "x)" completes "sin(" to "sin(x)", which clears the mark, the result and the status.
        Type(1, QStringLiteral("x)"));
        QVERIFY(!Curves().IsRejected(1));
        QCOMPARE(View().LastResult(), 0);
        QVERIFY(FWindow->MessageText().isEmpty());
    }

    // What Save writes, Open reads back to the same plot; the file is the
    // component's form text and enters the recent files.
    void saveAndOpenRoundTrip()
    {
        Type(0, QStringLiteral("sin(x)"));
        Curves().AddCurve();
        Type(1, QStringLiteral("x^2/4"));
        Curves().ColorButton(1)->click(); // the chooser answers dark green
        Curves().StepEdit(1)->setFocus();
        QTest::keyClicks(Curves().StepEdit(1), QStringLiteral("0.5"));
        Curves().VisibleBox(0)->click(); // hidden curves are saved too
        // The field already holds 10, so typing 5 after it makes y-to 105.
        QTest::keyClicks(FWindow->WindowField(3), QStringLiteral("5"));  // y to: 105
        Settle();
        QCOMPARE(FWindow->Document().Window().YTo, 105.0L);

        FSaveName = FDir.filePath(QStringLiteral("round"));
        QVERIFY(FWindow->SaveAs());
        const QString path = FDir.filePath(QStringLiteral("round.qplot"));
        // The name the dialog returned gets the .qplot extension added.
        QCOMPARE(FWindow->FileName(), path);
        QVERIFY(!FWindow->IsModified());
        QVERIFY(FWindow->windowTitle().startsWith(QStringLiteral("round.qplot")));
        const std::string saved = ReadPlotFile(path.toStdString());
        QCOMPARE(saved, FWindow->Document().FormText());
        const auto g = ReadPlotForm(saved);
        QCOMPARE(g->Expressions()->Text(), std::string("sin(x)\nx^2/4\n"));
        // The hidden first curve keeps its colour, 255, and the chosen dark green is saved as
        // 0x008000, that is 32768.
        QCOMPARE(g->Colors()->Text(), std::string("255\n") + std::to_string(0x008000) + "\n");
        // The first curve's step is empty, which the saved list keeps as an empty line.
        QCOMPARE(g->Steps()->Text(), std::string("\n0.5\n"));
        QCOMPARE(g->Y_To(), 105.0L);
        QCOMPARE(QSettings().value(QStringLiteral("recentFiles")).toStringList(), QStringList{path});

        QVERIFY(FWindow->NewPlot());
        // The plot was just saved, so starting a new one asks nothing.
        QCOMPARE(FAsked, 0);
        QVERIFY(FWindow->OpenFile(path));
        QCOMPARE(FWindow->Document().FormText(), saved);
        // The home window is the window read from the file, so Home returns to y-to 105, not to
        // -10..10.
        QCOMPARE(FWindow->HomeWindow(), (TWindow{-10, 10, -10, 105}));
        QCOMPARE(Curves().ExpressionEdit(1)->text(), QStringLiteral("x^2/4"));
        QCOMPARE(Curves().StepEdit(1)->text(), QStringLiteral("0.5"));
        QCOMPARE(FWindow->WindowField(3)->text(), QStringLiteral("105"));
        QVERIFY(!FWindow->IsModified());
        QVERIFY(FErrors.isEmpty());
    }

    // Changes are never lost without asking, and a bad file costs nothing.
    void unsavedChangesAreAskedAboutAndBadFilesReported()
    {
        Type(0, QStringLiteral("x"));
        FAnswer = TPlotterDialogs::TSave::Cancel;
        // Cancel keeps the plot and refuses the new one.
        QVERIFY(!FWindow->NewPlot());
        QCOMPARE(FAsked, 1);
        QCOMPARE(FWindow->Document().Curves[0].Expression, std::string("x"));

        const QString bad = QStringLiteral(QUORVANE_TEST_DATA "/bad-line.qplot");
        QVERIFY(!FWindow->OpenFile(bad));
        // The file is read before the question, and the question only comes once the file has been
        // read as a plot; a file that fails to read is reported and leaves the unsaved plot as it
        // was.
        QCOMPARE(FAsked, 1); // read first: no question for a file that is no plot
        QCOMPARE(FErrors.size(), 1);
        QVERIFY2(FErrors[0].contains(bad) && FErrors[0].contains(QStringLiteral("Line 4: Property Gird does not exist")),
                 qPrintable(FErrors[0]));
        QVERIFY(!FWindow->OpenFile(FDir.filePath(QStringLiteral("missing.qplot"))));
        QVERIFY(FErrors[1].contains(QStringLiteral("missing.qplot: No such file or directory")));
        QCOMPARE(Curves().ExpressionEdit(0)->text(), QStringLiteral("x"));
        QVERIFY(FWindow->IsModified());

        // A save that fails keeps the plot unsaved, and the question stays.
        FAnswer = TPlotterDialogs::TSave::Save;
        FSaveName = FDir.filePath(QStringLiteral("no/such/folder/plot.qplot"));
        // Save was answered but writing fails, so the error says the plot was not saved and the
        // plot is kept.
        QVERIFY(!FWindow->NewPlot());
        QVERIFY(FErrors.last().contains(QStringLiteral("not saved")));
        QCOMPARE(FWindow->Document().Curves[0].Expression, std::string("x"));
        FSaveName = FDir.filePath(QStringLiteral("kept.qplot"));
        QVERIFY(FWindow->NewPlot());
        // With a writable name, saving succeeds, the file exists and the new plot starts empty.
        QVERIFY(QFile::exists(FSaveName));
        QCOMPARE(FWindow->Document().Curves[0].Expression, std::string());

        Type(0, QStringLiteral("x"));
        FAnswer = TPlotterDialogs::TSave::Discard;
        // Discard starts the new plot without saving.
        QVERIFY(FWindow->NewPlot());
        QCOMPARE(FWindow->Document().Curves[0].Expression, std::string());
    }

    // Export at any size: the component's pixels of the visible curves, with
    // the axis numbers when asked; Copy puts the picture shown on the
    // clipboard.
    void exportAndCopy()
    {
        Type(0, QStringLiteral("sin(x)*3"));
        const QString file = FDir.filePath(QStringLiteral("export.png"));
        for (const bool labels : {false, true}) {
            // The exported PNG must equal DrawPlotImage of a fresh component set from the document
            // at the asked size, with labels as chosen.
            QVERIFY(FWindow->ExportTo({QSize(333, 222), labels, file}));
            TQGraphics g(nullptr);
            FWindow->Document().ApplyTo(g);
            g.SetDestWidth(333);
            g.SetDestHeight(222);
            TCanvas expected(333, 222);
            DrawPlotImage(g, expected, labels);
            QVERIFY(Pixels(ReadPng(file.toStdString())) == expected.Pixels());
        }
        // A zero width is refused, and the error names the width, as PlotSizeProblem does.
        QVERIFY(!FWindow->ExportTo({QSize(0, 10), false, file}));
        QVERIFY(FErrors.last().contains(QStringLiteral("width")));
        // The dialog suggests the size shown, and a file beside the plot's.
        FExportName = FDir.filePath(QStringLiteral("shown.png"));
        QVERIFY(FWindow->ExportPicture());
        QCOMPARE(FSuggested->Size, View().Image().size());
        // The plot has no file of its own yet, and the suggestion is plot.png.
        QCOMPARE(QFileInfo(FSuggested->File).fileName(), QStringLiteral("plot.png"));
        QCOMPARE(ReadPng(FExportName.toStdString()).Width, View().Image().width());

        FWindow->LabelsBox()->click();
        Settle();
        TCanvas labelled = View().Canvas();
        DrawAxisLabels(labelled, View().Graphics());
        // With the box checked, the view's image is its canvas with the axis numbers drawn over
        // it.
        QVERIFY(ImagePixels(View().Image()) == labelled.Pixels());
        FWindow->CopyImage();
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), View().Image());
        // The labels choice is kept in the settings.
        QVERIFY(QSettings().value(QStringLiteral("axisNumbers")).toBool());
    }

    // The status bar shows the world point under the mouse; trace mode adds
    // the selected curve's value there, and marks it.
    void traceShowsTheSelectedCurvesValue()
    {
        Type(0, QStringLiteral("x^2/4"));
        Curves().SetCurrentRow(0);
        FWindow->TraceBox()->click();
        const int W = Width(), H = Height();
        // The 0.4 is cut off for the traced value, which uses the whole column, while the x shown
        // uses the exact position.
        const QPointF at(W * 0.75 + 0.4, H / 3.0);
        Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        const TWindow w = View().Window();
        const long double x = ColumnToX(w, static_cast<int>(at.x()), W);
        long double y = 0;
        std::string text;
        QVERIFY(CurveCheck::ValueAt("x^2/4", x, y, text));
        QVERIFY2(FWindow->PositionText().contains(QStringLiteral("x^2/4 = %1").arg(QString::fromStdString(text))),
                 qPrintable(FWindow->PositionText()));
        QVERIFY(FWindow->PositionText().startsWith(QStringLiteral("x = %1").arg(QString::fromStdString(AxisNumberText(ColumnToX(w, at.x(), W))))));
        QVERIFY(View().TraceMark());
        QCOMPARE(View().TraceMark()->x(), static_cast<double>(static_cast<int>(at.x())));
        // The mark sits at the curve's value on the screen: a row of (YTo - y)*H/(YTo - YFrom),
        // for example 180 for y = 2.5 in -10..10 on 480 rows.
        QCOMPARE(View().TraceMark()->y(), static_cast<double>((w.YTo - y) * H / (w.YTo - w.YFrom)));

        // A change shows at once, the mouse staying where it is.
        Type(0, QStringLiteral("+1/0*0")); // no value anywhere
        QVERIFY(FWindow->PositionText().contains(QStringLiteral("has no value")));
        QVERIFY(!View().TraceMark());
    }

    // The program opens the file named on its command line.
    void aFileOnTheCommandLineOpensAtStart()
    {
        const QString file = QStringLiteral(QUORVANE_TEST_DATA "/small-window.qplot");
        // The file is given with labels asked for, so the window opens it checked and unmodified.
        const std::unique_ptr<TPlotterWindow> window = OpenPlotterWindow({file.toStdString(), "", true});
        QVERIFY(window->isVisible());
        QCOMPARE(window->FileName(), file);
        QCOMPARE(window->Document().FormText(), TPlotDocument::FromFormText(ReadPlotFile(file.toStdString())).FormText());
        QVERIFY(window->LabelsBox()->isChecked());
        QVERIFY(!window->IsModified());
        window->close();
    }

    // The picture for the README and the software centres.
    void renderScreenshot()
    {
        FWindow->resize(1000, 620);
        Type(0, QStringLiteral("sin(x)*x"));
        Curves().AddCurve();
        Type(1, QStringLiteral("x^2/4-3"));
        Curves().AddCurve();
        Type(2, QStringLiteral("3*cos(x)"));
        // The grid box is found by its object name.
        FWindow->findChild<QCheckBox*>(QStringLiteral("GridBox"))->click();
        FWindow->LabelsBox()->click();
        FWindow->TraceBox()->click();
        Curves().SetCurrentRow(0);
        Settle();
        Send(QEvent::MouseMove, QPointF(Width() * 0.7, Height() * 0.3), Qt::NoButton, Qt::NoButton);
        Settle();
        const QImage image = FWindow->grab().toImage();
        // The grab of the whole window is saved to the path QUORVANE_SCREENSHOT names.
        QVERIFY(image.save(QStringLiteral(QUORVANE_SCREENSHOT)));
    }
};

// QTEST_MAIN creates the application and runs the slots in order, with init and cleanup around
// each test; the moc file is included because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TPlotterWindowTest)
#include "TPlotterWindowTest.moc"
