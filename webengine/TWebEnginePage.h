#pragma once

#include <QWebEnginePage>

/// The engine's page: answers the page's dialogs without showing anything,
/// opens no windows, and refuses navigation from an http or https page to a
/// file: address.
class TWebEnginePage : public QWebEnginePage {
public:
    explicit TWebEnginePage(QWebEngineProfile* profile);

protected:
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
