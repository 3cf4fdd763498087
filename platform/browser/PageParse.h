#pragma once

#include "platform/browser/THTMLElement.h"

#include <memory>
#include <string>
#include <string_view>

struct GumboInternalOptions;

/// What a document keeps of a parsed page.
struct TPageReadings {
    std::string Title;
    std::string BaseHref;
    /// The body element (or the frameset of a frame page), or nullptr.
    std::unique_ptr<THTMLElement> Body;
};

/// What becomes of the parse tree once the readings are taken.
enum class TParseTree {
    Free,
    /// Left to the end of the process: a parsing child that exits right
    /// after saves the walk over the whole tree that freeing it takes.
    LeaveToExit,
};

/// Parses UTF-8 markup by the HTML5 parsing rules (invalid sequences are
/// read as U+FFFD), with the parser's allocator hooks of options, and takes
/// the readings.
TPageReadings ParsePage(std::string_view markup, const GumboInternalOptions& options, TParseTree tree);
