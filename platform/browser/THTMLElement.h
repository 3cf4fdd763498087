#pragma once

#include "platform/QuorvaneExport.h"

#include <string>
#include <utility>

struct GumboInternalNode;

/// An element of a page, as the component reads it: its name, markup and
/// text. An element of a parsed page takes them from the parse tree once, so
/// the tree need not be kept; an element of a live page reads them from the
/// page at each call.
class QUORVANE_EXPORT THTMLElement {
public:
    /// Reads name, markup and text of a parsed element.
    explicit THTMLElement(const GumboInternalNode* node);
    /// An element whose three readings are already known.
    THTMLElement(std::string tagName, std::string innerHTML, std::string innerText)
        : FTagName(std::move(tagName)), FInnerHTML(std::move(innerHTML)), FInnerText(std::move(innerText))
    {
    }
    virtual ~THTMLElement();

    THTMLElement(const THTMLElement&) = delete;
    THTMLElement& operator=(const THTMLElement&) = delete;

    /// The element name in upper case ("BODY").
    virtual std::string TagName() const { return FTagName; }

    /// The element's content serialized: HTML element names in upper case,
    /// attribute names in lower case and in source order, attribute values
    /// in double quotes, text escaped, void elements without an end tag.
    virtual std::string InnerHTML() const { return FInnerHTML; }

    /// The element's text without markup: white space collapsed, a line
    /// break around block elements (two around paragraphs), one for <br>
    /// and between table rows, a tab between table cells; script, style,
    /// hidden elements and form-control contents left out.
    virtual std::string InnerText() const { return FInnerText; }

protected:
    /// For elements that answer every read themselves.
    THTMLElement() = default;

private:
    std::string FTagName;
    std::string FInnerHTML;
    std::string FInnerText;
};
