#pragma once

// The readings of an element of a parsed page: its name, the markup inside
// it and its text, in the forms THTMLElement describes. The Write forms
// hand the text on as it is made, so a parsing child can send a long text
// without holding it whole.

#include "platform/browser/TTextSink.h"

#include <string>

struct GumboInternalNode;

/// The element's name as the markup writes it ("BODY", "svg", "foreignObject").
std::string ElementName(const GumboInternalNode* element);

/// The markup inside the element (THTMLElement::InnerHTML).
std::string InnerHtml(const GumboInternalNode* element);
void WriteInnerHtml(const GumboInternalNode* element, TTextSink& out);

/// The element's text without markup (THTMLElement::InnerText).
std::string InnerText(const GumboInternalNode* element);
void WriteInnerText(const GumboInternalNode* element, TTextSink& out);
