/*
 * Loads the page named by the options into a TCppWebBrowser and prints what the command asks for,
 * through TQHTML, as plain lines or one JSON line. RunHtml refuses the web engine and otherwise
 * builds a browser with its own engine for RunHtmlIn. RunHtmlIn does the load, the wait and the
 * read, and takes any browser, so a program with another engine can reuse it. Standard input is
 * read in full, up to the browser's document size limit, and handed over as a string; other
 * sources are navigated to. Any failure to load or read the page exits with StatusHtmlLoadFailed,
 * except a failed read of standard input, which exits with ExitIoError.
 */
#include "cli/HtmlCommand.h"

#include "html/TQHTML.h"
#include "platform/Exception.h"
#include "platform/TStrings.h"
#include "platform/browser/AddressResolution.h"
#include "platform/browser/TCppWebBrowser.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The page on standard input, read up to the browser's size limit and no
// further. Empty with the status set when it cannot be read or is too large.
std::optional<std::string> ReadStandardInput(TCliStreams& io, std::size_t limit, int& status)
{
    std::string page;
    // An input over the limit counts as a failed load, like a page the browser refuses, not as an
    // I/O error.
    switch (ReadAtMost(io.In, limit, page)) {
    case TReadEnd::TooLarge:
        io.Err << HtmlName << ": cannot load standard input: the page is larger than the limit of " << limit
               << " bytes\n";
        status = StatusHtmlLoadFailed;
        return std::nullopt;
    case TReadEnd::Failed:
        ReportIoError(io, HtmlName, "cannot read standard input", errno);
        status = ExitIoError;
        return std::nullopt;
    case TReadEnd::Read:
        break;
    }
    return page;
}

// The entries as addresses a user can follow; an entry that cannot be
// resolved stays as it is.
void MakeAbsolute(std::vector<std::string>& entries, const std::string& base)
{
    // References are decoded before resolving, so "a?x=1&amp;y=2" resolves as "a?x=1&y=2"; an
    // entry that does not resolve keeps its raw text.
    for (std::string& entry : entries)
        if (std::optional<std::string> address = ResolveAddress(DecodeAttributeValue(entry), base))
            entry = std::move(*address);
}

} // namespace

int RunHtml(const THtmlOptions& options, const std::vector<std::string>& /*args*/, TCliStreams& io)
{
    if (options.Engine == "web") {
        io.Err << HtmlName << ": this program has no web engine; quorvane html --engine web runs quorvane-html-web\n";
        return ExitUnavailable;
    }
    TCppWebBrowser browser(nullptr);
    return RunHtmlIn(options, browser, io);
}

int RunHtmlIn(const THtmlOptions& options, TCppWebBrowser& browser, TCliStreams& io)
{
    // "-" cannot be navigated to, so the page is read here under the same size limit the browser
    // applies.
    if (options.Source == "-") {
        int status = 0;
        const std::optional<std::string> page = ReadStandardInput(io, TCppWebBrowser::DefaultMaxDocumentSize, status);
        if (!page)
            return status;
        browser.LoadFromString(*page, {}, "standard input");
    } else {
        browser.Navigate(options.Source);
    }
    // A page that never settles is read as it stands at the time limit.
    if (!browser.WaitUntilLoaded())
        io.Err << HtmlName << ": " << Abbreviated(options.Source) << ": the page did not finish loading within "
               << browser.Timeout() << " seconds; it is read as it stood\n";
    // Checked after the timeout notice, so a page that merely timed out is still read, while a
    // failed one is not.
    if (browser.Failed()) {
        io.Err << HtmlName << ": " << Abbreviated(browser.ErrorText()) << "\n";
        return StatusHtmlLoadFailed;
    }
    // TQHTML reads the page through this pointer; the browser is declared earlier, so it outlives
    // html.
    TQHTML html(nullptr);
    html.Browser = &browser;
    try {
        if (options.Command == "title" || options.Command == "text" || options.Command == "html") {
            const std::string text = options.Command == "title"  ? html.GetTitel()
                                     : options.Command == "text" ? html.GetBodyText()
                                                                 : html.GetBodyHtml();
            if (options.Json)
                WriteJsonLine(io.Out, {{"text", text}});
            else
                io.Out << text << "\n";
            return StatusOk;
        }
        // The scans also report a success flag; only the JSON output carries it, while the plain
        // output lists the entries either way.
        TStringList entries;
        bool result = false;
        if (options.Command == "links")
            result = html.GetAllLinks(entries);
        else if (options.Command == "images")
            result = html.GetAllImages(entries);
        else
            result = html.GetAllVar(entries, *options.Start, *options.Value, *options.End);
        std::vector<std::string> lines = entries.Lines();
        // Resolved against the browser's base address, which reflects any <base href> as the
        // option's help describes.
        if (options.Absolute)
            MakeAbsolute(lines, browser.BaseURL());
        if (options.Json) {
            WriteJsonLine(io.Out, {{"entries", lines}, {"result", result}});
        } else {
            for (const std::string& entry : lines)
                io.Out << entry << "\n";
        }
        return StatusOk;
    } catch (const Exception& e) {
        io.Err << HtmlName << ": " << Abbreviated(options.Source) << ": " << Abbreviated(e.Message()) << "\n";
        return StatusHtmlLoadFailed;
    }
}


// Runs the command line with RunHtml as its runner.
int RunCli(const std::vector<std::string>& args, TCliStreams io)
{
    return RunCliWith(args, io, RunHtml);
}
