/*
 * Copies a parsed element's name, serialized content and text into strings once.
 */
#include "platform/browser/THTMLElement.h"

#include "platform/browser/ElementSerializer.h"

THTMLElement::THTMLElement(const GumboInternalNode* node)
    : FTagName(ElementName(node)), FInnerHTML(::InnerHtml(node)), FInnerText(::InnerText(node))
{
}

THTMLElement::~THTMLElement() = default;
