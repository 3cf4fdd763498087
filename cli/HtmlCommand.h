#pragma once

#include "cli/Cli.h"

#include <optional>
#include <string>
#include <vector>

/// The command's name in its messages.
inline constexpr const char* HtmlName = "quorvane html";

/// The parsed arguments of "html".
struct THtmlOptions {
    std::string Command;
    std::string Source;
    std::optional<std::string> Start, Value, End;
    bool Json = false;
    bool Absolute = false;
};

/// Adds "html": loads a page from a path or an address and prints its
/// title, body text or body markup, or the entries of one of the scans.
/// The command runs through run once its arguments are parsed.
TCliCommand AddHtmlCommand(CLI::App& app, const std::vector<std::string>& args, THtmlRunner run);

/// Runs "html" in this process: loads the page into the browser control and
/// prints what the options ask for, which the command has checked.
int RunHtml(const THtmlOptions& options, const std::vector<std::string>& args, TCliStreams& io);

/// Runs "html" in quorvane-html, the program that carries the browser and
/// its network libraries, with the same arguments; found next to the running
/// program, else in the installed libexec folder. Returns only when it
/// cannot be started.
int StartHtmlProgram(const THtmlOptions& options, const std::vector<std::string>& args, TCliStreams& io);
