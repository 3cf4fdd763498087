#include "webengine/WebEngineSetup.h"

#include <QApplication>
#include <QPluginLoader>
#include <QWebEngineView>
#include <QtTest>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <cstdlib>

class DesignerWebPluginTest : public QObject {
    Q_OBJECT

private slots:
    // The web engine's plugin joins the group "Quorvane" with the browser
    // view, which it makes as Designer does when the view is dropped.
    void offersTheBrowserViewInTheGroupQuorvane()
    {
        QPluginLoader loader(QStringLiteral(QUORVANE_DESIGNER_WEB_PLUGIN));
        auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
        QVERIFY2(collection, qPrintable(loader.errorString()));
        const QList<QDesignerCustomWidgetInterface*> widgets = collection->customWidgets();
        QCOMPARE(widgets.size(), 1);
        QDesignerCustomWidgetInterface* view = widgets.front();
        QCOMPARE(view->name(), QStringLiteral("TWebBrowserView"));
        QCOMPARE(view->group(), QStringLiteral("Quorvane"));
        QCOMPARE(view->includeFile(), QStringLiteral("webengine/TWebBrowserView.h"));
        QVERIFY(!view->icon().isNull());
        QVERIFY(!view->toolTip().isEmpty());
        QVERIFY(view->domXml().contains(QStringLiteral("class=\"TWebBrowserView\"")));
        // The plugin carries its own copy of the class, so it is known by
        // its name, not by qobject_cast.
        QWidget parent;
        QWidget* made = view->createWidget(&parent);
        QVERIFY(made);
        QCOMPARE(made->metaObject()->className(), "TWebBrowserView");
        QVERIFY(made->findChild<QWebEngineView*>());
    }
};

int main(int argc, char** argv)
{
    // The engine's settings come before the application object, as in a
    // program that shows the view.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SwitchOffSandboxAsRoot();
    PrepareWebEngine();
    QApplication application(argc, argv);
    DesignerWebPluginTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesignerWebPluginTest.moc"
