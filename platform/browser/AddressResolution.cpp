#include "platform/browser/AddressResolution.h"

#include <curl/curl.h>
#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The first element with the tag, in tree order.
const GumboNode* FirstElement(const GumboNode* root, GumboTag tag)
{
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        if (node->v.element.tag == tag)
            return node;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    return nullptr;
}

using TUrl = std::unique_ptr<CURLU, void (*)(CURLU*)>;

TUrl NewUrl() { return TUrl(curl_url(), &curl_url_cleanup); }

// Blanks are taken and encoded, as browsers encode them; schemes libcurl
// does not speak (file among them on some builds) are parsed all the same.
constexpr unsigned ParseFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE | CURLU_URLENCODE;

std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK)
        return std::nullopt;
    std::string result = text;
    curl_free(text);
    return result;
}

std::optional<std::string> Text(CURLU* url)
{
    std::optional<std::string> text = Part(url, CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
    // libcurl keeps the query of a file: address but leaves it out of the
    // whole address; it goes back in front of the fragment.
    if (text && Part(url, CURLUPART_SCHEME) == "file") {
        if (const std::optional<std::string> query = Part(url, CURLUPART_QUERY); query && text->find('?') == std::string::npos)
            text->insert(std::min(text->find('#'), text->size()), "?" + *query);
    }
    return text;
}

} // namespace

std::string DecodeAttributeValue(std::string_view value)
{
    if (value.find('&') == std::string_view::npos)
        return std::string(value);
    // The parser decodes the value of an attribute in markup made for it;
    // a quote would end the value early, so it goes in as a reference.
    std::string markup = "<a href=\"";
    for (const char c : value) {
        if (c == '"')
            markup += "&quot;";
        else
            markup += c;
    }
    markup += "\">";
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, markup.data(), markup.size());
    std::string decoded(value);
    if (const GumboNode* link = FirstElement(output->root, GUMBO_TAG_A))
        if (const GumboAttribute* href = gumbo_get_attribute(&link->v.element.attributes, "href"))
            decoded = href->value;
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return decoded;
}

std::optional<std::string> ResolveAddress(std::string_view reference, const std::string& base)
{
    // As the URL rules read an address: white space around it does not
    // count, and tabs and line breaks in it are dropped.
    while (!reference.empty() && IsAsciiSpace(reference.front()))
        reference.remove_prefix(1);
    while (!reference.empty() && IsAsciiSpace(reference.back()))
        reference.remove_suffix(1);
    std::string cleaned;
    for (const char c : reference)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned += c;

    TUrl url = NewUrl();
    if (!url)
        return std::nullopt;
    if (curl_url_set(url.get(), CURLUPART_URL, base.c_str(), ParseFlags) != CURLUE_OK) {
        // Without a usable base only an absolute reference has an address.
        TUrl absolute = NewUrl();
        if (!absolute || curl_url_set(absolute.get(), CURLUPART_URL, cleaned.c_str(), ParseFlags) != CURLUE_OK)
            return std::nullopt;
        return Text(absolute.get());
    }
    // libcurl resolves a reference of a fragment alone, or an empty one,
    // against the base's folder; the URL rules keep the base's whole path.
    if (cleaned.empty() || cleaned.front() == '#') {
        const char* fragment = cleaned.empty() ? nullptr : cleaned.c_str() + 1;
        if (curl_url_set(url.get(), CURLUPART_FRAGMENT, fragment, 0) != CURLUE_OK)
            return std::nullopt;
        return Text(url.get());
    }
    if (curl_url_set(url.get(), CURLUPART_URL, cleaned.c_str(), ParseFlags) != CURLUE_OK)
        return std::nullopt;
    return Text(url.get());
}
