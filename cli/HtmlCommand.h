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
    /// "static" (the browser control's own engine) or "web" (Qt WebEngine).
    std::string Engine = "static";
};

/// Adds "html": loads a page from a path or an address and prints its
/// title, body text or body markup, or the entries of one of the scans.
/// The command runs through run once its arguments are parsed.
TCliCommand AddHtmlCommand(CLI::App& app, const std::vector<std::string>& args, THtmlRunner run);

class TCppWebBrowser;

/// Loads the options' source into the browser control, waits until it has
/// loaded, and prints what the options ask for, which the command has checked.
int RunHtmlIn(const THtmlOptions& options, TCppWebBrowser& browser, TCliStreams& io);

/// Runs "html" in this process with the browser control's own engine; the
/// web engine is not in this program, and asking for it is an error.
int RunHtml(const THtmlOptions& options, const std::vector<std::string>& args, TCliStreams& io);

/// Runs "html" in quorvane-html-web, the program with the web engine: with
/// the web engine when the options ask for it, else as RunHtml.
int RunHtmlWeb(const THtmlOptions& options, const std::vector<std::string>& args, TCliStreams& io);

/// Runs "html" in the program that carries the engine the options ask for,
/// with the same arguments: quorvane-html (the browser control and its
/// network libraries) or quorvane-html-web (Qt WebEngine); found next to
/// the running program, else in the installed libexec folder. Returns only
/// when it cannot be started.
int StartHtmlProgram(const THtmlOptions& options, const std::vector<std::string>& args, TCliStreams& io);
