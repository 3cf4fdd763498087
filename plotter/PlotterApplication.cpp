/*
 * Sets up the Qt application and opens the main window. RunPlotter names and localises the
 * process, opens the window and then runs the event loop, keeping the window alive until exec
 * returns.
 */
#include "plotter/PlotterApplication.h"

#include "platform/Application.h"
#include "platform/FormatSettings.h"
#include "plotter/TPlotterWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>

#include <clocale>

void SetUpPlotterLocale()
{
    // The user's locale is loaded only long enough to read its decimal separator; LC_NUMERIC is
    // then set back to C, so the C library's number conversions keep using a point.
    std::setlocale(LC_ALL, "");
    InitDecimalSeparatorFromLocale();
    std::setlocale(LC_NUMERIC, "C");
}

void SetUpPlotterApplication(QApplication& app)
{
    QApplication::setApplicationName(QString::fromLatin1(PlotterName));
    QApplication::setApplicationDisplayName(QString::fromLatin1(PlotterTitle));
    QApplication::setOrganizationName(QString::fromLatin1(PlotterOrganisation));
    QApplication::setApplicationVersion(QString::fromLatin1(PlotterVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(PlotterDesktopId));
    QIcon icon;
    for (const char* size : {"", "-64", "-128", "-256"})
        icon.addFile(QStringLiteral(":/quorvane/plotter/quorvane-plotter%1.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    SetUpPlotterLocale();
    Application().SetTitle(PlotterTitle);
    Application().SetTerminateHook([&app] { app.quit(); });
}

std::unique_ptr<TPlotterWindow> OpenPlotterWindow(const TPlotterArguments& arguments)
{
    // The labels box is clicked rather than set, so it reacts as it would to the user, and only
    // when unchecked, since a click toggles it.
    auto window = std::make_unique<TPlotterWindow>();
    // The switch may be on from the last session already.
    if (arguments.Labels && !window->LabelsBox()->isChecked())
        window->LabelsBox()->click();
    if (!arguments.File.empty())
        window->OpenFile(QString::fromStdString(arguments.File));
    window->show();
    return window;
}

int RunPlotter(QApplication& app, const TPlotterArguments& arguments)
{
    SetUpPlotterApplication(app);
    const std::unique_ptr<TPlotterWindow> window = OpenPlotterWindow(arguments);
    return app.exec();
}
