#pragma once

#include "platform/QuorvaneExport.h"
#include "platform/browser/THTMLElement.h"

#include <memory>
#include <string>
#include <string_view>

/// A page as the component reads it: its title, its base address and its
/// body. A document parsed from markup is parsed by the HTML5 parsing rules,
/// as a browser builds it: every markup, however malformed, gives a
/// document, and its readings are taken once at parse time (the parse tree
/// is not kept). A browser engine that shows a live page answers the reads
/// from the page as it stands at the moment of each read.
class QUORVANE_EXPORT THTMLDocument {
public:
    /// Parses UTF-8 markup (invalid sequences are read as U+FFFD).
    explicit THTMLDocument(std::string_view markup);
    /// A document whose readings are already known (body may be null).
    THTMLDocument(std::string title, std::unique_ptr<THTMLElement> body, std::string baseHref = {});
    virtual ~THTMLDocument();

    THTMLDocument(const THTMLDocument&) = delete;
    THTMLDocument& operator=(const THTMLDocument&) = delete;

    /// The text of the first title element, white space stripped and
    /// collapsed; empty when the page has none.
    virtual std::string Title() const { return FTitle; }

    /// The body element (or the frameset of a frame page), or nullptr.
    virtual const THTMLElement* Body() const { return FBody.get(); }

    /// The address of the first base element that has one, as written;
    /// empty when the page has none.
    virtual std::string BaseHref() const { return FBaseHref; }

protected:
    /// For documents that answer every read themselves.
    THTMLDocument() = default;

private:
    std::string FTitle;
    std::unique_ptr<THTMLElement> FBody;
    std::string FBaseHref;
};
