/*
 * Builds a document by parsing markup once and keeping only its title, base href and body element,
 * or from readings already known.
 */
#include "platform/browser/THTMLDocument.h"

#include "platform/browser/PageParse.h"

THTMLDocument::THTMLDocument(std::string_view markup)
{
    const TParsedPage page(markup, kGumboDefaultOptions, TParseTree::Free);
    FTitle = page.Title();
    FBaseHref = page.BaseHref();
    // A parse with no body leaves FBody null, so Body returns nullptr.
    if (page.Body() != nullptr)
        FBody = std::make_unique<THTMLElement>(page.Body());
}

THTMLDocument::THTMLDocument(std::string title, std::unique_ptr<THTMLElement> body, std::string baseHref)
    : FTitle(std::move(title)), FBody(std::move(body)), FBaseHref(std::move(baseHref))
{
}

THTMLDocument::~THTMLDocument() = default;
