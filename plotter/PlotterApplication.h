#pragma once

#include "platform/QuorvaneVersion.h"
#include "plotter/PlotterCommandLine.h"

#include <memory>

class QApplication;
class TPlotterWindow;

/// The plotter's names: the title of its windows, its program name and the
/// desktop entry it is started from.
inline constexpr const char* PlotterTitle = "Quorvane Plotter";
inline constexpr const char* PlotterName = "quorvane-plotter";
inline constexpr const char* PlotterDesktopId = "io.github.quorvane.Plotter";
inline constexpr const char* PlotterOrganisation = "Quorvane";
inline constexpr const char* PlotterVersion = QUORVANE_VERSION;

/// Takes the user's decimal separator from the locale, and nothing else of
/// it, as "quorvane" does, so both read numbers alike. Before QApplication
/// exists, for the command line, and again after, as Qt sets the locale.
void SetUpPlotterLocale();

/// Prepares the process for the window once QApplication exists: names,
/// version, icon, the locale's decimal separator and the title that
/// captions messages.
void SetUpPlotterApplication(QApplication& app);

/// Shows the main window with the file and the axis numbers asked for (a
/// file that cannot be opened is reported, and the window shows a new plot).
std::unique_ptr<TPlotterWindow> OpenPlotterWindow(const TPlotterArguments& arguments);

/// Opens the window, runs the event loop and returns the exit status.
int RunPlotter(QApplication& app, const TPlotterArguments& arguments);
