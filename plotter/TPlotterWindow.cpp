/*
 * Builds the plotter's main window around one TPlotDocument. The curve table and the settings
 * panel edit it, and every edit marks it modified and runs SyncView, which applies it to the
 * view's component and invalidates the view. When a drawing ends, AfterDrawing checks each row's
 * syntax, reports failures in the status bar and updates the cursor readout. Files, export and
 * questions go through the TPlotterDialogs functions, so they can be replaced. The recent files,
 * the axis-number switch and the window layout persist through QSettings.
 */
#include "plotter/TPlotterWindow.h"

#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/TCanvas.h"
#include "platform/TColor.h"
#include "platform/graphics/TBitmap.h"
#include "plot/TQGraphics.h"
#include "plotimage/AxisLabels.h"
#include "plotimage/PlotFile.h"
#include "plotter/CurveCheck.h"
#include "plotter/PlotterApplication.h"
#include "plotter/TCurveTable.h"
#include "plotter/TPlotView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <new>

namespace {

// The files the File menu offers again.
constexpr int MaxRecentFiles = 8;
// QSettings keys for the recent file list and for the axis-number switch.
const char* const RecentKey = "recentFiles";
const char* const LabelsKey = "axisNumbers";

// Formats with the platform's decimal separator, so ReadNumber reads the same text back.
QString NumberText(long double value) { return QString::fromStdString(FloatToStr(static_cast<double>(value), DecimalSeparator())); }

// Reads a number field as the platform reads numbers; marks it when it
// holds none, and then leaves the value as it is.
bool ReadNumber(QLineEdit* field, long double& value)
{
    long double v = 0;
    // A parsed value that is not finite also counts as no number.
    const bool ok = TryStrToFloat(field->text().trimmed().toStdString(), v, DecimalSeparator()) && std::isfinite(v);
    // The property and the repolish change only when validity flips: valid text in an unmarked
    // field, or invalid text in a marked one, skips both. The panel's style sheet reads the
    // property only when the field is polished.
    if (field->property("invalid").toBool() == ok) {
        field->setProperty("invalid", !ok);
        field->style()->unpolish(field);
        field->style()->polish(field);
    }
    // On failure, value keeps its previous content.
    if (ok)
        value = v;
    return ok;
}

QColor ToQColor(TColor color)
{
    // Goes through ColorToRGB and the byte getters, as the curve rows do.
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Puts red in the low byte: QColor(0, 128, 255) becomes 0 | 32768 | 16711680 = 16744448.
TColor FromQColor(const QColor& c) { return static_cast<TColor>(c.red() | c.green() << 8 | c.blue() << 16); }

QString Text(const std::string& s) { return QString::fromStdString(s); }

// The export dialog: the size, the numbers, then the file.
std::optional<TExportChoice> AskExport(QWidget* parent, const TExportChoice& suggested)
{
    // Two steps: a dialog for the size and the numbers, then the file dialog; cancelling either
    // returns nothing.
    QDialog dialog(parent);
    dialog.setWindowTitle(QObject::tr("Export PNG"));
    auto* width = new QSpinBox;
    auto* height = new QSpinBox;
    for (QSpinBox* box : {width, height}) {
        // Each side runs from 1 to MaxPngSide pixels.
        box->setRange(1, MaxPngSide);
        box->setSuffix(QObject::tr(" px"));
    }
    width->setValue(suggested.Size.width());
    height->setValue(suggested.Size.height());
    auto* labels = new QCheckBox(QObject::tr("With the axis numbers"));
    labels->setChecked(suggested.Labels);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QObject::tr("Width:"), width);
    form->addRow(QObject::tr("Height:"), height);
    form->addRow(labels);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString file = QFileDialog::getSaveFileName(parent, QObject::tr("Export PNG"), suggested.File,
                                                      QObject::tr("PNG images (*.png)"));
    if (file.isEmpty())
        return std::nullopt;
    // A name without the .png ending, in any letter case, gets it: out becomes out.png, while
    // out.PNG stays as it is.
    return TExportChoice{QSize(width->value(), height->value()), labels->isChecked(),
                         file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".png")};
}

QString PlotFilter() { return QObject::tr("Quorvane plots (*.qplot);;Form text (*.dfm *.txt);;All files (*)"); }

} // namespace

TPlotterDialogs TPlotterDialogs::Standard()
{
    TPlotterDialogs d;
    // Maps the box to the three answers; any result other than Save or Discard counts as Cancel.
    d.AskToSave = [](QWidget* parent, const QString& name) {
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(PlotterTitle),
                        QObject::tr("The plot %1 has changes that are not saved.").arg(name),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
        box.setInformativeText(QObject::tr("Save them first?"));
        box.setDefaultButton(QMessageBox::Save);
        switch (box.exec()) {
        case QMessageBox::Save:
            return TSave::Save;
        case QMessageBox::Discard:
            return TSave::Discard;
        default:
            return TSave::Cancel;
        }
    };
    d.ShowError = [](QWidget* parent, const QString& message) {
        QMessageBox::critical(parent, QString::fromLatin1(PlotterTitle), message);
    };
    d.OpenFileName = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QObject::tr("Open a plot"), QString(), PlotFilter());
    };
    d.SaveFileName = [](QWidget* parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QObject::tr("Save the plot"), suggested, PlotFilter());
    };
    // ChooseColor is not assigned here.
    d.ExportChoice = AskExport;
    return d;
}

TPlotterWindow::TPlotterWindow(TPlotterDialogs dialogs, QWidget* parent)
    : QMainWindow(parent), FDialogs(std::move(dialogs)), FView(new TPlotView(this)), FCurves(new TCurveTable)
{
    setObjectName(QStringLiteral("PlotterWindow"));
    setCentralWidget(FView);
    FView->setObjectName(QStringLiteral("Plot"));

    // Both docks are movable and floatable but have no close feature.
    auto* curves = new QDockWidget(tr("Curves"), this);
    curves->setObjectName(QStringLiteral("CurvesDock"));
    curves->setWidget(FCurves);
    curves->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, curves);
    auto* look = new QDockWidget(tr("Window and look"), this);
    look->setObjectName(QStringLiteral("LookDock"));
    look->setWidget(BuildSettings());
    look->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, look);

    // FMessage takes the stretch; FPosition stays at the right as a permanent widget.
    FMessage = new QLabel;
    FPosition = new QLabel;
    statusBar()->addWidget(FMessage, 1);
    statusBar()->addPermanentWidget(FPosition);
    // BuildSettings has already created FLabels and FTrace, which the menus connect to.
    BuildMenus();

    // The colour buttons exist only after BuildSettings, so the chooser is handed out here.
    FCurves->SetColorChooser(FDialogs.ChooseColor);
    for (TColorButton* b : {FBackground, FGridColor, FCrossColor})
        b->SetChooser(FDialogs.ChooseColor);
    connect(FCurves, &TCurveTable::CurvesChanged, this, &TPlotterWindow::CurvesEdited);
    connect(FCurves, &TCurveTable::CurrentRowChanged, this, [this] { ShowCursor(); });
    connect(FView, &TPlotView::WindowRequested, this, &TPlotterWindow::SetWindow);
    connect(FView, &TPlotView::HomeRequested, this, [this] { SetWindow(FHome); });
    connect(FView, &TPlotView::CursorMoved, this, &TPlotterWindow::CursorMoved);
    // A result of -1 does not lead to AfterDrawing; DrawingFailed also ends in AfterDrawing.
    connect(FView, &TQGraphicsWidget::Drawn, this, [this](int result) {
        if (result != -1)
            AfterDrawing();
    });
    connect(FView, &TQGraphicsWidget::DrawingFailed, this, &TPlotterWindow::AfterDrawing);

    QSettings settings;
    // The fixed size is the default; restoreGeometry replaces it when a saved geometry exists.
    resize(1100, 720);
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("windowState")).toByteArray());
    // The axis-number switch comes from the settings before the first drawing.
    SetLabels(settings.value(QString::fromLatin1(LabelsKey), false).toBool());
    // Starts with a new, unmodified plot, which also sets the home window.
    Load(TPlotDocument(), QString());
}

TPlotterWindow::~TPlotterWindow() = default;

QWidget* TPlotterWindow::BuildSettings()
{
    auto* panel = new QWidget;
    panel->setStyleSheet(QStringLiteral("QLineEdit[invalid=\"true\"] { background-color: #ffd0d0; }"));
    auto* grid = new QGridLayout(panel);

    const QString names[] = {tr("x from"), tr("to"), tr("y from"), tr("to")};
    for (int i = 0; i < 4; ++i) {
        FWindowFields[i] = new QLineEdit;
        FWindowFields[i]->setObjectName(QStringLiteral("WindowField%1").arg(i));
        // Four fields in a two-by-two grid: field i is in row i / 2 with its label in column (i %
        // 2) * 2, so field 3 (y to) is in row 1, with its label in column 2 and the field in
        // column 3.
        grid->addWidget(new QLabel(names[i]), i / 2, (i % 2) * 2);
        grid->addWidget(FWindowFields[i], i / 2, (i % 2) * 2 + 1);
        // textEdited fires only on user input, so the setText calls in ShowWindowFields do not
        // loop back here.
        connect(FWindowFields[i], &QLineEdit::textEdited, this, [this, i] {
            TWindow w = FDocument.Window();
            // Starts from the document's window and replaces only bound i; a field that holds no
            // number changes nothing.
            long double* bound[] = {&w.XFrom, &w.XTo, &w.YFrom, &w.YTo};
            if (!ReadNumber(FWindowFields[i], *bound[i]))
                return;
            FDocument.SetWindow(w);
            SetModified(true);
            SyncView();
        });
    }
    auto* home = new QPushButton(tr("&Home window"));
    home->setToolTip(tr("Back to the window the plot was opened with (Home in the plot)"));
    connect(home, &QPushButton::clicked, this, [this] { SetWindow(FHome); });
    // The Home button spans the third grid row, under the four fields.
    grid->addWidget(home, 2, 0, 1, 4);

    // A look setting changes the document and redraws.
    const auto edited = [this](auto change) {
        change(FDocument.Graphics());
        SetModified(true);
        SyncView();
    };
    FGrid = new QCheckBox(tr("&Grid, every"));
    FGrid->setObjectName(QStringLiteral("GridBox"));
    FGridSpace = new QLineEdit;
    FCross = new QCheckBox(tr("Axis &cross"));
    FLines = new QCheckBox(tr("&Join points by lines"));
    FMaxDifference = new QLineEdit;
    FMaxDifference->setToolTip(tr("With lines: points whose y values differ by this much or more are not joined "
                                  "(0: all are joined)"));
    FBackground = new TColorButton;
    FGridColor = new TColorButton;
    FCrossColor = new TColorButton;
    FLabels = new QCheckBox(tr("Axis &numbers"));
    FTrace = new QCheckBox(tr("&Trace the selected curve"));
    FTrace->setToolTip(tr("Shows the value of the selected curve at the mouse's x and marks the point"));

    // clicked, not toggled, so the setChecked calls in ShowDocument do not mark the plot modified.
    connect(FGrid, &QCheckBox::clicked, this, [this, edited](bool on) { edited([on](TQGraphics& g) { g.SetGrid(on); }); });
    connect(FGridSpace, &QLineEdit::textEdited, this, [this, edited] {
        long double v = 0;
        // Only a readable number reaches the component; otherwise the field is marked and the plot
        // stays as it is.
        if (ReadNumber(FGridSpace, v))
            edited([v](TQGraphics& g) { g.SetGridSpace(v); });
    });
    connect(FCross, &QCheckBox::clicked, this, [this, edited](bool on) { edited([on](TQGraphics& g) { g.SetCross(on); }); });
    // The check box shows lines joined, while the property stores the opposite.
    connect(FLines, &QCheckBox::clicked, this, [this, edited](bool on) { edited([on](TQGraphics& g) { g.SetPointsOnly(!on); }); });
    connect(FMaxDifference, &QLineEdit::textEdited, this, [this, edited] {
        long double v = 0;
        if (ReadNumber(FMaxDifference, v))
            edited([v](TQGraphics& g) { g.SetAbstand(v); });
    });
    connect(FBackground, &TColorButton::ColorChosen, this,
            [this, edited](const QColor& c) { edited([c](TQGraphics& g) { g.SetBackground(FromQColor(c)); }); });
    connect(FGridColor, &TColorButton::ColorChosen, this,
            [this, edited](const QColor& c) { edited([c](TQGraphics& g) { g.SetGridColor(FromQColor(c)); }); });
    connect(FCrossColor, &TColorButton::ColorChosen, this,
            [this, edited](const QColor& c) { edited([c](TQGraphics& g) { g.SetCrossColor(FromQColor(c)); }); });
    // SetLabels sets the view's overlay and stores the choice.
    connect(FLabels, &QCheckBox::clicked, this, &TPlotterWindow::SetLabels);
    // Trace only changes what ShowCursor shows, not the document.
    connect(FTrace, &QCheckBox::clicked, this, [this] { ShowCursor(); });

    grid->addWidget(FGrid, 3, 0, 1, 2);
    grid->addWidget(FGridSpace, 3, 2, 1, 2);
    grid->addWidget(FCross, 4, 0, 1, 4);
    grid->addWidget(FLines, 5, 0, 1, 4);
    grid->addWidget(new QLabel(tr("but not where y jumps by")), 6, 0, 1, 2);
    grid->addWidget(FMaxDifference, 6, 2, 1, 2);
    auto* colours = new QHBoxLayout;
    // Each colour button follows its label in one row.
    for (const auto& [label, button] : {std::pair{tr("Background"), FBackground}, std::pair{tr("Grid"), FGridColor},
                                        std::pair{tr("Cross"), FCrossColor}}) {
        colours->addWidget(new QLabel(label));
        colours->addWidget(button);
    }
    colours->addStretch();
    grid->addLayout(colours, 7, 0, 1, 4);
    grid->addWidget(FLabels, 8, 0, 1, 4);
    grid->addWidget(FTrace, 9, 0, 1, 4);
    // The stretch below the last row keeps the controls at the top.
    grid->setRowStretch(10, 1);
    return panel;
}

void TPlotterWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), QKeySequence::New, this, [this] { NewPlot(); });
    file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] {
        // An empty path means the dialog was cancelled.
        const QString path = FDialogs.OpenFileName(this);
        if (!path.isEmpty())
            OpenFile(path);
    });
    FRecent = file->addMenu(tr("Open &Recent"));
    // The menu is filled each time it opens, so it shows the list as QSettings holds it at that
    // moment.
    connect(FRecent, &QMenu::aboutToShow, this, &TPlotterWindow::FillRecentMenu);
    file->addSeparator();
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { Save(); });
    file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, [this] { SaveAs(); });
    file->addAction(tr("&Export PNG..."), QKeySequence(tr("Ctrl+E")), this, [this] { ExportPicture(); });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(tr("&Copy Image"), QKeySequence(tr("Ctrl+Shift+C")), this, &TPlotterWindow::CopyImage);
    edit->addSeparator();
    // The curve actions go straight to the table, which reports CurvesChanged as its own buttons
    // do.
    edit->addAction(tr("&Add Curve"), QKeySequence(tr("Ctrl+Shift+A")), FCurves, &TCurveTable::AddCurve);
    edit->addAction(tr("&Remove Curve"), FCurves, &TCurveTable::RemoveCurve);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    // Zooms about the middle of the document's window through SetWindow, which ignores an
    // unchanged window.
    const auto zoom = [this](long double factor) {
        const TWindow w = FDocument.Window();
        SetWindow(PlotNavigation::ZoomedAbout(w, (w.XFrom + w.XTo) / 2, (w.YFrom + w.YTo) / 2, factor));
    };
    view->addAction(tr("Zoom &In"), QKeySequence::ZoomIn, this, [zoom] { zoom(PlotNavigation::ZoomStep); });
    view->addAction(tr("Zoom &Out"), QKeySequence::ZoomOut, this, [zoom] { zoom(1 / PlotNavigation::ZoomStep); });
    view->addAction(tr("&Home Window"), QKeySequence(tr("Alt+Home")), this, [this] { SetWindow(FHome); });
    view->addSeparator();
    QAction* labels = view->addAction(tr("Axis &Numbers"));
    labels->setCheckable(true);
    // triggered calls SetLabels, and the action follows FLabels through toggled, so the two stay
    // in step whichever one is used.
    connect(labels, &QAction::triggered, this, &TPlotterWindow::SetLabels);
    connect(FLabels, &QCheckBox::toggled, labels, &QAction::setChecked);
    QAction* trace = view->addAction(tr("&Trace"));
    trace->setCheckable(true);
    // setChecked sends no clicked, so ShowCursor is called here directly.
    connect(trace, &QAction::triggered, FTrace, [this](bool on) {
        FTrace->setChecked(on);
        ShowCursor();
    });
    connect(FTrace, &QCheckBox::toggled, trace, &QAction::setChecked);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About Quorvane Plotter"), this, [this] {
        QMessageBox::about(this, tr("About Quorvane Plotter"),
                           tr("<p><b>Quorvane Plotter %1</b></p><p>Draws the graphs of expressions in x with the "
                              "Quorvane plot component. The wheel zooms, dragging moves the plot, Ctrl and "
                              "dragging zooms to a rectangle.</p>")
                               .arg(QString::fromLatin1(PlotterVersion)));
    });
    help->addAction(tr("About &Qt"), qApp, &QApplication::aboutQt);
}

QString TPlotterWindow::MessageText() const { return FMessage->text(); }
QString TPlotterWindow::PositionText() const { return FPosition->text(); }

void TPlotterWindow::ShowDocument()
{
    // Pushes the document into the widgets. None of these setters sends the clicked, textEdited or
    // ColorChosen signals the handlers listen to, so showing a document marks nothing modified.
    FCurves->SetCurves(FDocument.Curves);
    ShowWindowFields();
    const TQGraphics& g = FDocument.Graphics();
    FGrid->setChecked(g.Grid());
    FGridSpace->setText(NumberText(g.GridSpace()));
    FCross->setChecked(g.Cross());
    FLines->setChecked(!g.PointsOnly());
    FMaxDifference->setText(NumberText(g.Y_MaxDifference()));
    FBackground->SetColor(ToQColor(g.Background()));
    FGridColor->SetColor(ToQColor(g.GridColor()));
    FCrossColor->SetColor(ToQColor(g.CrossColor()));
    for (QLineEdit* field : {FGridSpace, FMaxDifference})
        field->setProperty("invalid", false);
}

void TPlotterWindow::ShowWindowFields()
{
    const TWindow w = FDocument.Window();
    const long double bounds[] = {w.XFrom, w.XTo, w.YFrom, w.YTo};
    for (int i = 0; i < 4; ++i) {
        FWindowFields[i]->setText(NumberText(bounds[i]));
        long double ignored = 0;
        ReadNumber(FWindowFields[i], ignored); // clears an old mark
    }
}

void TPlotterWindow::SetModified(bool modified)
{
    FModified = modified;
    UpdateTitle();
}

void TPlotterWindow::UpdateTitle()
{
    // The [*] is where Qt shows the modified mark once setWindowModified is true.
    const QString name = FFileName.isEmpty() ? tr("Untitled") : QFileInfo(FFileName).fileName();
    setWindowTitle(tr("%1[*] - %2").arg(name, QString::fromLatin1(PlotterTitle)));
    setWindowModified(FModified);
}

void TPlotterWindow::SyncView()
{
    // FLineCurves maps each Expressions line of the view's component to its curve, for the message
    // in AfterDrawing.
    FLineCurves = FDocument.ApplyTo(FView->Graphics());
    FView->Invalidate();
}

void TPlotterWindow::Load(TPlotDocument document, const QString& path)
{
    FDocument = std::move(document);
    FFileName = path;
    // The window the plot was opened with becomes the home window.
    FHome = FDocument.Window();
    ShowDocument();
    SetModified(false);
    // The widgets show the document before its first drawing starts.
    SyncView();
}

bool TPlotterWindow::MaybeSave()
{
    if (!FModified)
        return true;
    const QString name = FFileName.isEmpty() ? tr("Untitled") : QFileInfo(FFileName).fileName();
    // Save can fail or be cancelled; then false comes back and the caller keeps the plot.
    switch (FDialogs.AskToSave(this, name)) {
    case TPlotterDialogs::TSave::Save:
        return Save();
    case TPlotterDialogs::TSave::Discard:
        return true;
    case TPlotterDialogs::TSave::Cancel:
        break;
    }
    return false;
}

bool TPlotterWindow::NewPlot()
{
    if (!MaybeSave())
        return false;
    Load(TPlotDocument(), QString());
    FMessage->clear();
    return true;
}

bool TPlotterWindow::OpenFile(const QString& path)
{
    // Read first: a file that is no plot costs the plot on screen nothing,
    // not even a question.
    std::optional<TPlotDocument> document;
    try {
        document = TPlotDocument::FromFormText(ReadPlotFile(path.toStdString()));
    } catch (const Exception& e) {
        const QString message = Text(e.Message());
        // The error text is used as it is when it already names the path.
        Fail(message.contains(path) ? message : tr("Cannot open %1: %2").arg(path, message));
        return false;
    }
    // Only a readable file reaches the save question.
    if (!MaybeSave())
        return false;
    // The absolute path is what the title, saving and the recent list use from now on.
    Load(std::move(*document), QFileInfo(path).absoluteFilePath());
    RememberFile(FFileName);
    FMessage->setText(tr("Opened %1").arg(path));
    return true;
}

bool TPlotterWindow::Save() { return FFileName.isEmpty() ? SaveAs() : SaveTo(FFileName); }

bool TPlotterWindow::SaveAs()
{
    // Suggests plot.qplot for a new plot, and the current file otherwise.
    QString path = FDialogs.SaveFileName(this, FFileName.isEmpty() ? tr("plot.qplot") : FFileName);
    if (path.isEmpty())
        return false;
    // Example: plot becomes plot.qplot, while plot.txt stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".qplot");
    return SaveTo(path);
}

bool TPlotterWindow::SaveTo(const QString& path)
{
    try {
        WritePlotFile(path.toStdString(), FDocument.FormText());
    } catch (const Exception& e) {
        Fail(tr("The plot was not saved. %1").arg(Text(e.Message())));
        return false;
    }
    // The file name, the modified flag and the recent list change only after the write succeeded.
    FFileName = QFileInfo(path).absoluteFilePath();
    SetModified(false);
    RememberFile(FFileName);
    FMessage->setText(tr("Saved %1").arg(path));
    return true;
}

bool TPlotterWindow::ExportPicture()
{
    // Suggests the plot's base name with .png in the plot's folder, or plot.png in the current
    // folder for a new plot, at the size the view draws now.
    const QString base = FFileName.isEmpty() ? tr("plot") : QFileInfo(FFileName).completeBaseName();
    const TQGraphics& shown = FView->Graphics();
    const QString folder = FFileName.isEmpty() ? QDir::currentPath() : QFileInfo(FFileName).absolutePath();
    const TExportChoice suggested{QSize(shown.DestinationWidth(), shown.DestinationHeight()), FLabels->isChecked(),
                                  QDir(folder).filePath(base + QStringLiteral(".png"))};
    const std::optional<TExportChoice> choice = FDialogs.ExportChoice(this, suggested);
    return choice && ExportTo(*choice);
}

bool TPlotterWindow::ExportTo(const TExportChoice& choice)
{
    const int width = choice.Size.width(), height = choice.Size.height();
    // A size that PlotSizeProblem rejects never reaches the bitmap allocation.
    if (const std::string why = PlotSizeProblem(width, height); !why.empty()) {
        Fail(tr("The picture was not exported: %1.").arg(Text(why)));
        return false;
    }
    try {
        // A component of its own, so the export size never touches the view.
        TQGraphics graphics(nullptr);
        FDocument.ApplyTo(graphics);
        // ApplyTo leaves the destination size alone, so it is set afterwards.
        graphics.SetDestWidth(width);
        graphics.SetDestHeight(height);
        TBitmap bitmap(width, height);
        DrawPlotImage(graphics, bitmap.Canvas(), choice.Labels);
        WritePlotPng(bitmap, choice.File.toStdString());
    } catch (const Exception& e) {
        Fail(tr("The picture was not exported. %1").arg(Text(e.Message())));
        return false;
    } catch (const std::bad_alloc&) {
        Fail(tr("The picture was not exported: %1 by %2 pixels do not fit into memory.").arg(width).arg(height));
        return false;
    }
    FMessage->setText(tr("Exported %1 (%2 by %3 pixels)").arg(choice.File).arg(width).arg(height));
    return true;
}

void TPlotterWindow::CopyImage()
{
    QGuiApplication::clipboard()->setImage(FView->Image());
    FMessage->setText(tr("The picture is on the clipboard"));
}

void TPlotterWindow::SetWindow(const TWindow& window)
{
    // An unchanged window is ignored, so Home on the home window, or a drag that ends where it
    // began, marks nothing modified.
    if (window == FDocument.Window())
        return;
    FDocument.SetWindow(window);
    // The fields are rewritten from the new window, which also clears any mark on them.
    ShowWindowFields();
    SetModified(true);
    SyncView();
}

void TPlotterWindow::RememberFile(const QString& path)
{
    QSettings settings;
    QStringList files = settings.value(QString::fromLatin1(RecentKey)).toStringList();
    // A known path moves to the front instead of being added twice, then only the newest eight are
    // kept: opening a ninth file drops the oldest.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > MaxRecentFiles)
        files.removeLast();
    settings.setValue(QString::fromLatin1(RecentKey), files);
}

void TPlotterWindow::FillRecentMenu()
{
    FRecent->clear();
    const QStringList files = QSettings().value(QString::fromLatin1(RecentKey)).toStringList();
    for (int i = 0; i < files.size(); ++i) {
        // The number is the menu mnemonic: the first entry gets &1.
        QAction* open = FRecent->addAction(tr("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
        open->setToolTip(files[i]);
        open->setStatusTip(files[i]);
        // Each handler holds its own copy of the path.
        const QString path = files[i];
        connect(open, &QAction::triggered, this, [this, path] { OpenFile(path); });
    }
    if (files.isEmpty())
        FRecent->addAction(tr("No recent files"))->setEnabled(false);
    FRecent->addSeparator();
    // Clearing removes the key; the menu shows the change the next time it opens.
    FRecent->addAction(tr("&Clear the List"), this, [] { QSettings().remove(QString::fromLatin1(RecentKey)); });
}

void TPlotterWindow::CurvesEdited()
{
    // The table's list replaces the document's curves as a whole.
    FDocument.Curves = FCurves->Curves();
    SetModified(true);
    SyncView();
}

void TPlotterWindow::AfterDrawing()
{
    // The rows are checked here, while no drawing runs: a check builds its
    // tree into the plot parser's shared tree.
    const std::vector<TCurve>& curves = FDocument.Curves;
    // An empty expression clears its row's mark.
    for (std::size_t i = 0; i < curves.size(); ++i)
        FCurves->SetRejected(static_cast<int>(i),
                             curves[i].Expression.empty() ? QString() : CurveCheck::SyntaxTip(curves[i].Expression));
    const int result = FView->LastResult();
    // In order of priority: a drawing error, then a line that did not parse. Otherwise only
    // messages of those two kinds are cleared, so an Opened or Saved message stays.
    if (!FView->LastError().isEmpty())
        FMessage->setText(tr("The plot cannot be drawn: %1").arg(FView->LastError()));
    else if (result > 0 && static_cast<std::size_t>(result) <= FLineCurves.size())
        FMessage->setText(tr("Curve %1 cannot be parsed; the others are drawn.").arg(FLineCurves[result - 1] + 1));
    else if (FMessage->text().startsWith(tr("Curve")) || FMessage->text().startsWith(tr("The plot cannot")))
        FMessage->clear();
    // The readout waited for the drawing to end and is brought up to date now.
    ShowCursor();
}

void TPlotterWindow::CursorMoved(std::optional<QPointF> pixel)
{
    FCursor = pixel;
    ShowCursor();
}

void TPlotterWindow::ShowCursor()
{
    // During a drawing the position waits for it to end (AfterDrawing).
    if (FView->IsDrawing())
        return;
    if (!FCursor) {
        FPosition->clear();
        FView->SetTraceMark(std::nullopt);
        return;
    }
    const TQGraphics& g = FView->Graphics();
    // The readout uses the view's component and window, the ones the picture on screen was drawn
    // with.
    const int W = g.DestinationWidth(), H = g.DestinationHeight();
    const TWindow w = FView->Window();
    QString text = tr("x = %1   y = %2")
                       .arg(Text(AxisNumberText(PlotNavigation::ColumnToX(w, FCursor->x(), W))),
                            Text(AxisNumberText(PlotNavigation::RowToY(w, FCursor->y(), H))));
    std::optional<QPointF> mark;
    const int row = FCurves->CurrentRow();
    if (FTrace->isChecked() && row >= 0 && static_cast<std::size_t>(row) < FDocument.Curves.size()) {
        const TCurve& curve = FDocument.Curves[static_cast<std::size_t>(row)];
        // The column under the mouse, and its x as the drawing computes it.
        const int column = static_cast<int>(std::floor(FCursor->x()));
        const long double x = PlotNavigation::ColumnToX(w, column, W);
        long double y = 0;
        std::string value;
        // A hidden or empty curve is not evaluated.
        if (curve.Expression.empty() || !curve.Visible) {
            text += tr("      the selected curve is not drawn");
        } else if (CurveCheck::ValueAt(curve.Expression, x, y, value)) {
            text += tr("      %1 = %2 at x = %3").arg(Text(curve.Expression), Text(value), Text(AxisNumberText(x)));
            // Maps y back to a canvas row: with y from -1 to 1 and H of 200, y = 0.5 gives (1 -
            // 0.5) * 200 / 2 = 50.
            const long double rowOfY = (w.YTo - y) * H / (w.YTo - w.YFrom);
            // A row that is not finite, or a million pixels or more away, gets no mark; the text
            // is still shown.
            if (std::isfinite(rowOfY) && std::fabs(rowOfY) < 1e6L)
                mark = QPointF(column, static_cast<double>(rowOfY));
        } else {
            text += tr("      %1 has no value at x = %2").arg(Text(curve.Expression), Text(AxisNumberText(x)));
        }
    }
    FPosition->setText(text);
    FView->SetTraceMark(mark);
}

void TPlotterWindow::SetLabels(bool on)
{
    FLabels->setChecked(on);
    if (on) {
        TPlotView* view = FView;
        // The overlay draws the axis numbers from the view's own component onto each picture.
        FView->SetOverlay([view](TCanvas& picture) { DrawAxisLabels(picture, view->Graphics()); });
    } else {
        FView->SetOverlay({});
    }
    // The choice is kept for the next start.
    QSettings().setValue(QString::fromLatin1(LabelsKey), on);
}

void TPlotterWindow::Fail(const QString& message)
{
    FMessage->setText(message);
    // Every failure shows both in the status bar and in the error dialog.
    FDialogs.ShowError(this, message);
}

void TPlotterWindow::closeEvent(QCloseEvent* event)
{
    // A cancelled or failed save keeps the window open.
    if (!MaybeSave()) {
        event->ignore();
        return;
    }
    QSettings settings;
    // The layout is saved only when the window really closes.
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState());
    event->accept();
}
