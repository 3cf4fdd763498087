/*
 * Builds the list that customWidgets() hands to Designer: one TWidgetPlugin for each row of a
 * fixed entry table, which here holds only the plot widget.
 */
#include "designer/TQuorvaneWidgets.h"

#include "designer/TWidgetPlugin.h"
#include "widgets/TQGraphicsWidget.h"

TQuorvaneWidgets::TQuorvaneWidgets(QObject* parent) : QObject(parent)
{
    // One entry a widget.
    const TWidgetEntry entries[] = {
        {
            QStringLiteral("TQGraphicsWidget"),
            QStringLiteral("widgets/TQGraphicsWidget.h"),
            QStringLiteral("Function plot (TQGraphics)"),
            QStringLiteral("Draws the graphs of expressions in x, each with its colour and x step, "
                           "in a world window with grid and axis cross; the component's properties "
                           "are the widget's."),
            QIcon(QStringLiteral(":/quorvane/designer/TQGraphicsWidget.png")),
            QStringLiteral("QGraphics"),
            320,
            240,
            [](QWidget* parent) { return new TQGraphicsWidget(parent); },
        },
    };
    // Each plugin keeps its own copy of the entry and is a child of this collection, so Qt deletes
    // it along with the collection.
    for (const TWidgetEntry& entry : entries)
        FWidgets.append(new TWidgetPlugin(entry, this));
}
