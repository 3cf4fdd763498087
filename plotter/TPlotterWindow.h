#pragma once

#include "plotter/TColorButton.h"
#include "plotter/TPlotDocument.h"

#include <QMainWindow>
#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class TCurveTable;
class TPlotView;

/// How a picture is to be exported.
struct TExportChoice {
    QSize Size;
    bool Labels = false;
    QString File;
};

/// The dialogs of the plotter window. Each has a default that opens the
/// usual dialog; tests replace them, so that no test waits for a person.
struct TPlotterDialogs {
    enum class TSave { Save, Discard, Cancel };
    /// Unsaved changes of the named plot are about to be lost.
    std::function<TSave(QWidget* parent, const QString& name)> AskToSave;
    std::function<void(QWidget* parent, const QString& message)> ShowError;
    /// The file to open, or empty.
    std::function<QString(QWidget* parent)> OpenFileName;
    /// The file to save as, or empty.
    std::function<QString(QWidget* parent, const QString& suggested)> SaveFileName;
    /// The size, the labels and the file of an export, or nothing.
    std::function<std::optional<TExportChoice>(QWidget* parent, const TExportChoice& suggested)> ExportChoice;
    TColorButton::TChooser ChooseColor;

    /// The usual dialogs.
    static TPlotterDialogs Standard();
};

/// The plotter's main window: the plot, its curves, its window and look,
/// the files, and the status bar with the world coordinates under the
/// mouse (and with trace mode on, the selected curve's value there).
class TPlotterWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TPlotterWindow(TPlotterDialogs dialogs = TPlotterDialogs::Standard(), QWidget* parent = nullptr);
    ~TPlotterWindow() override;

    const TPlotDocument& Document() const { return FDocument; }
    QString FileName() const { return FFileName; }
    bool IsModified() const { return FModified; }
    /// The window Home returns to: the one the plot was opened with.
    TWindow HomeWindow() const { return FHome; }

    /// Starts a new plot, after asking about unsaved changes; false when
    /// the user cancelled.
    bool NewPlot();
    /// Opens the file, after asking about unsaved changes. A file that
    /// cannot be read or is no plot is reported with its name (and the
    /// line, for bad form text) and the plot in the window stays.
    bool OpenFile(const QString& path);
    /// Saves to the file the plot came from, or asks for one.
    bool Save();
    /// Asks for a file and saves there.
    bool SaveAs();
    /// Writes the plot to the file; a failure is reported and the plot
    /// stays unsaved.
    bool SaveTo(const QString& path);
    /// Asks for a size and a file and writes the picture as PNG.
    bool ExportPicture();
    /// Writes the picture of the visible curves at the size as PNG.
    bool ExportTo(const TExportChoice& choice);
    /// Puts the picture shown (with its axis numbers, if on) on the clipboard.
    void CopyImage();
    /// Moves the plot to a window (the mouse, the keys, the fields).
    void SetWindow(const TWindow& window);

    TPlotView* View() const { return FView; }
    TCurveTable* Curves() const { return FCurves; }
    QLineEdit* WindowField(int index) const { return FWindowFields[index]; }
    QCheckBox* LabelsBox() const { return FLabels; }
    QCheckBox* TraceBox() const { return FTrace; }
    /// The status bar: the last message, and the position under the mouse
    /// (with the traced value).
    QString MessageText() const;
    QString PositionText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    QWidget* BuildSettings();
    void ShowDocument();
    void ShowWindowFields();
    void SetModified(bool modified);
    void UpdateTitle();
    void SyncView();
    bool MaybeSave();
    void Load(TPlotDocument document, const QString& path);
    void RememberFile(const QString& path);
    void FillRecentMenu();
    void CurvesEdited();
    void AfterDrawing();
    void CursorMoved(std::optional<QPointF> pixel);
    void ShowCursor();
    void SetLabels(bool on);
    void Fail(const QString& message);

    TPlotterDialogs FDialogs;
    TPlotDocument FDocument;
    QString FFileName;
    bool FModified = false;
    TWindow FHome;
    // For each line of the view's Expressions, the curve it comes from.
    std::vector<std::size_t> FLineCurves;
    std::optional<QPointF> FCursor;

    TPlotView* FView;
    TCurveTable* FCurves;
    QLineEdit* FWindowFields[4];
    QCheckBox* FGrid;
    QLineEdit* FGridSpace;
    QCheckBox* FCross;
    QCheckBox* FLines;
    QLineEdit* FMaxDifference;
    TColorButton* FBackground;
    TColorButton* FGridColor;
    TColorButton* FCrossColor;
    QCheckBox* FLabels;
    QCheckBox* FTrace;
    QLabel* FPosition;
    QLabel* FMessage;
    QMenu* FRecent;
};
