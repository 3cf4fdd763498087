#pragma once

#include "platform/QuorvaneExport.h"
#include "platform/browser/THTMLDocument.h"

#include <string>
#include <string_view>

/// Another way for the browser control to show pages than its own (which
/// loads and parses a page, running none of its scripts): a browser engine
/// that runs the page's scripts, such as TWebEngine of Quorvane::webengine.
/// The control hands its navigation and its reads to the engine it is
/// given.
class QUORVANE_EXPORT TBrowserEngine {
public:
    virtual ~TBrowserEngine();

    /// Starts showing the page at an address ("about:blank", a local path, a
    /// file://, http:// or https:// URL); need not wait for it. A failure is
    /// kept as ErrorText, never raised.
    virtual void Navigate(const std::string& address) = 0;

    /// Starts showing a page given as bytes, as if it had been loaded from
    /// address with that Content-Type.
    virtual void LoadFromString(std::string_view bytes, std::string_view contentType, const std::string& address) = 0;

    /// Waits until the page last asked for has loaded and settled, at most
    /// seconds; false when the wait ended at that limit, the page then being
    /// shown as it stands.
    virtual bool WaitUntilLoaded(long seconds) = 0;

    /// The document shown, read as it stands at each read; nullptr before
    /// the first page and after a failed load.
    virtual const THTMLDocument* Document() const = 0;

    /// The address of the document shown, or empty.
    virtual std::string LocationURL() const = 0;

    /// The address the document's relative addresses resolve against.
    virtual std::string BaseURL() const = 0;

    /// Why the last load failed (naming the address), or empty.
    virtual std::string ErrorText() const = 0;
};
