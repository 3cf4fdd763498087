#include "platform/browser/TCppWebBrowser.h"

#include "platform/Conversions.h"
#include "platform/browser/Charset.h"
#include "platform/browser/PageLoader.h"
#include "platform/browser/IsolatedParse.h"

namespace {

std::string MediaType(std::string_view contentType)
{
    std::string type(contentType.substr(0, contentType.find(';')));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.pop_back();
    const std::size_t start = type.find_first_not_of(" \t");
    type = start == std::string::npos ? std::string() : type.substr(start);
    return AnsiLowerCase(type);
}

// Anything textual is shown as a page; images, archives and the like are not.
bool IsShownAsPage(const std::string& mediaType)
{
    return mediaType.empty() || mediaType.rfind("text/", 0) == 0 || mediaType.find("html") != std::string::npos ||
           mediaType.find("xml") != std::string::npos;
}

} // namespace

TCppWebBrowser::TCppWebBrowser(TComponent* owner) : TComponent(owner) {}

TCppWebBrowser::~TCppWebBrowser() = default;

void TCppWebBrowser::Navigate(const std::string& address)
{
    // The old page goes first, so a failed load never leaves it looking current.
    FDocument.reset();
    FLocationURL.clear();
    FErrorText.clear();
    TLoadLimits limits;
    limits.MaxBytes = FMaxDocumentSize;
    limits.TimeoutSeconds = FTimeout;
    TLoadedPage page = LoadPage(address, limits);
    const std::string name = AddressForMessages(address);
    if (!page.Ok) {
        FErrorText = "cannot load " + name + ": " + page.Error;
        return;
    }
    const std::string type = MediaType(page.ContentType);
    if (!IsShownAsPage(type)) {
        FErrorText = "cannot load " + name + ": it is not a page but " + type;
        return;
    }
    if (!AcceptsCharset(page.Bytes, page.ContentType, name))
        return;
    // The raw bytes go before parsing, so they do not count twice in the
    // memory a large page takes.
    std::string markup = DecodePageText(page.Bytes, CharsetFromContentType(page.ContentType));
    std::string().swap(page.Bytes);
    Show(std::move(markup), page.Url, name);
}

void TCppWebBrowser::LoadFromString(std::string_view bytes, std::string_view contentType, const std::string& address)
{
    FDocument.reset();
    FLocationURL.clear();
    FErrorText.clear();
    const std::string name = AddressForMessages(address);
    if (!AcceptsCharset(bytes, contentType, name))
        return;
    Show(DecodePageText(bytes, CharsetFromContentType(contentType)), address, name);
}

bool TCppWebBrowser::AcceptsCharset(std::string_view bytes, std::string_view contentType, const std::string& name)
{
    if (PageCharset(bytes, CharsetFromContentType(contentType)) != ForbiddenCharset)
        return true;
    FErrorText = "cannot load " + name + ": the page declares the character set " +
                 std::string(ForbiddenCharset) + ", which pages may not use";
    return false;
}

void TCppWebBrowser::Show(std::string markup, const std::string& address, const std::string& name)
{
    if (!FParseIsolated) {
        FDocument = std::make_unique<THTMLDocument>(markup);
        FLocationURL = address;
        return;
    }
    // Markup and parse tree together stay within 1.5 GiB, whatever the page.
    constexpr std::size_t together = 1536u * 1024u * 1024u;
    constexpr std::size_t floor = 256u * 1024u * 1024u;
    TParseLimits limits;
    limits.CpuSeconds = FParseSeconds;
    limits.MaxParserBytes = FMaxParserBytes;
    if (markup.size() + limits.MaxParserBytes > together)
        limits.MaxParserBytes = markup.size() + floor < together ? together - markup.size() : floor;
    TParseOutcome outcome = ::ParseIsolated(markup, limits);
    if (!outcome.Document) {
        FErrorText = "cannot load " + name + ": " + outcome.Error;
        return;
    }
    FDocument = std::move(outcome.Document);
    FLocationURL = address;
}
