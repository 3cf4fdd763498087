#include "cli/PlotCommand.h"

#include "plotimage/PlotFile.h"

#include "platform/Application.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/TColor.h"
#include "platform/TStrings.h"
#include "platform/graphics/TBitmap.h"
#include "plot/TQGraphics.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <unistd.h>

namespace {

const char* const PlotName = "quorvane plot";

struct TPlotOptions {
    std::string Output;
    std::optional<std::string> Form;
    std::vector<std::string> Expressions, Colors, Steps;
    std::optional<std::string> XFrom, XTo, YFrom, YTo, GridSpace, YMaxDifference;
    std::optional<int> Width, Height;
    std::optional<std::string> GridColor, CrossColor, Background;
    bool Grid = false, NoCross = false, Lines = false, Points = false, NoClear = false, Json = false, Labels = false;
};

// The number of the signal that asked to stop, 0 while none did.
volatile std::sig_atomic_t Interrupted = 0;

// The component being drawn, which Ctrl-C cancels at once: the drawing tests
// its flag before every point.
std::atomic<TQGraphics*> Drawing{nullptr};
static_assert(std::atomic<TQGraphics*>::is_always_lock_free);

extern "C" void OnInterrupt(int signal)
{
    Interrupted = signal;
    if (TQGraphics* graphics = Drawing.load())
        graphics->Cancel();
}

struct TUsageError {
    std::string Message;
};

long double Number(const std::string& option, const std::string& text)
{
    char* end = nullptr;
    const long double v = std::strtold(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v))
        throw TUsageError{option + ": not a number: " + Abbreviated(text)};
    return v;
}

// Decimal, $00BBGGRR hex or a colour name, read as form-resource text reads it.
TColor Colour(const std::string& option, const std::string& text)
{
    try {
        return ColorFromText(text);
    } catch (const EConvertError& e) {
        throw TUsageError{option + ": " + Abbreviated(e.Message())};
    }
}

// The form text from a file or, for "-", standard input; at most MaxPlotFormBytes.
std::string ReadFormText(const std::string& path, std::istream& standardInput)
{
    std::ifstream file;
    std::istream* in = &standardInput;
    const std::string name = path == "-" ? "standard input" : Abbreviated(path);
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file)
            throw TUsageError{"--form: cannot read " + name + ": " + std::strerror(errno)};
        in = &file;
    }
    std::string text;
    switch (ReadAtMost(*in, MaxPlotFormBytes, text)) {
    case TReadEnd::TooLarge:
        throw TUsageError{"--form: " + name + " is larger than " + std::to_string(MaxPlotFormBytes >> 20) +
                          " MiB, too large for form text"};
    case TReadEnd::Failed:
        throw TUsageError{"--form: cannot read " + name + (errno != 0 ? std::string(": ") + std::strerror(errno) : "")};
    case TReadEnd::Read:
        break;
    }
    return text;
}

std::unique_ptr<TQGraphics> ReadForm(const std::string& path, std::istream& standardInput)
{
    const std::string text = ReadFormText(path, standardInput);
    const std::string name = path == "-" ? "standard input" : Abbreviated(path);
    try {
        return ReadPlotForm(text);
    } catch (const Exception& e) {
        throw TUsageError{"--form: " + name + ": " + Abbreviated(e.Message())};
    }
}

// The lines of a curve option, with an empty line (every pixel column, or
// black) for each expression that was given none.
TStringList CurveLines(std::vector<std::string> lines, std::size_t expressions)
{
    if (lines.size() < expressions)
        lines.resize(expressions);
    return TStringList(lines);
}

// The --color lines as the component reads them, a decimal number: a name
// or $00BBGGRR, which it would read as black, is turned into one first. An
// empty line stays empty (black).
std::vector<std::string> CurveColours(const std::vector<std::string>& texts)
{
    std::vector<std::string> lines;
    for (const std::string& text : texts)
        lines.push_back(text.empty() ? text : std::to_string(Colour("--color", text)));
    return lines;
}

// The --step lines, each a number as the component reads it, or empty; the
// component would read any other text as its numeric start or as 0.
const std::vector<std::string>& CurveSteps(const std::vector<std::string>& texts)
{
    const std::string separator(1, DecimalSeparator());
    const std::string example = separator == "." ? "0.1" : "0.1 or 0" + separator + "1";
    for (const std::string& text : texts)
        if (!text.empty() && !ReadsWhollyAsNumber(text, separator, false))
            throw TUsageError{"--step " + Abbreviated(text) + ": a step is a number of world units, such as " + example +
                              ", or empty for every pixel column"};
    return texts;
}

void Apply(const TPlotOptions& o, TQGraphics& g)
{
    if (!o.Expressions.empty())
        g.SetExpressions(TStringList(o.Expressions));
    // The command's own curves: a missing colour or step is an empty line.
    // A form keeps the component's rules.
    if (!o.Form) {
        g.SetColors(CurveLines(CurveColours(o.Colors), o.Expressions.size()));
        g.SetSteps(CurveLines(CurveSteps(o.Steps), o.Expressions.size()));
    } else {
        if (!o.Colors.empty())
            g.SetColors(TStringList(CurveColours(o.Colors)));
        if (!o.Steps.empty())
            g.SetSteps(TStringList(CurveSteps(o.Steps)));
    }
    if (o.XFrom)
        g.SetMinusX(Number("--x-from", *o.XFrom));
    if (o.XTo)
        g.SetPlusX(Number("--x-to", *o.XTo));
    if (o.YFrom)
        g.SetMinusY(Number("--y-from", *o.YFrom));
    if (o.YTo)
        g.SetPlusY(Number("--y-to", *o.YTo));
    if (o.Width)
        g.SetDestWidth(*o.Width);
    if (o.Height)
        g.SetDestHeight(*o.Height);
    if (o.Grid)
        g.SetGrid(true);
    if (o.GridColor)
        g.SetGridColor(Colour("--grid-color", *o.GridColor));
    if (o.GridSpace)
        g.SetGridSpace(Number("--grid-space", *o.GridSpace));
    if (o.NoCross)
        g.SetCross(false);
    if (o.CrossColor)
        g.SetCrossColor(Colour("--cross-color", *o.CrossColor));
    if (o.Background)
        g.SetBackground(Colour("--background", *o.Background));
    // Joined by lines, as other plotters draw, unless points are asked for;
    // a form keeps its own choice unless one is given.
    if (o.Points)
        g.SetPointsOnly(true);
    else if (o.Lines || !o.Form)
        g.SetPointsOnly(false);
    if (o.YMaxDifference)
        g.SetAbstand(Number("--y-max-difference", *o.YMaxDifference));
    if (o.NoClear)
        g.SetClearCanvas(false);
    const auto checkSide = [](const char* what, int v) {
        if (v < 1 || v > MaxPngSide)
            throw TUsageError{std::string(what) + " must be between 1 and " + std::to_string(MaxPngSide) +
                              " (the longest side of a PNG file), not " + std::to_string(v)};
    };
    checkSide("--width (the width)", g.DestinationWidth());
    checkSide("--height (the height)", g.DestinationHeight());
    const std::int64_t pixels = std::int64_t{g.DestinationWidth()} * g.DestinationHeight();
    if (pixels > MaxPlotPixels)
        throw TUsageError{"--width " + std::to_string(g.DestinationWidth()) + " by --height " +
                          std::to_string(g.DestinationHeight()) + " is " + std::to_string(pixels) +
                          " pixels; the canvas holds at most " + std::to_string(MaxPlotPixels) + " (1 GiB)"};
}

// Why the window or the grid cannot be drawn, naming the options, or empty:
// the component would fail with a bare floating-point error.
std::string WindowProblem(const TQGraphics& g)
{
    const auto span = [](const char* from, const char* to, long double a, long double b,
                         const char* what) -> std::string {
        if (std::isnan(a) || std::isnan(b))
            return std::string(from) + " and " + to + " must be numbers";
        const long double d = b - a;
        if (d == 0)
            return std::string(from) + " and " + to + " are equal: the window has no " + what;
        if (!std::isfinite(d))
            return std::string(from) + " and " + to + " are too far apart: the window's " + what + " is not finite";
        return {};
    };
    if (std::string why = span("--x-from", "--x-to", g.X_From(), g.X_To(), "width"); !why.empty())
        return why;
    // A window of no height fails the grid and the cross, and every point.
    if (std::string why = span("--y-from", "--y-to", g.Y_From(), g.Y_To(), "height"); !why.empty())
        return why;
    if (g.Grid() && !(g.GridSpace() != 0 && std::isfinite(g.GridSpace())))
        return "--grid-space must be a finite number other than 0 with --grid";
    return {};
}

// Ctrl-C during the drawing cancels it at once, so it stops at its next
// point and the picture so far stays. A Ctrl-C that the caller ignores (a
// background job) stays ignored.
class TInterruptGuard {
public:
    explicit TInterruptGuard(TQGraphics& g)
    {
        Interrupted = 0;
        Drawing.store(&g);
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, nullptr, &FPrevious);
        if (FPrevious.sa_handler != SIG_IGN)
            FInstalled = sigaction(SIGINT, &action, nullptr) == 0;
    }
    ~TInterruptGuard()
    {
        if (FInstalled)
            sigaction(SIGINT, &FPrevious, nullptr);
        Drawing.store(nullptr);
    }
    TInterruptGuard(const TInterruptGuard&) = delete;
    TInterruptGuard& operator=(const TInterruptGuard&) = delete;

private:
    struct sigaction FPrevious {};
    bool FInstalled = false;
};

// While the file is written, Ctrl-C, SIGTERM and SIGHUP are only noted, so the
// write can be abandoned cleanly, and a file size limit is an error of the
// write (EFBIG) instead of the end of the process.
class TWriteSignalGuard {
public:
    TWriteSignalGuard()
    {
        Interrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(Stops); ++i)
            sigaction(Stops[i], &action, &FPrevious[i]);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &FPreviousFileSize);
    }
    ~TWriteSignalGuard()
    {
        sigaction(SIGXFSZ, &FPreviousFileSize, nullptr);
        for (std::size_t i = 0; i < std::size(Stops); ++i)
            sigaction(Stops[i], &FPrevious[i], nullptr);
    }
    TWriteSignalGuard(const TWriteSignalGuard&) = delete;
    TWriteSignalGuard& operator=(const TWriteSignalGuard&) = delete;

private:
    static constexpr int Stops[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction FPrevious[std::size(Stops)] {};
    struct sigaction FPreviousFileSize {};
};

// Copies the file at path to out; false when it cannot be read.
bool CopyFileTo(const std::string& path, std::ostream& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        if (!out.write(chunk, in.gcount()))
            return true; // reported as a failed output
    return !in.bad();
}

// Writes the PNG to standard output: made in a temporary file first, since
// the bitmap writes to files only; the output is checked by the caller.
int SendPlot(const TBitmap& bitmap, TCliStreams& io)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && folder[0] == '/' ? folder : "/tmp") + "/quorvane-plot-XXXXXX";
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0) {
        ReportIoError(io, PlotName, "cannot create a temporary file in " + path.substr(0, path.rfind('/')), errno);
        return ExitIoError;
    }
    close(descriptor);
    struct TRemove {
        std::string Path;
        ~TRemove() { std::remove(Path.c_str()); }
    } remove{path};
    try {
        bitmap.SaveToPng(path);
    } catch (const Exception& e) {
        io.Err << PlotName << ": " << e.Message() << "\n";
        return ExitIoError;
    }
    // As for a file, a signal during the encoding ends the command before
    // anything reaches the output.
    if (Interrupted) {
        io.Err << PlotName << ": interrupted while writing standard output\n";
        return ExitSignalBase + Interrupted;
    }
    if (!CopyFileTo(path, io.Out)) {
        ReportIoError(io, PlotName, "cannot read the temporary file " + path, errno);
        return ExitIoError;
    }
    return OutputWritten(io, PlotName) ? 0 : ExitIoError;
}

// Writes the PNG under a temporary name and puts it in place of the output
// file only when complete. Returns 0, or the exit status after reporting.
int SavePlot(const TBitmap& bitmap, const std::string& output, TCliStreams& io)
{
    TWriteSignalGuard guard;
    if (output == "-")
        return SendPlot(bitmap, io);
    try {
        if (!WritePlotPng(bitmap, output, [] { return Interrupted == 0; })) {
            io.Err << PlotName << ": interrupted while writing " << output << "\n";
            return ExitSignalBase + Interrupted;
        }
    } catch (const Exception& e) {
        io.Err << PlotName << ": " << e.Message() << "\n";
        return ExitIoError;
    }
    return 0;
}

// The output name: "-" or a name ending in .png; empty when it is good.
std::string OutputProblem(const TPlotOptions& o, const TCliStreams& io)
{
    if (o.Output.empty())
        return "--output is required: the PNG file to write, or - for standard output";
    if (o.Output == "-") {
        if (o.Json)
            return "--json and -o - would both write to standard output";
        if (io.OutputIsTerminal)
            return "-o -: standard output is a terminal; redirect it to a file or a program";
        if (o.Form && *o.Form == "-")
            return "--form - and -o -: standard input and output cannot both be the form and the picture";
        return {};
    }
    const std::size_t dot = o.Output.rfind('.');
    const std::size_t slash = o.Output.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        !SameTextAscii(std::string_view(o.Output).substr(dot), ".png"))
        return "-o " + Abbreviated(o.Output) + ": the output is a PNG file, its name must end in .png";
    return {};
}

int RunPlot(const TPlotOptions& options, TCliStreams& io)
{
    if (const std::string why = OutputProblem(options, io); !why.empty())
        return UsageError(io, PlotName, why);
    std::unique_ptr<TQGraphics> graphics;
    try {
        graphics = options.Form ? ReadForm(*options.Form, io.In) : std::make_unique<TQGraphics>(nullptr);
        Apply(options, *graphics);
    } catch (const TUsageError& e) {
        return UsageError(io, PlotName, e.Message);
    }

    TBitmap bitmap(graphics->DestinationWidth(), graphics->DestinationHeight());
    int result = 0;
    std::optional<std::string> error;
    const std::string window = WindowProblem(*graphics);
    {
        TInterruptGuard guard(*graphics);
        try {
            result = DrawPlotImage(*graphics, bitmap.Canvas(), options.Labels);
        } catch (const Exception& e) {
            error = window.empty() ? e.Message() : window + " (" + e.Message() + ")";
        }
    }
    // A window of no height fails every point without an error of its own.
    if (!error && !window.empty())
        error = window;
    // A Ctrl-C just before the drawing cleared its flag is not seen by it,
    // yet it still stops the command.
    const bool interrupted = result == -1 || Interrupted != 0;
    // The picture is written on every path: a cancelled or failed drawing
    // keeps what it drew.
    if (const int status = SavePlot(bitmap, options.Output, io); status != 0)
        return status;
    const std::string where = options.Output == "-" ? "standard output" : options.Output;
    if (interrupted) {
        if (options.Json)
            WriteJsonLine(io.Out, {{"result", -1}});
        io.Err << PlotName << ": interrupted; the partial plot was written to " << where << "\n";
        return ExitInterrupted;
    }
    if (error) {
        io.Err << PlotName << ": " << Abbreviated(*error) << "\n";
        return StatusPlotFailed;
    }
    if (options.Json)
        WriteJsonLine(io.Out, {{"result", result}});
    if (result > 0) {
        io.Err << PlotName << ": expression line " << result << " could not be parsed: "
               << Abbreviated(graphics->Expressions()->Strings(result - 1)) << "\n";
        return StatusPlotLineFailed;
    }
    return StatusOk;
}

} // namespace

TCliCommand AddPlotCommand(CLI::App& app)
{
    auto o = std::make_shared<TPlotOptions>();
    CLI::App* plot = app.add_subcommand("plot", "Draw the graphs of expressions in x into a PNG file");
    AddVersionFlag(*plot);
    plot->add_option("-o,--output", o->Output, "The PNG file to write (name ending in .png), or - for standard output");
    plot->add_option("--form", o->Form,
                     "Read the component from form-resource text (at most 16 MiB; - for standard input); "
                     "options given override it");
    plot->add_option("-e,--expression", o->Expressions, "An expression in x, one curve each (repeatable)");
    plot->add_option("--color", o->Colors,
                     "The colour of a curve, in order: a number such as 255, $00BBGGRR or a name such as clRed; black "
                     "when missing (repeatable)");
    plot->add_option("--step", o->Steps,
                     "The x step of a curve, in order: a number of world units; every pixel column when missing or "
                     "empty (repeatable)");
    plot->add_option("--x-from", o->XFrom, "World x at the left edge (default -10)");
    plot->add_option("--x-to", o->XTo, "World x at the right edge (default 10)");
    plot->add_option("--y-from", o->YFrom, "World y at the bottom edge (default -10)");
    plot->add_option("--y-to", o->YTo, "World y at the top edge (default 10)");
    plot->add_option("--width", o->Width, "Width in pixels (default 640); width by height at most 268435456 pixels");
    plot->add_option("--height", o->Height, "Height in pixels (default 480)");
    plot->add_flag("--grid", o->Grid, "Draw the grid");
    plot->add_option("--grid-color", o->GridColor, "Grid colour: a number or a name such as clSilver");
    plot->add_option("--grid-space", o->GridSpace, "Distance of the grid lines in world units (default 1)");
    plot->add_flag("--no-cross", o->NoCross, "Leave out the axis cross");
    plot->add_option("--cross-color", o->CrossColor, "Axis cross colour: a number or a name");
    plot->add_option("--background", o->Background, "Background colour: a number or a name");
    CLI::Option* points = plot->add_flag("--points", o->Points,
                                         "Draw each point as a single pixel instead of joining neighbouring points");
    plot->add_flag("--lines", o->Lines,
                   "Join neighbouring points by lines (the default, unless a --form says otherwise)")
        ->excludes(points);
    plot->add_option("--y-max-difference", o->YMaxDifference,
                     "Where points are joined: do not join points whose y values differ by this much or more");
    plot->add_flag("--no-clear", o->NoClear, "Do not clear the area before drawing");
    plot->add_flag("--labels", o->Labels, "Write the axis numbers over the plot, as the plotter shows them");
    plot->add_flag("--json", o->Json, "Print {\"result\": N} on standard output");
    plot->footer(ExitStatusHelp("0 drawn, 1 an expression line failed to parse, 2 the drawing failed (for "
                                "example a window of zero width)") +
                 " A previous file is left unchanged when the picture cannot be written. " +
                 std::to_string(ExitInterrupted) + " Ctrl-C stopped the drawing (the partial picture is written).");
    return {plot, [o](TCliStreams& io) { return RunPlot(*o, io); }};
}
