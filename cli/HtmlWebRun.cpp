#include "cli/HtmlCommand.h"

#include "platform/browser/TCppWebBrowser.h"
#include "webengine/TWebEngine.h"
#include "webengine/WebEngineSetup.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace {

// Qt's and the engine's own messages are meant for developers; the command
// reports in its own words.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int RunHtmlWeb(const THtmlOptions& options, const std::vector<std::string>& args, TCliStreams& io)
{
    if (options.Engine != "web")
        return RunHtml(options, args, io);
    // Nothing is shown: the engine draws off-screen, with or without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (SwitchOffSandboxAsRoot())
        io.Err << HtmlName << ": running as root, where the web engine's sandbox cannot run: it is switched off\n";
    qInstallMessageHandler(DropMessage);
    PrepareWebEngine();
    int argc = 1;
    char name[] = "quorvane-html-web";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    TCppWebBrowser browser(nullptr);
    browser.SetEngine(std::make_unique<TWebEngine>());
    return RunHtmlIn(options, browser, io);
}
