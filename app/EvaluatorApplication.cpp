#include "app/EvaluatorApplication.h"

#include "app/TForm2.h"
#include "app/icon/quorvane-evaluator.xpm"
#include "platform/Application.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

void ShowExceptionMessageBox(const std::string& caption, const std::string& message)
{
    QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(caption),
                          QString::fromStdString(message), QMessageBox::Ok);
}

void SetUpEvaluatorApplication(QApplication& app)
{
    QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    QApplication::setWindowIcon(QIcon(QPixmap(QuorvaneEvaluatorIcon)));

    // QApplication has set the C library's locale from the environment by now.
    InitDecimalSeparatorFromLocale();

    Application().SetTitle(kApplicationTitle);
    Application().SetShowExceptionHook(ShowExceptionMessageBox);
    Application().SetTerminateHook([&app] { app.quit(); });
    Application().SetProcessMessagesHook([] { QApplication::processEvents(); });
}

int RunEvaluator(QApplication& app)
{
    try {
        SetUpEvaluatorApplication(app);
        Form2 = new TForm2;
        Form2->show();
        app.exec();
        delete Form2;
        return 0;
    } catch (const Exception& e) {
        // A failed start is shown like any other error, and is not success.
        Application().ShowException(e);
    } catch (const std::exception& e) {
        Application().ShowException(Exception(e.what()));
    }
    delete Form2;
    return 1;
}

namespace {

const char* const HelpText =
    "Usage: quorvane-evaluator [Qt options]\n"
    "Opens the Quorvane Expression-Evaluator window: type an expression and press\n"
    "Enter; the result box shows the result or \"Syntax Error\", whose tool tip says\n"
    "why. quorvane eval evaluates at the terminal.\n"
    "\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "Qt's own options, such as -platform offscreen or -style Fusion, are taken.\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 when it could not be set up,\n"
    "64 for an unknown argument, 69 without a usable display.\n";

// Qt's messages while it opens the display are held back: a display that
// cannot be opened is then told in one line, instead of Qt's messages and
// its abort. Once the display is open they are given as Qt would have.
struct THeldMessage {
    QtMsgType Type;
    // The context's texts are Qt's static strings.
    const char* File;
    int Line;
    const char* Function;
    const char* Category;
    QString Text;
};
std::vector<THeldMessage> HeldMessages;

std::string NoDisplayReason()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return std::string("the Qt platform ") + platform + " cannot start";
    if ((!display || !*display) && (!wayland || !*wayland))
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return std::string("cannot open the display ") + (wayland && *wayland ? wayland : display);
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt aborts after a fatal message; ending here keeps the status ours.
        const std::string line = std::string(kApplicationName) + ": " + NoDisplayReason() +
                                 "; quorvane eval evaluates at the terminal\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(kExitNoDisplay);
    }
    HeldMessages.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

int EvaluatorMain(int argc, char** argv)
{
    // Answered before Qt needs a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", kApplicationName, kApplicationVersion);
            return 0;
        }
    }
    // Named before the application exists: the window system takes it as the
    // window's class, which the desktop entry's StartupWMClass names.
    QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    for (const THeldMessage& m : HeldMessages)
        if (previous)
            previous(m.Type, QMessageLogContext(m.File, m.Line, m.Function, m.Category), m.Text);
    HeldMessages.clear();
    // Qt has taken its own options out of argv.
    if (argc > 1) {
        std::fprintf(stderr, "%s: unknown argument '%s' (see %s --help)\n", kApplicationName, argv[1], kApplicationName);
        return kExitUsage;
    }
    return RunEvaluator(app);
}
