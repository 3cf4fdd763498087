#include "cli/HtmlCommand.h"

#include "platform/browser/TCppWebBrowser.h"
#include "webengine/TWebEngine.h"
#include "webengine/WebEngineSetup.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Qt's and the engine's own messages are meant for developers; the command
// reports in its own words.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Chromium's processes write their log lines to standard error themselves,
// past Qt's message handler: its zygote, for one, may log a broken pipe when
// the program ends soon after a failed load. Only its fatal errors are
// logged; flags the user gave the engine are kept, and a later log level
// among them wins.
void QuietEngineLog()
{
    std::string flags = "--log-level=3";
    if (const char* given = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"); given && *given)
        flags += std::string(" ") + given;
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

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
    QuietEngineLog();
    PrepareWebEngine();
    int argc = 1;
    char name[] = "quorvane-html-web";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    TCppWebBrowser browser(nullptr);
    browser.SetEngine(std::make_unique<TWebEngine>());
    return RunHtmlIn(options, browser, io);
}
