/*
 * Parses the plotter's arguments with CLI11 and, for --export, draws a plot file into a PNG
 * without any window. RunPlotterCommandLine returns an exit status when it has finished the work
 * (help, version, a usage error or an export), and nullopt when the window should open with
 * parsed. ExportPlotFile reads, size-checks, draws and writes in that order, mapping each step's
 * failure to its own status.
 */
#include "plotter/PlotterCommandLine.h"

#include "platform/Exception.h"
#include "platform/QuorvaneVersion.h"
#include "platform/graphics/TBitmap.h"
#include "plot/TQGraphics.h"
#include "plotimage/PlotFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

const char* const Name = "quorvane-plotter";

bool EndsWithPng(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // The base name must be longer than ".png" itself, so ".png" or "dir/.png" is refused while
    // "Plot.PNG" passes.
    if (base.size() <= 4)
        return false;
    std::string suffix = base.substr(base.size() - 4);
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    return suffix == ".png";
}

int Usage(std::ostream& err, const std::string& message)
{
    err << Name << ": " << message << " (see " << Name << " --help)\n";
    return PlotterUsage;
}

} // namespace

// Scans the raw arguments before any parsing, so the caller can tell whether a window is needed;
// both "--export FILE" and "--export=FILE" count.
bool NeedsNoWindow(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "-h" || a == "--help" || a == "--version" || a == "--export" || a.rfind("--export=", 0) == 0;
    });
}

std::optional<int> RunPlotterCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                         TPlotterArguments& parsed)
{
    CLI::App app{"Quorvane Plotter: draws the graphs of expressions in x and lets you zoom and pan them with the "
                 "mouse. Plots are kept in the plot component's form text (.qplot), as quorvane plot --form reads it.",
                 Name};
    app.set_version_flag("--version", std::string(Name) + " " QUORVANE_VERSION);
    app.add_option("FILE", parsed.File, "The plot to open, or to export with --export");
    app.add_option("--export", parsed.Export,
                   "Draw FILE into this PNG file (name ending in .png) without opening a window: the pixels of "
                   "quorvane plot --form FILE -o OUTPUT");
    app.add_flag("--labels", parsed.Labels, "Draw the axis numbers over the plot (with --export, or at start)");
    app.footer("Exit status of --export: 0 drawn, 1 an expression line failed to parse, 2 the drawing failed (the "
               "picture is written in both cases), 64 usage error or a file that is no plot, 74 the picture could "
               "not be written. Qt's options, such as -platform, are taken when a window opens.");
    try {
        // CLI11's parse of a vector takes the arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Only --help and --version end parsing with exit code 0; every other parse error becomes
        // a usage message.
        if (e.get_exit_code() != 0)
            return Usage(err, e.what());
        return app.exit(e, out, err); // --help and --version
    }
    if (parsed.Export.empty())
        return std::nullopt;
    if (parsed.File.empty())
        return Usage(err, "--export needs the plot FILE to draw");
    if (!EndsWithPng(parsed.Export))
        return Usage(err, "--export " + parsed.Export + ": the output is a PNG file, its name must end in .png");
    return ExportPlotFile(parsed.File, parsed.Export, parsed.Labels, err);
}

int ExportPlotFile(const std::string& file, const std::string& output, bool labels, std::ostream& err)
{
    std::unique_ptr<TQGraphics> graphics;
    try {
        graphics = ReadPlotForm(ReadPlotFile(file));
    } catch (const Exception& e) {
        // Read errors name the file; form errors name the line.
        const bool named = e.Message().find(file) != std::string::npos;
        err << Name << ": " << (named ? "" : file + ": ") << e.Message() << "\n";
        return PlotterUsage;
    }
    if (const std::string why = PlotSizeProblem(graphics->DestinationWidth(), graphics->DestinationHeight()); !why.empty()) {
        err << Name << ": " << file << ": " << why << "\n";
        return PlotterUsage;
    }
    TBitmap bitmap(graphics->DestinationWidth(), graphics->DestinationHeight());
    int result = 0;
    std::string failure;
    // A drawing failure is only recorded, so the partly drawn picture is still written before the
    // failure is reported.
    try {
        result = DrawPlotImage(*graphics, bitmap.Canvas(), labels);
    } catch (const Exception& e) {
        failure = e.Message();
    }
    // A failed write is reported first and outranks the drawing's outcome.
    try {
        WritePlotPng(bitmap, output);
    } catch (const Exception& e) {
        err << Name << ": " << e.Message() << "\n";
        return PlotterIoError;
    }
    if (!failure.empty()) {
        err << Name << ": " << file << ": the drawing failed: " << failure << "\n";
        return PlotterDrawingFailed;
    }
    if (result > 0) {
        // result is a line number counted from 1 and Strings counts from 0, so result 3 prints the
        // third line, Strings(2).
        err << Name << ": " << file << ": expression line " << result
            << " could not be parsed: " << graphics->Expressions()->Strings(result - 1) << "\n";
        return PlotterLineFailed;
    }
    return PlotterOk;
}
