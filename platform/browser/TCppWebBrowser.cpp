/*
 * Runs the control's own loading path unless an engine is set, in which case every navigation and
 * read is forwarded to that engine. Navigate and LoadFromString both clear the shown state, find
 * the charset, refuse the forbidden one, decode the bytes to markup and hand it to Show. Show
 * parses in this process or in an isolated parse whose processor time and parser memory limits
 * grow with the markup. Failures only set FErrorText, which Failed reads.
 */
#include "platform/browser/TCppWebBrowser.h"

#include "platform/Conversions.h"
#include "platform/browser/AddressResolution.h"
#include "platform/browser/Charset.h"
#include "platform/browser/PageLoader.h"
#include "platform/browser/IsolatedParse.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// Reduces a Content-Type to its lower-cased media type without parameters or surrounding blanks:
// "Text/HTML ; charset=x" gives "text/html", and an empty or all-blank value gives an empty
// string.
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
    // An empty type counts as a page, so a load that reports no Content-Type is still parsed.
    return mediaType.empty() || mediaType.rfind("text/", 0) == 0 || mediaType.find("html") != std::string::npos ||
           mediaType.find("xml") != std::string::npos;
}

} // namespace

TCppWebBrowser::TCppWebBrowser(TComponent* owner) : TComponent(owner) {}

TCppWebBrowser::~TCppWebBrowser() = default;

void TCppWebBrowser::Navigate(const std::string& address)
{
    if (FEngine) {
        FEngine->Navigate(address);
        return;
    }
    // The old page goes first, so a failed load never leaves it looking current.
    FDocument.reset();
    FLocationURL.clear();
    FErrorText.clear();
    TLoadLimits limits;
    limits.MaxBytes = FMaxDocumentSize;
    limits.TimeoutSeconds = FTimeout;
    // Limits are read from the properties at each call, so a changed property applies from the
    // next load on.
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
    const std::string charset = PageCharset(page.Bytes, CharsetFromContentType(page.ContentType));
    if (!AcceptsCharset(charset, name))
        return;
    // The raw bytes become the markup, so they do not count twice in the
    // memory a large page takes.
    Show(DecodePageText(std::move(page.Bytes), charset), page.Url, name);
}

// Same path as Navigate without the load and the media-type check, so any content type is shown as
// a page; the bytes are copied once because the view does not own them.
void TCppWebBrowser::LoadFromString(std::string_view bytes, std::string_view contentType, const std::string& address)
{
    if (FEngine) {
        FEngine->LoadFromString(bytes, contentType, address);
        return;
    }
    FDocument.reset();
    FLocationURL.clear();
    FErrorText.clear();
    const std::string name = AddressForMessages(address);
    const std::string charset = PageCharset(bytes, CharsetFromContentType(contentType));
    if (!AcceptsCharset(charset, name))
        return;
    Show(DecodePageText(std::string(bytes), charset), address, name);
}

// Sets the error and returns false only for the forbidden charset; callers then return with no
// document shown.
bool TCppWebBrowser::AcceptsCharset(const std::string& charset, const std::string& name)
{
    if (charset != ForbiddenCharset)
        return true;
    FErrorText = "cannot load " + name + ": the page declares the character set " +
                 std::string(ForbiddenCharset) + ", which pages may not use";
    return false;
}

// The own engine has finished loading when Navigate returns, so there is nothing to wait for and
// the result is true.
bool TCppWebBrowser::WaitUntilLoaded() { return FEngine ? FEngine->WaitUntilLoaded(FTimeout) : true; }

const THTMLDocument* TCppWebBrowser::Document() const { return FEngine ? FEngine->Document() : FDocument.get(); }

std::string TCppWebBrowser::LocationURL() const { return FEngine ? FEngine->LocationURL() : FLocationURL; }

std::string TCppWebBrowser::ErrorText() const { return FEngine ? FEngine->ErrorText() : FErrorText; }

// Drops the own engine's page even when the new engine is null, so switching back never shows an
// earlier document.
void TCppWebBrowser::SetEngine(std::unique_ptr<TBrowserEngine> engine)
{
    FDocument.reset();
    FLocationURL.clear();
    FErrorText.clear();
    FEngine = std::move(engine);
}

std::string TCppWebBrowser::BaseURL() const
{
    if (FEngine)
        return FEngine->BaseURL();
    if (!FDocument)
        return {};
    // A base href that does not resolve against the location falls through to the location itself.
    const std::string href = FDocument->BaseHref();
    if (!href.empty())
        if (std::optional<std::string> base = ResolveAddress(href, FLocationURL))
            return *base;
    return FLocationURL;
}

unsigned TCppWebBrowser::ParseSecondsFor(std::size_t markupBytes) const
{
    constexpr std::size_t mib = 1024u * 1024u;
    // Markup is rounded up to whole MiB: 1.5 MiB with the default 5 seconds gives 5 + 2 = 7, and
    // empty markup gives 5.
    return FParseSeconds + static_cast<unsigned>((markupBytes + mib - 1) / mib) * ParseSecondsPerMiB;
}

std::size_t TCppWebBrowser::MaxParserBytesFor(std::size_t markupBytes) const
{
    // Beyond half the machine's memory the system would start to swap or
    // end other programs before the parser reached its limit.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // When sysconf reports no memory size, SIZE_MAX stands as the cap, so no memory cap applies.
    const std::size_t half =
        pages > 0 && pageSize > 0 ? static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize) : SIZE_MAX;
    // Saturates at SIZE_MAX instead of wrapping; otherwise 10 MiB of markup with the defaults
    // allows 256 + 400 = 656 MiB, then capped at half the memory.
    const std::size_t grown = markupBytes > (SIZE_MAX - FMaxParserBytes) / ParserBytesPerByte
                                  ? SIZE_MAX
                                  : FMaxParserBytes + markupBytes * ParserBytesPerByte;
    return std::min(grown, half);
}

void TCppWebBrowser::Show(std::string markup, const std::string& address, const std::string& name)
{
    // Without isolation no limits apply and no parse error is set.
    if (!FParseIsolated) {
        FDocument = std::make_unique<THTMLDocument>(markup);
        FLocationURL = address;
        return;
    }
    TParseLimits limits;
    // Both limits are computed before the markup is moved into ParseIsolated, since they read its
    // size.
    limits.CpuSeconds = ParseSecondsFor(markup.size());
    limits.MaxParserBytes = MaxParserBytesFor(markup.size());
    TParseOutcome outcome = ::ParseIsolated(std::move(markup), limits);
    // A failed isolated parse leaves the state Navigate cleared, so Document stays null and only
    // ErrorText changes.
    if (!outcome.Document) {
        FErrorText = "cannot load " + name + ": " + outcome.Error;
        return;
    }
    FDocument = std::move(outcome.Document);
    FLocationURL = address;
}
