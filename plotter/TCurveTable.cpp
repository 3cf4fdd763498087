/*
 * Keeps the curves in FCurves and shows each one as a table row of four cell widgets built by
 * Rebuild. Every structural change (set, add, remove, move) edits FCurves and then rebuilds all
 * rows, while typing, toggling and recolouring write straight into FCurves through per-row
 * handlers and emit CurvesChanged. The table itself cannot be edited; its selection is the current
 * row, which the buttons act on and which moves to whichever row's widget gets focus. A rejected
 * expression is marked through a dynamic property that the table's style sheet colours.
 */
#include "plotter/TCurveTable.h"

#include "platform/TCanvas.h"
#include "platform/TColor.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

namespace {

enum TColumn { ColumnVisible, ColumnExpression, ColumnColor, ColumnStep, ColumnCount };

// The colours new rows get in turn, as colour values (red in the low byte):
// red, blue, green, magenta, orange, teal, brown, black.
constexpr TColor RowPalette[] = {0x0000FF, 0xFF0000, 0x008000, 0xC000C0, 0x0080FF, 0x808000, 0x004080, 0x000000};

// Converts the stored text through AtoL, ColorToRGB and the byte getters to build the swatch
// colour.
QColor RowColor(const std::string& text)
{
    // As the component reads the line: a decimal number, anything else black.
    const TColor rgb = ColorToRGB(AtoL(text));
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QString ExpressionTip() { return QObject::tr("An expression in x, e.g. sin(x)*x"); }

QToolButton* Button(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

} // namespace

// The buttons are created before the closing SetCurves because Rebuild enables FUp and FDown; that
// SetCurves gives a new table its one empty row.
TCurveTable::TCurveTable(QWidget* parent) : QWidget(parent), FTable(new QTableWidget(this))
{
    FTable->setColumnCount(ColumnCount);
    FTable->setHorizontalHeaderLabels({tr("Show"), tr("Expression in x"), tr("Colour"), tr("Step")});
    FTable->horizontalHeader()->setSectionResizeMode(ColumnExpression, QHeaderView::Stretch);
    FTable->horizontalHeader()->setSectionResizeMode(ColumnVisible, QHeaderView::ResizeToContents);
    FTable->horizontalHeader()->setSectionResizeMode(ColumnColor, QHeaderView::ResizeToContents);
    FTable->setColumnWidth(ColumnStep, 60);
    FTable->verticalHeader()->setVisible(true);
    FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTable->setSelectionMode(QAbstractItemView::SingleSelection);
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTable->setStyleSheet(QStringLiteral("QLineEdit[rejected=\"true\"] { background-color: #ffd0d0; }"));
    connect(FTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                // Only a change of row is reported; moving between columns of the same row is not.
                if (row != previous)
                    emit CurrentRowChanged(row);
            });

    auto* add = Button(tr("Add"), tr("Add a curve"), this);
    FRemove = Button(tr("Remove"), tr("Remove the selected curve"), this);
    FUp = Button(tr("Up"), tr("Move the selected curve up"), this);
    FDown = Button(tr("Down"), tr("Move the selected curve down"), this);
    connect(add, &QToolButton::clicked, this, &TCurveTable::AddCurve);
    connect(FRemove, &QToolButton::clicked, this, &TCurveTable::RemoveCurve);
    connect(FUp, &QToolButton::clicked, this, [this] { MoveCurve(-1); });
    connect(FDown, &QToolButton::clicked, this, [this] { MoveCurve(1); });

    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {add, FRemove, FUp, FDown})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTable);
    layout->addLayout(buttons);
    SetCurves({TCurve{}});
}

void TCurveTable::SetCurves(const std::vector<TCurve>& curves)
{
    FCurves = curves;
    // The table never shows zero rows: an empty list becomes one empty curve.
    if (FCurves.empty())
        FCurves.emplace_back();
    Rebuild(0, -1);
}

int TCurveTable::CurrentRow() const { return FTable->currentRow(); }

void TCurveTable::SetCurrentRow(int row) { FTable->setCurrentCell(row, ColumnExpression); }

QLineEdit* TCurveTable::ExpressionEdit(int row) const
{
    return qobject_cast<QLineEdit*>(FTable->cellWidget(row, ColumnExpression));
}

QLineEdit* TCurveTable::StepEdit(int row) const { return qobject_cast<QLineEdit*>(FTable->cellWidget(row, ColumnStep)); }

QCheckBox* TCurveTable::VisibleBox(int row) const
{
    // The box sits centred in a holder widget.
    QWidget* holder = FTable->cellWidget(row, ColumnVisible);
    return holder ? holder->findChild<QCheckBox*>() : nullptr;
}

TColorButton* TCurveTable::ColorButton(int row) const
{
    return qobject_cast<TColorButton*>(FTable->cellWidget(row, ColumnColor));
}

void TCurveTable::SetColorChooser(TColorButton::TChooser chooser)
{
    FChooser = std::move(chooser);
    for (int row = 0; row < FTable->rowCount(); ++row)
        ColorButton(row)->SetChooser(FChooser);
}

void TCurveTable::SetRejected(int row, const QString& tip)
{
    QLineEdit* edit = ExpressionEdit(row);
    // When the marked state would not change, nothing is touched, the tool tip included; an empty
    // tip means not rejected.
    if (!edit || edit->property("rejected").toBool() == !tip.isEmpty())
        return;
    edit->setProperty("rejected", !tip.isEmpty());
    edit->setToolTip(tip.isEmpty() ? ExpressionTip() : tip);
    // The style sheet reads the property only when the widget is polished.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

bool TCurveTable::IsRejected(int row) const
{
    const QLineEdit* edit = ExpressionEdit(row);
    return edit && edit->property("rejected").toBool();
}

void TCurveTable::AddCurve()
{
    // Example: with three rows and row 1 selected, the new curve goes to index 2; with no
    // selection it is appended at index 3.
    const int at = CurrentRow() < 0 ? static_cast<int>(FCurves.size()) : CurrentRow() + 1;
    TCurve curve;
    // The palette entry follows the row count before the insert and wraps around: with eight
    // entries, a table of 8 rows gives the new row entry 0 again.
    curve.Color = std::to_string(RowPalette[FCurves.size() % std::size(RowPalette)]);
    FCurves.insert(FCurves.begin() + at, curve);
    Rebuild(at, ColumnExpression);
    Changed();
}

void TCurveTable::RemoveCurve()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // Removing the only row keeps the one-row rule by resetting that row to an empty curve.
    if (FCurves.size() == 1)
        FCurves[0] = TCurve{};
    else
        FCurves.erase(FCurves.begin() + row);
    // The selection stays at the same index, or moves to the new last row: removing row 4 of 5
    // selects row 3.
    Rebuild(std::min(row, static_cast<int>(FCurves.size()) - 1), -1);
    Changed();
}

void TCurveTable::MoveCurve(int by)
{
    const int row = CurrentRow(), to = row + by;
    // A move past either end is ignored, as is a call with no selection.
    if (row < 0 || to < 0 || to >= static_cast<int>(FCurves.size()))
        return;
    std::swap(FCurves[static_cast<std::size_t>(row)], FCurves[static_cast<std::size_t>(to)]);
    Rebuild(to, -1);
    Changed();
}

void TCurveTable::Changed() { emit CurvesChanged(); }

QLineEdit* TCurveTable::LineEdit(std::size_t index, std::string TCurve::*field, const QString& placeholder,
                                 const QString& tip)
{
    // The handler captures the row index, which stays valid because every insert, erase and swap
    // in FCurves is followed by Rebuild, which makes new widgets bound to new indices.
    auto* edit = new QLineEdit(QString::fromStdString(FCurves[index].*field));
    edit->setFrame(false);
    edit->setPlaceholderText(placeholder);
    edit->setToolTip(tip);
    connect(edit, &QLineEdit::textEdited, this, [this, index, field](const QString& text) {
        FCurves[index].*field = text.toStdString();
        Changed();
    });
    return edit;
}

void TCurveTable::Rebuild(int current, int focusColumn)
{
    // Dropping to zero rows first discards every old cell widget, so no handler bound to an old
    // index survives the rebuild.
    FTable->setRowCount(0);
    FTable->setRowCount(static_cast<int>(FCurves.size()));
    for (int row = 0; row < FTable->rowCount(); ++row) {
        const TCurve& curve = FCurves[static_cast<std::size_t>(row)];
        const auto index = static_cast<std::size_t>(row);

        auto* holder = new QWidget;
        auto* box = new QCheckBox(holder);
        box->setChecked(curve.Visible);
        box->setToolTip(tr("Show the curve (every curve is saved, shown or not)"));
        auto* holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(4, 0, 4, 0);
        holderLayout->addWidget(box, 0, Qt::AlignCenter);
        // setChecked runs before this connect, so building the row reports nothing; only later
        // toggles write back and emit CurvesChanged.
        connect(box, &QCheckBox::toggled, this, [this, index](bool on) {
            FCurves[index].Visible = on;
            Changed();
        });

        auto* expression = LineEdit(index, &TCurve::Expression, tr("e.g. sin(x)*x"), ExpressionTip());
        auto* color = new TColorButton;
        color->SetColor(RowColor(curve.Color));
        color->SetChooser(FChooser);
        connect(color, &TColorButton::ColorChosen, this, [this, index](const QColor& c) {
            // Stores the colour as the decimal of red | green << 8 | blue << 16: red 255, green 0,
            // blue 0 is saved as 255.
            FCurves[index].Color = std::to_string(c.red() | c.green() << 8 | c.blue() << 16);
            Changed();
        });

        auto* step = LineEdit(index, &TCurve::Step, tr("1 px"),
                              tr("The x distance between two computed points, in world units; empty: every pixel column"));

        FTable->setCellWidget(row, ColumnVisible, holder);
        FTable->setCellWidget(row, ColumnExpression, expression);
        FTable->setCellWidget(row, ColumnColor, color);
        FTable->setCellWidget(row, ColumnStep, step);
        // Working in a row selects it, for trace mode and the buttons.
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(expression), static_cast<QWidget*>(color),
                           static_cast<QWidget*>(step)}) {
            // The row number lets eventFilter select this row when any of its widgets gets focus.
            w->setProperty("curveRow", row);
            w->installEventFilter(this);
        }
    }
    const int last = FTable->rowCount() - 1;
    // Moving needs at least two rows.
    FUp->setEnabled(last > 0);
    FDown->setEnabled(last > 0);
    // A current index outside the table selects nothing; focusColumn only asks for focus in the
    // expression field, as AddCurve does.
    if (current >= 0 && current <= last) {
        FTable->setCurrentCell(current, ColumnExpression);
        if (focusColumn == ColumnExpression)
            ExpressionEdit(current)->setFocus();
    }
}

bool TCurveTable::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus-in is used, and the event is always passed on, so the widget still handles it.
    if (event->type() == QEvent::FocusIn) {
        const QVariant row = watched->property("curveRow");
        // Skipping the row that is already current avoids a redundant currentCellChanged.
        if (row.isValid() && row.toInt() != CurrentRow())
            FTable->setCurrentCell(row.toInt(), ColumnExpression);
    }
    return QWidget::eventFilter(watched, event);
}
