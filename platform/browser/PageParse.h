#pragma once

#include <gumbo.h>

#include <string>
#include <string_view>

/// What becomes of the parse tree when the page is done with.
enum class TParseTree {
    Free,
    /// Left to the end of the process: a parsing child that exits right
    /// after saves the walk over the whole tree that freeing it takes.
    LeaveToExit,
};

/// A page parsed by the HTML5 parsing rules, as a browser builds it, held
/// while its readings are taken. The markup must outlive it.
class TParsedPage {
public:
    /// Parses UTF-8 markup (invalid sequences are read as U+FFFD) with the
    /// parser's allocator hooks of options.
    TParsedPage(std::string_view markup, const GumboOptions& options, TParseTree tree);
    ~TParsedPage();

    TParsedPage(const TParsedPage&) = delete;
    TParsedPage& operator=(const TParsedPage&) = delete;

    /// The text of the first title element, white space stripped and collapsed.
    const std::string& Title() const { return FTitle; }
    /// The address of the first base element that has one, as written.
    const std::string& BaseHref() const { return FBaseHref; }
    /// The body element (or the frameset of a frame page), or nullptr.
    const GumboNode* Body() const { return FBody; }

private:
    std::string FRepaired;
    GumboOptions FOptions;
    GumboOutput* FOutput = nullptr;
    TParseTree FTree;
    std::string FTitle;
    std::string FBaseHref;
    const GumboNode* FBody = nullptr;
};
