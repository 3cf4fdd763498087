#pragma once

#include "platform/Component.h"
#include "platform/QuorvaneExport.h"
#include "platform/browser/TBrowserEngine.h"
#include "platform/browser/THTMLDocument.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/// The browser control: loads a page, decodes it to UTF-8 and parses it
/// into the Document it shows. Loading is synchronous; a failed load is
/// kept as the control's state (Failed, ErrorText) and never raised. Given
/// another engine (SetEngine), the control navigates and reads through it
/// instead; what follows describes its own engine.
///
/// Limits of a load: pages above MaxDocumentSize bytes (256 MiB unless
/// changed) are refused, and a network transfer is abandoned after
/// Timeout seconds (30 unless changed), redirects included. The page is
/// parsed in a child process whose limits grow with the page, so that a
/// page whose parse costs what its size makes it cost loads at any size,
/// while one whose cost grows faster than its size is refused: it may use
/// ParseSeconds of processor time (5 unless changed) and one more second
/// for each MiB of markup, and hold MaxParserBytes in the parser (256 MiB
/// unless changed) and 40 more bytes for each byte of markup, but never
/// more than half the machine's memory.
class QUORVANE_EXPORT TCppWebBrowser : public TComponent {
public:
    static constexpr std::size_t DefaultMaxDocumentSize = 256u * 1024u * 1024u;
    static constexpr long DefaultTimeout = 30;
    static constexpr std::size_t DefaultMaxParserBytes = 256u * 1024u * 1024u;
    static constexpr unsigned DefaultParseSeconds = 5;
    /// What each MiB of markup adds to a page's processor time; honest
    /// pages take a tenth of it to parse.
    static constexpr unsigned ParseSecondsPerMiB = 1;
    /// What each byte of markup adds to a page's parser memory; honest
    /// pages take 5 (text) to 32 (tables of short cells).
    static constexpr std::size_t ParserBytesPerByte = 40;

    explicit TCppWebBrowser(TComponent* owner);
    ~TCppWebBrowser() override;

    const char* ClassName() const override { return "TCppWebBrowser"; }

    /// Loads and shows the page at an address: "about:blank", a local path,
    /// a file:// URL, or an http:// or https:// URL (redirects followed).
    /// The character set comes from the HTTP header, a byte-order mark or a
    /// meta element, else UTF-8 is assumed. On failure the control shows no
    /// document and ErrorText says why.
    void Navigate(const std::string& address);

    /// Shows a page given as bytes, as if it had been loaded from address
    /// with that Content-Type (whose charset, if any, is used).
    void LoadFromString(std::string_view bytes, std::string_view contentType = {},
                        const std::string& address = "about:blank");

    /// Waits until the page last asked for has loaded and settled, at most
    /// Timeout seconds; false when the wait ended at that limit, the page
    /// then being shown as it stands. The control's own engine has loaded
    /// the page when Navigate returns.
    bool WaitUntilLoaded();

    /// The document shown, or nullptr before the first load and after a
    /// failed one.
    const THTMLDocument* Document() const;

    /// The address of the document shown (after redirects), or empty.
    std::string LocationURL() const;

    /// The address the document's relative addresses resolve against: the
    /// address of its first <base href> (resolved against LocationURL), else
    /// LocationURL; empty when no document is shown.
    std::string BaseURL() const;

    /// True when the last load failed; ErrorText names the address (without
    /// its password) and the reason.
    bool Failed() const { return !ErrorText().empty(); }
    std::string ErrorText() const;

    /// Shows pages through another engine from now on, or through the
    /// control's own again (nullptr); the page shown so far is dropped.
    void SetEngine(std::unique_ptr<TBrowserEngine> engine);
    /// The other engine given, or nullptr while the control's own works.
    TBrowserEngine* Engine() const { return FEngine.get(); }

    std::size_t MaxDocumentSize() const { return FMaxDocumentSize; }
    void SetMaxDocumentSize(std::size_t value) { FMaxDocumentSize = value; }
    long Timeout() const { return FTimeout; }
    void SetTimeout(long value) { FTimeout = value > 0 ? value : DefaultTimeout; }
    std::size_t MaxParserBytes() const { return FMaxParserBytes; }
    void SetMaxParserBytes(std::size_t value) { FMaxParserBytes = value > 0 ? value : DefaultMaxParserBytes; }
    unsigned ParseSeconds() const { return FParseSeconds; }
    void SetParseSeconds(unsigned value) { FParseSeconds = value > 0 ? value : DefaultParseSeconds; }
    /// The processor seconds a page of markupBytes may take to parse.
    unsigned ParseSecondsFor(std::size_t markupBytes) const;
    /// The bytes the parser may hold for a page of markupBytes.
    std::size_t MaxParserBytesFor(std::size_t markupBytes) const;
    /// When false, pages are parsed in this process without the parse
    /// limits (for fuzzing, where the fuzzer itself bounds time and memory).
    bool ParseIsolated() const { return FParseIsolated; }
    void SetParseIsolated(bool value) { FParseIsolated = value; }

private:
    std::unique_ptr<TBrowserEngine> FEngine;
    std::unique_ptr<THTMLDocument> FDocument;
    std::string FLocationURL;
    std::string FErrorText;
    std::size_t FMaxDocumentSize = DefaultMaxDocumentSize;
    long FTimeout = DefaultTimeout;
    std::size_t FMaxParserBytes = DefaultMaxParserBytes;
    unsigned FParseSeconds = DefaultParseSeconds;
    bool FParseIsolated = true;

    // name is the address as messages show it.
    void Show(std::string markup, const std::string& address, const std::string& name);
    bool AcceptsCharset(const std::string& charset, const std::string& name);
};
