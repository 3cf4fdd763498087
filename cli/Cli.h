#pragma once

#include <nlohmann/json_fwd.hpp>

#include <csignal>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

/// The streams a command reads and writes; Interactive is true when the
/// input is a terminal that a person types into, OutputIsTerminal when Out
/// is one (both make eval flush each line). OutputFailed is set once a
/// write error on Out has been reported.
struct TCliStreams {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    bool Interactive = false;
    bool OutputFailed = false;
    bool OutputIsTerminal = false;
};

/// A subcommand of the tool: its parser and what runs it once parsed.
struct TCliCommand {
    CLI::App* App = nullptr;
    std::function<int(TCliStreams&)> Run;
};

/// Exit statuses shared by the commands; 0, 1 and 2 are each command's own
/// (the Status... constants below).
constexpr int ExitUsage = 64;       // bad arguments
constexpr int ExitUnavailable = 69; // a program the command runs is missing
constexpr int ExitSoftware = 70;    // an unexpected internal error
constexpr int ExitNoMemory = 71;    // out of memory
constexpr int ExitIoError = 74;     // standard input, standard output or the output file failed
constexpr int ExitSignalBase = 128; // plus the number of the signal that stopped the command
constexpr int ExitInterrupted = ExitSignalBase + SIGINT; // Ctrl-C

/// Each command's own statuses below the shared ones.
constexpr int StatusOk = 0;
constexpr int StatusEvalSyntaxError = 1; // eval: an expression was a syntax error
constexpr int StatusEvalFailed = 2;      // eval: an evaluation failed
constexpr int StatusPlotLineFailed = 1;  // plot: an expression line did not parse
constexpr int StatusPlotFailed = 2;      // plot: the drawing failed
constexpr int StatusHtmlLoadFailed = 1;  // html: the source could not be loaded

/// The help footer line of a command: its own statuses and the shared ones.
std::string ExitStatusHelp(const std::string& own);

/// Reports a usage error in one line on Err, "command: message (see command
/// --help)", and returns ExitUsage.
int UsageError(TCliStreams& io, const std::string& command, const std::string& message);

/// Writes one JSON value as one line; text that is not UTF-8 is replaced,
/// never an error.
void WriteJsonLine(std::ostream& out, const nlohmann::json& value);

/// Echoed texts longer than this are cut in messages.
constexpr std::size_t MaxEchoedText = 300;

/// text as a message echoes it: unchanged up to MaxEchoedText bytes, else
/// its start and end (cut at UTF-8 character boundaries) around a marker
/// that says how much was left out.
std::string Abbreviated(std::string_view text);
/// The length of the start of text that Abbreviated keeps: two thirds of
/// MaxEchoedText, less the bytes of a UTF-8 character cut there.
std::size_t AbbreviatedHead(std::string_view text);

/// Flushes Out and tells whether everything written to it went out. When it
/// did not, reports the write error once, in one line on Err after the
/// command's name, and returns false (also on every later call).
bool OutputWritten(TCliStreams& io, const std::string& command);

/// How ReadAtMost ended.
enum class TReadEnd { Read, TooLarge, Failed };
/// Reads all of in into text, but no more than limit bytes: TooLarge as
/// soon as more arrive, Failed on a read error (with errno as the read left
/// it).
TReadEnd ReadAtMost(std::istream& in, std::size_t limit, std::string& text);

/// Whether the components' operand conversion reads all of text as one
/// number: once landDot (the decimal symbol in effect) and, with convert,
/// every "," stand as ".", the number it reads takes every byte. Text
/// without a digit, or with anything after its number, is read silently as
/// the number's value or 0; the commands name such text.
bool ReadsWhollyAsNumber(const std::string& text, const std::string& landDot, bool convert);

/// Reports a failed read or write in one line on Err: the command's name,
/// what failed and the reason of the system error number (none when 0).
void ReportIoError(TCliStreams& io, const std::string& command, const std::string& what, int error);

/// Gives a command (or the tool) its --version flag.
void AddVersionFlag(CLI::App& app);

struct THtmlOptions;

/// Runs "html" once its arguments are parsed: in this process (RunHtml), or
/// by starting the program that carries the browser (StartHtmlProgram).
/// args are the tool's arguments as RunCliWith got them.
using THtmlRunner = int (*)(const THtmlOptions& options, const std::vector<std::string>& args, TCliStreams& io);

/// Runs the quorvane tool on its arguments (without the program name) and
/// returns the exit status; html runs through the given runner.
int RunCliWith(const std::vector<std::string>& args, TCliStreams io, THtmlRunner html);

/// Runs the quorvane tool with every command in this process; linking it
/// brings in the browser and its network libraries.
int RunCli(const std::vector<std::string>& args, TCliStreams io);

/// The whole of a program's main(): sets up the locale and the standard
/// streams, runs the tool on argv and turns the exceptions that escape it
/// into their exit statuses.
int CliMain(int argc, char** argv, THtmlRunner html);
