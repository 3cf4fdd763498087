/*
 * Shared command-line plumbing: one-line messages that echo abbreviated text, JSON output lines,
 * bounded reads, I/O error reports and the top-level dispatch. RunCliWith builds the parser with
 * the eval, html and plot subcommands, parses the arguments, runs the subcommand that parsed, and
 * then uses OutputWritten to check that standard output really went out. OutputWritten and
 * ReportIoError share TCliStreams::OutputFailed, so a write failure is reported only once.
 * Abbreviated and AbbreviatedHead cut echoed text only where a UTF-8 character starts.
 */
#include "cli/Cli.h"

#include "cli/EvalCommand.h"
#include "cli/HtmlCommand.h"
#include "cli/PlotCommand.h"
#include "platform/Conversions.h"
#include "platform/QuorvaneVersion.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>

void AddVersionFlag(CLI::App& app) { app.set_version_flag("--version", "quorvane " QUORVANE_VERSION); }

std::string ExitStatusHelp(const std::string& own)
{
    return "Exit status: " + own + ", " + std::to_string(ExitUsage) + " usage error, " + std::to_string(ExitNoMemory) +
           " out of memory, " + std::to_string(ExitIoError) + " standard input, standard output or a file failed.";
}

int UsageError(TCliStreams& io, const std::string& command, const std::string& message)
{
    io.Err << command << ": " << message << " (see " << command << " --help)\n";
    io.Err.flush();
    return ExitUsage;
}

void WriteJsonLine(std::ostream& out, const nlohmann::json& value)
{
    // An indent of -1 gives compact one-line output, and the replace handler substitutes invalid
    // UTF-8 rather than throwing.
    out << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

namespace {

// UTF-8 continuation bytes have the top bits 10; a cut placed on one would split a character.
bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::string Abbreviated(std::string_view text)
{
    if (text.size() <= MaxEchoedText)
        return std::string(text);
    // Start and end both tell something: the operand and what was wrong with it.
    const std::size_t head = AbbreviatedHead(text);
    // Example: a 1000-byte text keeps a head of 200 bytes and a tail from byte 900, so the marker
    // says 700 bytes were left out. The tail start moves forward past continuation bytes.
    std::size_t tail = text.size() - MaxEchoedText / 3;
    while (tail < text.size() && ContinuationByte(text[tail]))
        ++tail;
    return std::string(text.substr(0, head)) + "[... " + std::to_string(tail - head) + " bytes left out ...]" +
           std::string(text.substr(tail));
}

std::size_t AbbreviatedHead(std::string_view text)
{
    // The head moves back to the byte where the cut character begins; the size check keeps
    // text[head] in range.
    std::size_t head = std::min(MaxEchoedText * 2 / 3, text.size());
    while (head > 0 && head < text.size() && ContinuationByte(text[head]))
        --head;
    return head;
}

bool ReadsWhollyAsNumber(const std::string& text, const std::string& landDot, bool convert)
{
    // A copy, so the caller's text stays unchanged; landDot takes part only when it is one byte
    // long.
    std::string read = text;
    for (char& c : read)
        if ((convert && c == ',') || (landDot.size() == 1 && c == landDot[0]))
            c = '.';
    const std::size_t length = ExtendedNumberLength(read);
    // A length of 0 means no number was read; "1.5x" reads 3 of its 4 bytes and so fails.
    return length != 0 && length == read.size();
}

TReadEnd ReadAtMost(std::istream& in, std::size_t limit, std::string& text)
{
    text.clear();
    char chunk[65536];
    // Cleared first, so that on failure errno holds the read's own reason.
    errno = 0;
    // read() fails on a short last chunk, but gcount() is still above 0, so that chunk is appended
    // too.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Stops as soon as the limit is passed: text can hold up to one chunk more than limit.
        if (text.size() > limit)
            return TReadEnd::TooLarge;
        errno = 0;
    }
    // Reaching the end of the input without badbit is a normal end.
    return in.bad() ? TReadEnd::Failed : TReadEnd::Read;
}

void ReportIoError(TCliStreams& io, const std::string& command, const std::string& what, int error)
{
    io.Err << command << ": " << what;
    if (error != 0)
        io.Err << ": " << std::strerror(error);
    io.Err << "\n";
    io.Err.flush();
}

bool OutputWritten(TCliStreams& io, const std::string& command)
{
    if (io.OutputFailed)
        return false;
    // A failed write sets errno; clear it only when the flush is what may fail.
    if (io.Out.good()) {
        // errno is cleared only here, so an error number left by an earlier failed write is kept.
        errno = 0;
        io.Out.flush();
    }
    if (io.Out.good())
        return true;
    // Taken before the report, whose own writes could change errno.
    const int error = errno;
    // Set before reporting, so every later call returns false without a second report.
    io.OutputFailed = true;
    ReportIoError(io, command, "cannot write standard output", error);
    return false;
}

int RunCliWith(const std::vector<std::string>& args, TCliStreams io, THtmlRunner html)
{
    CLI::App app{"Quorvane: expression evaluator, function plots and HTML extraction", "quorvane"};
    AddVersionFlag(app);
    app.require_subcommand(1);
    app.footer("Each command's --help lists its options and exit statuses.");

    std::vector<TCliCommand> commands;
    commands.push_back(AddEvalCommand(app));
    commands.push_back(AddHtmlCommand(app, args, html));
    commands.push_back(AddPlotCommand(app));

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Builds the command path for messages, for example "quorvane eval".
    const auto where = [&] {
        std::string name = "quorvane";
        for (const TCliCommand& c : commands)
            if (c.App->parsed())
                name += " " + c.App->get_name();
        return name;
    };
    int status = ExitUsage;
    bool parsed = false;
    try {
        app.parse(reversed);
        parsed = true;
    } catch (const CLI::ParseError& e) {
        // An exit code of 0 comes from --help or --version, which CLI11 signals through a
        // ParseError.
        if (e.get_exit_code() != 0) {
            // Before any command: say what was not understood, not only that
            // a command is missing.
            if (where() == "quorvane" && !args.empty()) {
                const std::string& first = args.front();
                if (!first.empty() && first[0] == '-')
                    return UsageError(io, "quorvane", "unknown option " + Abbreviated(first));
                return UsageError(io, "quorvane", "unknown command '" + Abbreviated(first) + "'; the commands are eval, html and plot");
            }
            if (args.empty())
                return UsageError(io, "quorvane", "a command is required: eval, html or plot");
            // CLI11 names what it did not understand; the name is cut if long.
            return UsageError(io, where(), Abbreviated(e.what()));
        }
        status = app.exit(e, io.Out, io.Err); // --help and --version
    }
    if (parsed)
        for (TCliCommand& c : commands)
            if (c.App->parsed()) {
                status = c.Run(io);
                // Only the first parsed command runs, since the app requires one subcommand.
                break;
            }
    // Output that never arrived is a failure whatever the command did.
    if (!OutputWritten(io, where()))
        return ExitIoError;
    return status;
}
