#include "platform/browser/PageParse.h"

#include "platform/browser/Charset.h"

#include <gumbo.h>

#include <vector>

namespace {

bool IsHtmlElement(const GumboNode* node, GumboTag tag)
{
    return (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && node->v.element.tag == tag;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The title's text with white space stripped and collapsed.
std::string TitleText(const GumboNode* title)
{
    std::string text;
    const GumboVector& children = title->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
            text += child->v.text.text;
    }
    std::string result;
    bool space = false;
    for (const char c : text) {
        if (IsAsciiSpace(c)) {
            space = true;
            continue;
        }
        if (space && !result.empty())
            result += ' ';
        space = false;
        result += c;
    }
    return result;
}

// The first title element and the first base element with an address, in
// tree order, found in one walk without recursion.
void ReadHead(const GumboNode* root, TPageReadings& readings)
{
    std::vector<const GumboNode*> pending{root};
    bool titleFound = false, baseFound = false;
    while (!pending.empty() && !(titleFound && baseFound)) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        if (!titleFound && IsHtmlElement(node, GUMBO_TAG_TITLE)) {
            readings.Title = TitleText(node);
            titleFound = true;
            continue;
        }
        if (!baseFound && IsHtmlElement(node, GUMBO_TAG_BASE)) {
            if (const GumboAttribute* href = gumbo_get_attribute(&node->v.element.attributes, "href")) {
                readings.BaseHref = href->value;
                baseFound = true;
            }
        }
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
}

} // namespace

TPageReadings ParsePage(std::string_view markup, const GumboOptions& parserOptions, TParseTree tree)
{
    // Decoded pages are valid already; only other text needs a repaired copy.
    std::string repaired;
    if (!IsValidUtf8(markup)) {
        repaired = ReplaceInvalidUtf8(markup);
        markup = repaired;
    }
    GumboOptions options = parserOptions;
    // Parse errors are of no use here, and a broken page would collect
    // millions of them.
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, markup.data(), markup.size());
    TPageReadings readings;
    ReadHead(output->root, readings);
    const GumboNode* root = output->root;
    if (root != nullptr && IsHtmlElement(root, GUMBO_TAG_HTML)) {
        const GumboVector& children = root->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (IsHtmlElement(child, GUMBO_TAG_BODY) || IsHtmlElement(child, GUMBO_TAG_FRAMESET)) {
                readings.Body = std::make_unique<THTMLElement>(child);
                break;
            }
        }
    }
    if (tree == TParseTree::Free)
        gumbo_destroy_output(&options, output);
    return readings;
}
