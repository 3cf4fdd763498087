#pragma once

#include "platform/QuorvaneExport.h"
#include "platform/browser/THTMLElement.h"

#include <memory>
#include <string>

struct GumboInternalOptions;

/// A page parsed by the HTML5 parsing rules, as a browser builds it: every
/// markup, however malformed, gives a document. The title and the body's
/// readings are taken once at parse time; the parse tree is not kept.
class QUORVANE_EXPORT THTMLDocument {
public:
    /// Parses UTF-8 markup (invalid sequences are read as U+FFFD).
    explicit THTMLDocument(const std::string& markup);
    /// Parses with the parser's allocator hooks of the given options.
    THTMLDocument(const std::string& markup, const GumboInternalOptions& options);
    /// A document whose title and body are already known (body may be null).
    THTMLDocument(std::string title, std::unique_ptr<THTMLElement> body);
    ~THTMLDocument();

    THTMLDocument(const THTMLDocument&) = delete;
    THTMLDocument& operator=(const THTMLDocument&) = delete;

    /// The text of the first title element, white space stripped and
    /// collapsed; empty when the page has none.
    std::string Title() const { return FTitle; }

    /// The body element (or the frameset of a frame page), or nullptr.
    const THTMLElement* Body() const { return FBody.get(); }

private:
    std::string FTitle;
    std::unique_ptr<THTMLElement> FBody;
};
