/*
 * Supplies the markup Designer uses for a newly dropped widget, filled from the entry's class,
 * name and size.
 */
#include "designer/TWidgetPlugin.h"

TWidgetPlugin::TWidgetPlugin(TWidgetEntry entry, QObject* parent) : QObject(parent), FEntry(std::move(entry)) {}

QString TWidgetPlugin::domXml() const
{
    // For the plot entry this gives class TQGraphicsWidget, name QGraphics, and a 320 by 240 rect
    // at 0,0.
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"%1\" name=\"%2\">\n"
                          "  <property name=\"geometry\">\n"
                          "   <rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>\n"
                          "  </property>\n"
                          " </widget>\n"
                          "</ui>\n")
        .arg(FEntry.ClassName, FEntry.ObjectName)
        .arg(FEntry.Width)
        .arg(FEntry.Height);
}
