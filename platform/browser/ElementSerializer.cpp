#include "platform/browser/ElementSerializer.h"

#include "platform/Conversions.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

// Both walks below keep their own stack instead of recursing, so a page
// that nests elements very deeply cannot exhaust the call stack.

namespace {

bool IsElement(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool IsHtml(const GumboNode* node) { return IsElement(node) && node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML; }

// The element's name in lower case, as written for elements the parser
// does not know (custom elements, newer ones).
std::string LocalName(const GumboNode* node)
{
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    if (piece.data == nullptr || piece.length == 0)
        return "unknown";
    gumbo_tag_from_original_text(&piece);
    std::string name;
    for (std::size_t i = 0; i < piece.length; ++i) {
        const char c = piece.data[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>')
            break;
        name += LowerAscii(c);
    }
    return name.empty() ? "unknown" : name;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

enum class TDisplay { None, Inline, Block, Paragraph, Row, Cell, LineBreak };

// What the markup and the text need to know of an HTML element by its name.
struct TNameRules {
    std::string Serialized; // the name in upper case
    bool Void = false;      // written without an end tag
    bool RawText = false;   // its text was taken literally, so it is written back unescaped
    bool KeepsWhiteSpace = false;
    TDisplay Display = TDisplay::Inline; // as far as the name decides it
};

TNameRules RulesOfName(const std::string& name)
{
    TNameRules rules;
    rules.Serialized = name;
    std::transform(rules.Serialized.begin(), rules.Serialized.end(), rules.Serialized.begin(), UpperAscii);
    rules.Void = IsOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                                "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
    rules.RawText = IsOneOf(name, {"style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext"});
    rules.KeepsWhiteSpace = IsOneOf(name, {"pre", "listing", "plaintext", "xmp"});
    if (IsOneOf(name, {"script", "style", "template", "head", "title", "meta", "link", "base", "basefont",
                       "datalist", "noembed", "noframes", "param", "rp", "area", "textarea", "iframe"}))
        rules.Display = TDisplay::None;
    else if (name == "br")
        rules.Display = TDisplay::LineBreak;
    else if (name == "p")
        rules.Display = TDisplay::Paragraph;
    else if (name == "tr")
        rules.Display = TDisplay::Row;
    else if (name == "td" || name == "th")
        rules.Display = TDisplay::Cell;
    else if (IsOneOf(name, {"address", "article", "aside", "blockquote", "body", "caption", "center", "dd",
                            "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure",
                            "footer", "form", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup",
                            "hr", "html", "legend", "li", "listing", "main", "menu", "nav", "ol", "optgroup",
                            "option", "plaintext", "pre", "search", "section", "summary", "table", "ul", "xmp"}))
        rules.Display = TDisplay::Block;
    return rules;
}

// The rules of an HTML element. Those of the names the parser knows are
// worked out once for all of them, since a page asks for them once or
// twice per element; only other names (custom elements, newer ones) are
// worked out each time, into unknown.
const TNameRules& RulesOf(const GumboNode* node, TNameRules& unknown)
{
    static const std::vector<TNameRules> known = [] {
        std::vector<TNameRules> rules;
        for (int tag = 0; tag < GUMBO_TAG_UNKNOWN; ++tag)
            rules.push_back(RulesOfName(gumbo_normalized_tagname(static_cast<GumboTag>(tag))));
        return rules;
    }();
    const GumboTag tag = node->v.element.tag;
    if (tag >= 0 && tag < GUMBO_TAG_UNKNOWN)
        return known[static_cast<std::size_t>(tag)];
    unknown = RulesOfName(LocalName(node));
    return unknown;
}

// Appends the name as serialized: HTML elements in upper case, SVG
// elements with their mixed-case names, MathML as written.
void AppendName(TTextSink& out, const GumboNode* node)
{
    if (node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
        TNameRules unknown;
        out += RulesOf(node, unknown).Serialized;
        return;
    }
    std::string name = LocalName(node);
    if (node->v.element.tag_namespace == GUMBO_NAMESPACE_SVG) {
        const GumboStringPiece piece{name.data(), name.size()};
        if (const char* svg = gumbo_normalize_svg_tagname(&piece))
            name = svg;
    }
    out += name;
}

bool IsVoid(const GumboNode* node)
{
    TNameRules unknown;
    return IsHtml(node) && RulesOf(node, unknown).Void;
}

bool HoldsRawText(const GumboNode* node)
{
    TNameRules unknown;
    return IsHtml(node) && RulesOf(node, unknown).RawText;
}

bool IsHtmlTag(const GumboNode* node, GumboTag tag) { return IsHtml(node) && node->v.element.tag == tag; }

// Writes text with the characters markup gives a meaning escaped; the runs
// between them go out whole.
void AppendEscaped(TTextSink& out, const char* text, bool attribute)
{
    const char* special = attribute ? "&<>\"\xC2" : "&<>\xC2";
    const char* p = text;
    while (true) {
        const std::size_t run = std::strcspn(p, special);
        if (run > 0)
            out += std::string_view(p, run);
        p += run;
        switch (*p) {
        case '\0':
            return;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default: // 0xC2: the lead byte of a no-break space, or of another character
            if (p[1] == '\xA0') {
                out += "&nbsp;";
                ++p;
            } else {
                out += *p;
            }
            break;
        }
        ++p;
    }
}

void AppendStartTag(TTextSink& out, const GumboNode* node)
{
    out += '<';
    AppendName(out, node);
    const GumboVector& attributes = node->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        out += ' ';
        switch (attribute->attr_namespace) {
        case GUMBO_ATTR_NAMESPACE_XLINK:
            out += "xlink:";
            break;
        case GUMBO_ATTR_NAMESPACE_XML:
            out += "xml:";
            break;
        case GUMBO_ATTR_NAMESPACE_XMLNS:
            if (std::strcmp(attribute->name, "xmlns") != 0)
                out += "xmlns:";
            break;
        default:
            break;
        }
        for (const char* p = attribute->name; *p; ++p)
            out += LowerAscii(*p);
        out += "=\"";
        AppendEscaped(out, attribute->value, true);
        out += '"';
    }
    out += '>';
}

bool HasAttribute(const GumboNode* node, const char* name)
{
    return gumbo_get_attribute(&node->v.element.attributes, name) != nullptr;
}

// Collects the rendered text. Breaks that blocks require are kept pending
// and written only between two pieces of text, as the larger of the
// required counts, so none lead or trail the text.
class TTextBuilder {
public:
    explicit TTextBuilder(TTextSink& out) : FOut(out) {}

    void RequireBreaks(int count)
    {
        FPendingBreaks = std::max(FPendingBreaks, count);
        LineBoundary();
    }

    // The start or end of a line box (a table cell): white space at either
    // side of it is not rendered.
    void LineBoundary()
    {
        FPendingSpace = false;
        FAtLineStart = true;
    }

    void Literal(char c)
    {
        FlushBreaks();
        FOut += c;
        FPendingSpace = false;
        FAtLineStart = true;
    }

    void Text(const char* text, bool preserve)
    {
        for (const char* p = text; *p; ++p) {
            const char c = *p;
            if (preserve) {
                FlushBreaks();
                FOut += c;
                FAtLineStart = c == '\n';
                FPendingSpace = false;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                FPendingSpace = true;
            } else {
                FlushBreaks();
                if (FPendingSpace && !FAtLineStart)
                    FOut += ' ';
                FPendingSpace = false;
                FAtLineStart = false;
                FOut += c;
            }
        }
    }

private:
    void FlushBreaks()
    {
        if (FPendingBreaks > 0 && !FOut.Empty()) {
            FOut.Append(static_cast<std::size_t>(FPendingBreaks), '\n');
            FPendingSpace = false;
            FAtLineStart = true;
        }
        FPendingBreaks = 0;
    }

    TTextSink& FOut;
    int FPendingBreaks = 0;
    bool FPendingSpace = false;
    bool FAtLineStart = true;
};

TDisplay DisplayOf(const GumboNode* node, const TNameRules& rules)
{
    if (node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return TDisplay::Inline;
    if (HasAttribute(node, "hidden"))
        return TDisplay::None;
    if (rules.Serialized == "DIALOG" && !HasAttribute(node, "open"))
        return TDisplay::None;
    return rules.Display;
}

// The last element child among a parent's children that passes the test.
template <typename Test>
const GumboNode* LastChild(const GumboNode* parent, Test test)
{
    const GumboVector& children = parent->v.element.children;
    for (unsigned i = children.length; i-- > 0;) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (IsElement(child) && test(child))
            return child;
    }
    return nullptr;
}

// The last row of a table: its own rows, or those of its row groups.
const GumboNode* LastRow(const GumboNode* table)
{
    const GumboVector& children = table->v.element.children;
    for (unsigned i = children.length; i-- > 0;) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (!IsElement(child))
            continue;
        if (IsHtmlTag(child, GUMBO_TAG_TR))
            return child;
        if (IsHtmlTag(child, GUMBO_TAG_TBODY) || IsHtmlTag(child, GUMBO_TAG_THEAD) || IsHtmlTag(child, GUMBO_TAG_TFOOT))
            if (const GumboNode* row = LastChild(child, [](const GumboNode* n) { return IsHtmlTag(n, GUMBO_TAG_TR); }))
                return row;
    }
    return nullptr;
}

} // namespace

void WriteInnerHtml(const GumboNode* element, TTextSink& out)
{
    struct TFrame {
        const GumboNode* Node;
        unsigned Next;
    };
    std::vector<TFrame> stack{{element, 0}};
    while (!stack.empty()) {
        const GumboNode* parent = stack.back().Node;
        const GumboVector& children = parent->v.element.children;
        if (stack.back().Next >= children.length) {
            stack.pop_back();
            if (!stack.empty()) {
                out += "</";
                AppendName(out, parent);
                out += '>';
            }
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[stack.back().Next++]);
        switch (child->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            AppendStartTag(out, child);
            if (!IsVoid(child))
                stack.push_back({child, 0});
            break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
            if (HoldsRawText(parent))
                out += child->v.text.text;
            else
                AppendEscaped(out, child->v.text.text, false);
            break;
        case GUMBO_NODE_CDATA:
            out += "<![CDATA[";
            out += child->v.text.text;
            out += "]]>";
            break;
        case GUMBO_NODE_COMMENT:
            out += "<!--";
            out += child->v.text.text;
            out += "-->";
            break;
        case GUMBO_NODE_DOCUMENT:
            break;
        }
    }
}

// What a box of this display needs at either edge, its start and its end:
// a block one line break, a paragraph two, a row or a cell the end of the
// line it is on.
void BreakAtEdge(TDisplay display, TTextBuilder& text)
{
    switch (display) {
    case TDisplay::Block:
        text.RequireBreaks(1);
        break;
    case TDisplay::Paragraph:
        text.RequireBreaks(2);
        break;
    case TDisplay::Row:
    case TDisplay::Cell:
        text.LineBoundary();
        break;
    default:
        break;
    }
}

void WriteInnerText(const GumboNode* element, TTextSink& out)
{
    struct TFrame {
        const GumboNode* Node;
        unsigned Next;
        TDisplay Display;
        bool Preserve;
        const GumboNode* LastInside; // the last row of a table, the last cell of a row
    };
    TTextBuilder text(out);
    std::vector<TFrame> stack{{element, 0, TDisplay::Block, false, nullptr}};
    std::vector<const GumboNode*> lastRows; // of the enclosing tables, innermost last
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        const GumboVector& children = frame.Node->v.element.children;
        if (frame.Next >= children.length) {
            const TFrame done = frame;
            stack.pop_back();
            if (stack.empty())
                break;
            if (IsHtmlTag(done.Node, GUMBO_TAG_TABLE))
                lastRows.pop_back();
            BreakAtEdge(done.Display, text);
            // A row ends its line unless it is its table's last; a cell is
            // followed by a tab unless it is its row's last.
            if (done.Display == TDisplay::Row && (lastRows.empty() || lastRows.back() != done.Node))
                text.Literal('\n');
            if (done.Display == TDisplay::Cell && stack.back().Display == TDisplay::Row &&
                stack.back().LastInside != done.Node)
                text.Literal('\t');
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[frame.Next++]);
        const bool preserve = frame.Preserve;
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
            child->type == GUMBO_NODE_CDATA) {
            text.Text(child->v.text.text, preserve);
            continue;
        }
        if (!IsElement(child))
            continue;
        TNameRules unknown;
        const bool html = IsHtml(child);
        const TNameRules& rules = html ? RulesOf(child, unknown) : unknown;
        const TDisplay display = DisplayOf(child, rules);
        if (display == TDisplay::None)
            continue;
        if (display == TDisplay::LineBreak) {
            text.Literal('\n');
            continue;
        }
        BreakAtEdge(display, text);
        const GumboNode* lastInside = nullptr;
        if (display == TDisplay::Row)
            lastInside = LastChild(child, [](const GumboNode* n) {
                return IsHtmlTag(n, GUMBO_TAG_TD) || IsHtmlTag(n, GUMBO_TAG_TH);
            });
        if (IsHtmlTag(child, GUMBO_TAG_TABLE))
            lastRows.push_back(LastRow(child));
        stack.push_back({child, 0, display, preserve || (html && rules.KeepsWhiteSpace), lastInside});
    }
}

std::string ElementName(const GumboNode* element)
{
    TTextSink name;
    AppendName(name, element);
    return name.Finish();
}

std::string InnerHtml(const GumboNode* element)
{
    TTextSink markup;
    WriteInnerHtml(element, markup);
    return markup.Finish();
}

std::string InnerText(const GumboNode* element)
{
    TTextSink text;
    WriteInnerText(element, text);
    return text.Finish();
}
