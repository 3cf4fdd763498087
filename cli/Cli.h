#pragma once

#include <csignal>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

/// The streams a command reads and writes; Interactive is true when the
/// input is a terminal that a person types into. OutputFailed is set once a
/// write error on Out has been reported.
struct TCliStreams {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    bool Interactive = false;
    bool OutputFailed = false;
};

/// A subcommand of the tool: its parser and what runs it once parsed.
struct TCliCommand {
    CLI::App* App = nullptr;
    std::function<int(TCliStreams&)> Run;
};

/// Exit statuses shared by the commands; 0, 1 and 2 are each command's own.
constexpr int ExitUsage = 64;       // bad arguments
constexpr int ExitSoftware = 70;    // an unexpected internal error
constexpr int ExitNoMemory = 71;    // out of memory
constexpr int ExitIoError = 74;     // standard input, standard output or the output file failed
constexpr int ExitSignalBase = 128; // plus the number of the signal that stopped the command
constexpr int ExitInterrupted = ExitSignalBase + SIGINT; // Ctrl-C

/// Flushes Out and tells whether everything written to it went out. When it
/// did not, reports the write error once, in one line on Err after the
/// command's name, and returns false (also on every later call).
bool OutputWritten(TCliStreams& io, const std::string& command);

/// Reports a failed read or write in one line on Err: the command's name,
/// what failed and the reason of the system error number (none when 0).
void ReportIoError(TCliStreams& io, const std::string& command, const std::string& what, int error);

/// The version the tool reports.
extern const char* const QuorvaneVersion;

/// Runs the quorvane tool on its arguments (without the program name) and
/// returns the exit status.
int RunCli(const std::vector<std::string>& args, TCliStreams io);
