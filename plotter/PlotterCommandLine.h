#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

/// What the plotter's command line asks for.
struct TPlotterArguments {
    std::string File;   // the plot to open, or to export
    std::string Export; // --export: the PNG file to write, without a window
    bool Labels = false;
};

/// The plotter's exit statuses; --export uses those of "quorvane plot".
constexpr int PlotterOk = 0;
constexpr int PlotterLineFailed = 1;    // an expression line did not parse (the picture is written)
constexpr int PlotterDrawingFailed = 2; // the drawing failed (the picture is written)
constexpr int PlotterUsage = 64;        // bad arguments, or a file that is no plot
constexpr int PlotterIoError = 74;      // the picture could not be written

/// True when the arguments ask for something that needs no window (--help,
/// --version, --export): then they are all the plotter's own, and Qt's
/// options (-platform ...) do not apply.
bool NeedsNoWindow(const std::vector<std::string>& args);

/// Parses the arguments (without the program name) and runs what needs no
/// window: --help and --version print, --export draws the file into the PNG
/// file. Returns the exit status, or nothing when the window is to open with
/// the parsed arguments. Errors are reported on err in one line.
std::optional<int> RunPlotterCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                         TPlotterArguments& parsed);

/// Draws the plot file into a PNG file as "quorvane plot --form FILE -o
/// OUTPUT [--labels]" does, pixel for pixel; the picture is written also
/// when an expression line fails or the drawing fails, and replaces a
/// previous file only once complete. Returns the exit status.
int ExportPlotFile(const std::string& file, const std::string& output, bool labels, std::ostream& err);
