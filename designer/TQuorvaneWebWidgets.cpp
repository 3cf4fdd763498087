#include "designer/TQuorvaneWebWidgets.h"

#include "designer/TWidgetPlugin.h"
#include "webengine/TWebBrowserView.h"
#include "webengine/WebEngineSetup.h"

TQuorvaneWebWidgets::TQuorvaneWebWidgets(QObject* parent) : QObject(parent)
{
    // Designer makes the engine's first view long after its application
    // object; the sandbox setting is read then, so as root it is switched
    // off here, where Chromium would refuse to start with it.
    SwitchOffSandboxAsRoot();
    const TWidgetEntry entries[] = {
        {
            QStringLiteral("TWebBrowserView"),
            QStringLiteral("webengine/TWebBrowserView.h"),
            QStringLiteral("Web browser control (Qt WebEngine) whose page a TQHTML reads"),
            QStringLiteral("Shows web pages in Qt WebEngine; its Browser() is the control that a TQHTML "
                           "reads the title, text, markup, links, images and values of."),
            QIcon(QStringLiteral(":/quorvane/designer/TWebBrowserView.png")),
            QStringLiteral("WebBrowserView"),
            320,
            240,
            [](QWidget* parent) { return new TWebBrowserView(parent); },
        },
    };
    for (const TWidgetEntry& entry : entries)
        FWidgets.append(new TWidgetPlugin(entry, this));
}
