#include "cli/Cli.h"

#include "cli/EvalCommand.h"
#include "cli/HtmlCommand.h"
#include "cli/PlotCommand.h"
#include "platform/QuorvaneVersion.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

const char* const QuorvaneVersion = QUORVANE_VERSION;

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
        errno = 0;
        io.Out.flush();
    }
    if (io.Out.good())
        return true;
    const int error = errno;
    io.OutputFailed = true;
    ReportIoError(io, command, "cannot write standard output", error);
    return false;
}

int RunCliWith(const std::vector<std::string>& args, TCliStreams io, THtmlRunner html)
{
    CLI::App app{"Quorvane: expression evaluator, function plots and HTML extraction", "quorvane"};
    app.set_version_flag("--version", std::string("quorvane ") + QuorvaneVersion);
    app.require_subcommand(1);

    std::vector<TCliCommand> commands;
    commands.push_back(AddEvalCommand(app));
    commands.push_back(AddHtmlCommand(app, args, html));
    commands.push_back(AddPlotCommand(app));

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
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
        if (e.get_exit_code() != 0) {
            io.Err << where() << ": " << e.what() << " (see " << where() << " --help)\n";
            return ExitUsage;
        }
        status = app.exit(e, io.Out, io.Err); // --help and --version
    }
    if (parsed)
        for (TCliCommand& c : commands)
            if (c.App->parsed()) {
                status = c.Run(io);
                break;
            }
    // Output that never arrived is a failure whatever the command did.
    if (!OutputWritten(io, where()))
        return ExitIoError;
    return status;
}
