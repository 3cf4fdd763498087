#include "plotter/PlotterApplication.h"
#include "plotter/PlotterCommandLine.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

// --help, --version and --export need no display and take no Qt options;
// otherwise QApplication takes Qt's options (-platform ...) before the
// plotter reads its own.
int main(int argc, char** argv)
{
    SetUpPlotterLocale();
    TPlotterArguments arguments;
    if (NeedsNoWindow(std::vector<std::string>(argv + 1, argv + argc)))
        return RunPlotterCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, arguments)
            .value_or(PlotterUsage);
    QApplication app(argc, argv);
    if (const auto status =
            RunPlotterCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, arguments))
        return *status;
    return RunPlotter(app, arguments);
}
