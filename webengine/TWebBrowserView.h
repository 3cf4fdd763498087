#pragma once

#include "platform/QuorvaneExport.h"
#include "platform/browser/TCppWebBrowser.h"

#include <QWidget>

class QWebEngineView;

/// The browser control as a widget an application places on its form. It
/// shows the pages of its Browser(), a TCppWebBrowser whose engine is a
/// TWebEngine, so that a TQHTML whose Browser is &view->Browser() reads what
/// the view shows:
///
///     TWebBrowserView* view = new TWebBrowserView(form);
///     html.Browser = &view->Browser();
///     html.BrowseTo("https://example.org/");
///
/// The application calls PrepareWebEngine() (and, as root,
/// SwitchOffSandboxAsRoot()) before it makes its QApplication, and clears or
/// reassigns html.Browser before the view goes.
class QUORVANE_EXPORT TWebBrowserView : public QWidget {
    Q_OBJECT

public:
    explicit TWebBrowserView(QWidget* parent = nullptr);
    ~TWebBrowserView() override;

    /// The control the view shows the pages of.
    TCppWebBrowser& Browser() { return FBrowser; }

    /// The engine's view inside this widget.
    QWebEngineView* View() const { return FView; }

private:
    TCppWebBrowser FBrowser{nullptr};
    QWebEngineView* FView = nullptr;
};
