#include "platform/browser/THTMLDocument.h"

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

} // namespace

namespace {

std::string TitleOf(const GumboNode* root)
{
    // The first title element in tree order, found without recursion.
    std::vector<const GumboNode*> pending{root};
    const GumboNode* title = nullptr;
    while (!pending.empty() && title == nullptr) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (IsHtmlElement(node, GUMBO_TAG_TITLE)) {
            title = node;
            break;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    if (title == nullptr)
        return {};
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

} // namespace

THTMLDocument::THTMLDocument(const std::string& markup) : THTMLDocument(markup, kGumboDefaultOptions) {}

THTMLDocument::THTMLDocument(const std::string& markup, const GumboOptions& parserOptions)
{
    const std::string valid = ValidUtf8(markup);
    GumboOptions options = parserOptions;
    // Parse errors are of no use here, and a broken page would collect
    // millions of them.
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, valid.data(), valid.size());
    FTitle = TitleOf(output->root);
    const GumboNode* root = output->root;
    if (root != nullptr && IsHtmlElement(root, GUMBO_TAG_HTML)) {
        const GumboVector& children = root->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (IsHtmlElement(child, GUMBO_TAG_BODY) || IsHtmlElement(child, GUMBO_TAG_FRAMESET)) {
                FBody = std::make_unique<THTMLElement>(child);
                break;
            }
        }
    }
    gumbo_destroy_output(&options, output);
}

THTMLDocument::THTMLDocument(std::string title, std::unique_ptr<THTMLElement> body)
    : FTitle(std::move(title)), FBody(std::move(body))
{
}

THTMLDocument::~THTMLDocument() = default;

