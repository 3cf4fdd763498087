#include "cli/HtmlCommand.h"

#include "html/TQHTML.h"
#include "platform/Exception.h"
#include "platform/TStrings.h"
#include "platform/browser/TCppWebBrowser.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace {

std::string Dump(const nlohmann::json& json)
{
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

int RunHtml(const THtmlOptions& options, const std::vector<std::string>& /*args*/, TCliStreams& io)
{
    const bool vars = options.Command == "vars";
    const bool marks = options.Start || options.Value || options.End;
    if (vars && !(options.Start && options.Value && options.End)) {
        io.Err << "quorvane html: vars needs --start, --value and --end (see quorvane html --help)\n";
        return ExitUsage;
    }
    if (!vars && marks) {
        io.Err << "quorvane html: --start, --value and --end belong to vars only (see quorvane html --help)\n";
        return ExitUsage;
    }

    TCppWebBrowser browser(nullptr);
    browser.Navigate(options.Source);
    if (browser.Failed()) {
        io.Err << "quorvane html: " << browser.ErrorText() << "\n";
        return 1;
    }
    TQHTML html(nullptr);
    html.Browser = &browser;
    try {
        if (options.Command == "title" || options.Command == "text" || options.Command == "html") {
            const std::string text = options.Command == "title"  ? html.GetTitel()
                                     : options.Command == "text" ? html.GetBodyText()
                                                                 : html.GetBodyHtml();
            if (options.Json)
                io.Out << Dump({{"text", text}}) << "\n";
            else
                io.Out << text << "\n";
            return 0;
        }
        TStringList entries;
        bool result = false;
        if (options.Command == "links")
            result = html.GetAllLinks(entries);
        else if (options.Command == "images")
            result = html.GetAllImages(entries);
        else
            result = html.GetAllVar(entries, *options.Start, *options.Value, *options.End);
        if (options.Json) {
            io.Out << Dump({{"entries", entries.Lines()}, {"result", result}}) << "\n";
        } else {
            for (const std::string& entry : entries.Lines())
                io.Out << entry << "\n";
        }
        return 0;
    } catch (const Exception& e) {
        io.Err << "quorvane html: " << options.Source << ": " << e.Message() << "\n";
        return 1;
    }
}


int RunCli(const std::vector<std::string>& args, TCliStreams io)
{
    return RunCliWith(args, io, RunHtml);
}
