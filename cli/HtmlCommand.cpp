/*
 * Registers the "html" subcommand on the CLI11 app and returns it paired with a closure that
 * checks how the options combine and then hands them to run. Each option is bound into one
 * THtmlOptions held by a shared pointer, so the values the parser fills stay alive in the closure
 * after this function returns. args is captured by reference, so the caller's vector must outlive
 * the command's run. The checks run in a fixed order: command, source, the vars options, then
 * --absolute. The first one that fails is the usage error reported.
 */
#include "cli/HtmlCommand.h"

// Only the arguments: what runs them needs the browser, which RunHtml and
// quorvane-html bring in.
#include <CLI/CLI.hpp>

#include <memory>

TCliCommand AddHtmlCommand(CLI::App& app, const std::vector<std::string>& args, THtmlRunner run)
{
    // Shared between the parser's bindings and the closure, which runs only after parsing has
    // filled it.
    auto options = std::make_shared<THtmlOptions>();
    CLI::App* html = app.add_subcommand("html", "Read a page: its title, text or markup, or its links, images or marked values");
    html->add_option("command", options->Command,
                     "title, text, html (the body markup), links, images, or vars (values between marks)")
        ->check(CLI::IsMember({"title", "text", "html", "links", "images", "vars"}));
    html->add_option("source", options->Source,
                     "A path, a file://, http:// or https:// address, about:blank, or - for standard input");
    html->add_option("--start", options->Start, "vars: the text a declaration starts with (e.g. \"var \")");
    html->add_option("--value", options->Value, "vars: the text the value follows (e.g. \"= \")");
    html->add_option("--end", options->End, "vars: the text that ends the value (e.g. \";\")");
    html->add_option("--engine", options->Engine,
                     "static (the default): the page as served, parsed without running its scripts; web: Qt "
                     "WebEngine (Chromium), which runs the page's scripts, for pages you trust")
        ->check(CLI::IsMember({"static", "web"}));
    html->add_flag("--absolute", options->Absolute,
                   "links, images: each address with its character references decoded and resolved against the "
                   "page's address (and its <base href>); one that cannot be resolved is printed as it is");
    html->add_flag("--json", options->Json,
                   "Print {\"text\": ...} for the reads, {\"entries\": [...], \"result\": ...} for the scans");
    AddVersionFlag(*html);
    html->footer("Pages larger than 256 MiB are refused; network loads give up after 30 seconds (the web engine "
                 "then reads the page as it stands).\n" +
                 ExitStatusHelp("0 the page was read, 1 the source could not be loaded"));
    // Checked here rather than by the parser, so that --version needs neither.
    return {html, [options, &args, run](TCliStreams& io) {
                if (options->Command.empty())
                    return UsageError(io, HtmlName, "a command is required: title, text, html, links, images or vars");
                if (options->Source.empty())
                    return UsageError(io, HtmlName, "a source is required: a path, an address, or - for standard input");
                const bool vars = options->Command == "vars";
                // All three marks are needed: --start "var " --value "= " without --end is refused
                // here, before any page is loaded.
                if (vars && !(options->Start && options->Value && options->End))
                    return UsageError(io, HtmlName, "vars needs --start, --value and --end");
                if (!vars && (options->Start || options->Value || options->End))
                    return UsageError(io, HtmlName, "--start, --value and --end belong to vars only");
                // For example, "text --absolute" is refused, since only the link and image scans
                // produce addresses to resolve.
                if (options->Absolute && options->Command != "links" && options->Command != "images")
                    return UsageError(io, HtmlName, "--absolute belongs to links and images only");
                // run is the runner the program was built with, such as RunHtml in quorvane-html.
                return run(*options, args, io);
            }};
}
