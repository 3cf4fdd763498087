#include "platform/browser/PageParse.h"

#include "platform/Conversions.h"
#include "platform/browser/Charset.h"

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

// Whether the markup holds a start tag of the name (in any case), so that
// the parse may have made such an element; a walk over the whole tree for
// one that cannot be there would cost more than this pass over the text.
bool MayHoldElement(std::string_view markup, std::string_view name)
{
    for (std::size_t at = markup.find('<'); at != std::string_view::npos; at = markup.find('<', at + 1)) {
        const std::string_view tag = markup.substr(at + 1, name.size());
        if (tag.size() == name.size() && SameTextAscii(tag, name)) {
            const std::size_t after = at + 1 + name.size();
            // The tag name ends where the tokenizer ends it.
            if (after == markup.size() || IsAsciiSpace(markup[after]) || markup[after] == '/' || markup[after] == '>')
                return true;
        }
    }
    return false;
}

// The first title element and the first base element with an address, in
// tree order, found in one walk without recursion.
void ReadHead(const GumboNode* root, std::string_view markup, std::string& title, std::string& baseHref)
{
    std::vector<const GumboNode*> pending{root};
    bool titleFound = !MayHoldElement(markup, "title"), baseFound = !MayHoldElement(markup, "base");
    while (!pending.empty() && !(titleFound && baseFound)) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        if (!titleFound && IsHtmlElement(node, GUMBO_TAG_TITLE)) {
            title = TitleText(node);
            titleFound = true;
            continue;
        }
        if (!baseFound && IsHtmlElement(node, GUMBO_TAG_BASE)) {
            if (const GumboAttribute* href = gumbo_get_attribute(&node->v.element.attributes, "href")) {
                baseHref = href->value;
                baseFound = true;
            }
        }
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
}

} // namespace

TParsedPage::TParsedPage(std::string_view markup, const GumboOptions& options, TParseTree tree)
    : FOptions(options), FTree(tree)
{
    // Decoded pages are valid already; only other text needs a repaired copy.
    if (!IsValidUtf8(markup)) {
        FRepaired = ReplaceInvalidUtf8(markup);
        markup = FRepaired;
    }
    // Parse errors are of no use here, and a broken page would collect
    // millions of them.
    FOptions.max_errors = 0;
    FOutput = gumbo_parse_with_options(&FOptions, markup.data(), markup.size());
    ReadHead(FOutput->root, markup, FTitle, FBaseHref);
    const GumboNode* root = FOutput->root;
    if (root != nullptr && IsHtmlElement(root, GUMBO_TAG_HTML)) {
        const GumboVector& children = root->v.element.children;
        for (unsigned i = 0; i < children.length && FBody == nullptr; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (IsHtmlElement(child, GUMBO_TAG_BODY) || IsHtmlElement(child, GUMBO_TAG_FRAMESET))
                FBody = child;
        }
    }
}

TParsedPage::~TParsedPage()
{
    if (FTree == TParseTree::Free)
        gumbo_destroy_output(&FOptions, FOutput);
}
