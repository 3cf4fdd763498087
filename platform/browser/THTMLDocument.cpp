#include "platform/browser/THTMLDocument.h"

#include "platform/browser/PageParse.h"

#include <gumbo.h>

THTMLDocument::THTMLDocument(std::string_view markup)
{
    TPageReadings readings = ParsePage(markup, kGumboDefaultOptions, TParseTree::Free);
    FTitle = std::move(readings.Title);
    FBody = std::move(readings.Body);
    FBaseHref = std::move(readings.BaseHref);
}

THTMLDocument::THTMLDocument(std::string title, std::unique_ptr<THTMLElement> body, std::string baseHref)
    : FTitle(std::move(title)), FBody(std::move(body)), FBaseHref(std::move(baseHref))
{
}

THTMLDocument::~THTMLDocument() = default;
