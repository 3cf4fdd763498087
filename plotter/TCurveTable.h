#pragma once

#include "plotter/TColorButton.h"
#include "plotter/TPlotDocument.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLineEdit;
class QTableWidget;
class QToolButton;

/// The curves of a plot as rows: a visible switch, the expression, a colour
/// swatch and the x step; buttons add, remove and move rows. Every keystroke
/// in a row is reported at once.
class TCurveTable : public QWidget {
    Q_OBJECT

public:
    explicit TCurveTable(QWidget* parent = nullptr);

    const std::vector<TCurve>& Curves() const { return FCurves; }
    /// Shows these curves; sends no signal.
    void SetCurves(const std::vector<TCurve>& curves);
    /// The selected row, or -1.
    int CurrentRow() const;
    void SetCurrentRow(int row);

    /// Marks a row whose expression the parser rejects, with the parser's
    /// explanation as its tool tip; an empty tip clears the mark.
    void SetRejected(int row, const QString& tip);
    bool IsRejected(int row) const;

    /// The colour chooser of the rows' swatches (tests replace it).
    void SetColorChooser(TColorButton::TChooser chooser);

    QLineEdit* ExpressionEdit(int row) const;
    QLineEdit* StepEdit(int row) const;
    QCheckBox* VisibleBox(int row) const;
    TColorButton* ColorButton(int row) const;

public slots:
    /// Adds an empty row below the selected one (or at the end), in the
    /// next colour of the row palette, and puts the cursor into it.
    void AddCurve();
    /// Removes the selected row; the last row is emptied instead.
    void RemoveCurve();
    /// Moves the selected row up (-1) or down (+1).
    void MoveCurve(int by);

signals:
    /// A row was typed into, switched, recoloured, added, removed or moved.
    void CurvesChanged();
    void CurrentRowChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild(int current, int focusColumn);
    /// A row's text field that edits one field of its curve.
    QLineEdit* LineEdit(std::size_t index, std::string TCurve::*field, const QString& placeholder, const QString& tip);
    void Changed();

    std::vector<TCurve> FCurves;
    QTableWidget* FTable;
    QToolButton* FRemove;
    QToolButton* FUp;
    QToolButton* FDown;
    TColorButton::TChooser FChooser;
};
