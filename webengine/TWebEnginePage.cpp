#include "webengine/TWebEnginePage.h"

TWebEnginePage::TWebEnginePage(QWebEngineProfile* profile) : QWebEnginePage(profile) {}

// Nobody is there to answer: an alert is passed over, and a question is
// taken as cancelled, so the page goes on as if its user had said nothing.
void TWebEnginePage::javaScriptAlert(const QUrl&, const QString&) {}

bool TWebEnginePage::javaScriptConfirm(const QUrl&, const QString&) { return false; }

bool TWebEnginePage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) { return false; }

// The page's console is the page's own business.
void TWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {}

bool TWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // What the program asks for itself is its user's choice; a page from
    // the web may not lead into the local files.
    const QString from = this->url().scheme();
    if (type != NavigationTypeTyped && url.scheme() == QLatin1String("file") &&
        (from == QLatin1String("http") || from == QLatin1String("https")))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* TWebEnginePage::createWindow(WebWindowType) { return nullptr; }
