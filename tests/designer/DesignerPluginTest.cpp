/*
 * Tests the Designer plugin in three slots. The first two each load it with their own
 * QPluginLoader: one checks every offered widget's metadata and drop snippet, the other creates
 * TQGraphicsWidget through the plugin and checks its properties. The third builds the uic form
 * Ui::PlotForm and checks that the values set there reach the TQGraphics component and that the
 * widget draws. The slots share no state.
 */
#include "plot/TQGraphics.h"
#include "ui_PlotForm.h"
#include "widgets/TQGraphicsWidget.h"

#include <QMetaProperty>
#include <QPluginLoader>
#include <QXmlStreamReader>
#include <QtTest>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <memory>

class DesignerPluginTest : public QObject {
    Q_OBJECT

private slots:
    // The plugin loads as Designer loads it and offers its widgets in the
    // group "Quorvane", each with an icon, a tool tip and its header.
    void offersTheWidgetsInTheGroupQuorvane()
    {
        QPluginLoader loader(QStringLiteral(QUORVANE_DESIGNER_PLUGIN));
        QObject* instance = loader.instance();
        // A null instance means the plugin did not load; errorString puts the loader's reason in
        // the failure message.
        QVERIFY2(instance, qPrintable(loader.errorString()));
        auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance);
        QVERIFY(collection);
        const QList<QDesignerCustomWidgetInterface*> widgets = collection->customWidgets();
        QStringList names;
        for (QDesignerCustomWidgetInterface* w : widgets) {
            names.append(w->name());
            QCOMPARE(w->group(), QStringLiteral("Quorvane"));
            QVERIFY(!w->icon().isNull());
            QVERIFY(!w->toolTip().isEmpty());
            QVERIFY(!w->whatsThis().isEmpty());
            QVERIFY(!w->isContainer());
            QCOMPARE(w->includeFile(), QStringLiteral("widgets/%1.h").arg(w->name()));
            // The form snippet Designer drops: a widget of the class.
            QXmlStreamReader xml(w->domXml());
            bool found = false;
            // found is reassigned at each widget element, so the class of the last one in the
            // snippet decides.
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("widget"))
                    found = xml.attributes().value(QLatin1String("class")) == w->name();
            // On malformed XML the reader stops with atEnd true, so this check keeps a truncated
            // snippet from passing.
            QVERIFY(!xml.hasError());
            QVERIFY(found);
        }
        // The loop above passes for an empty list, so the plot widget's presence is checked
        // separately.
        QVERIFY(names.contains(QStringLiteral("TQGraphicsWidget")));
    }

    // The widget the plugin makes has the component's properties, writable
    // and designable, so the property editor offers them.
    void theWidgetsPropertiesAreEditable()
    {
        QPluginLoader loader(QStringLiteral(QUORVANE_DESIGNER_PLUGIN));
        auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
        QVERIFY(collection);
        QDesignerCustomWidgetInterface* plot = nullptr;
        for (QDesignerCustomWidgetInterface* w : collection->customWidgets())
            if (w->name() == QLatin1String("TQGraphicsWidget"))
                plot = w;
        QVERIFY(plot);
        // The created widget gets parent as its parent and is deleted with it at the end of the
        // slot.
        QWidget parent;
        QWidget* widget = plot->createWidget(&parent);
        QVERIFY(widget);
        QCOMPARE(widget->metaObject()->className(), "TQGraphicsWidget");
        const QMetaObject* meta = widget->metaObject();
        for (const char* name : {"Expressions", "Colors", "Steps", "Background", "PointsOnly", "Cross", "CrossColor",
                                 "Grid", "GridColor", "GridSpace", "X_From", "X_To", "Y_From", "Y_To",
                                 "Y_MaxDifference", "ClearCanvas"}) {
            const int index = meta->indexOfProperty(name);
            QVERIFY2(index >= 0, name);
            QVERIFY2(meta->property(index).isWritable(), name);
            QVERIFY2(meta->property(index).isDesignable(), name);
        }
        // setProperty returns true here only if the declared property accepted the value; the
        // read-back confirms it was stored.
        QVERIFY(widget->setProperty("Grid", true));
        QCOMPARE(widget->property("Grid").toBool(), true);
    }

    // A form made in Designer builds through uic and sets the properties.
    void aFormWithTheWidgetBuildsThroughUic()
    {
        QWidget form;
        Ui::PlotForm ui;
        ui.setupUi(&form);
        const TQGraphics& g = ui.QGraphics1->Graphics();
        QCOMPARE(g.Expressions()->Text(), std::string("sin(x)\nx^2\n"));
        QCOMPARE(g.Colors()->Text(), std::string("255\n16711680\n"));
        QCOMPARE(g.Steps()->Text(), std::string("0.1\n0.1\n"));
        QCOMPARE(g.Background(), TColor{0xE0FFFF});
        QCOMPARE(g.PointsOnly(), false);
        QCOMPARE(g.Grid(), true);
        QCOMPARE(g.GridSpace(), 2.5L);
        QCOMPARE(g.X_From(), -5.0L);
        QCOMPARE(g.X_To(), 10.0L);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The image exists only once the shown widget has drawn, so the test polls for it instead
        // of reading it at once.
        QVERIFY(QTest::qWaitFor([&] { return !ui.QGraphics1->Image().isNull(); }));
        QCOMPARE(ui.QGraphics1->LastResult(), 0);
        // A matching size shows the picture was drawn for the widget as laid out in the form.
        QCOMPARE(ui.QGraphics1->Image().size(), ui.QGraphics1->size());
    }
};

// QTEST_MAIN supplies main and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(DesignerPluginTest)
#include "DesignerPluginTest.moc"
