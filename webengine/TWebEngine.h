#pragma once

#include "platform/QuorvaneExport.h"
#include "platform/browser/TBrowserEngine.h"

#include <memory>
#include <string>
#include <string_view>

class QWebEnginePage;

/// The browser control's engine on Qt WebEngine (Debian's Qt WebEngine 6.4,
/// based on Chromium 102): it runs the page's scripts, and the reads see the
/// live document, as the page's scripts have left it at the moment of each
/// read. Meant for pages the user trusts.
///
/// The page lives in a profile of its own that keeps nothing on disk;
/// alert, confirm and prompt are answered without showing anything (confirm
/// and prompt as cancelled); downloads, new windows and navigation from an
/// http or https page to a file: address are refused.
///
/// Needs a QGuiApplication (or QApplication) and is used on its thread; a
/// program running as root calls SwitchOffSandboxAsRoot() before making it.
/// The reads wait for the page's answer in a local event loop, at most
/// ReadSeconds; a page that does not answer in that time (its scripts keep
/// it busy) makes the read raise Exception.
class QUORVANE_EXPORT TWebEngine : public TBrowserEngine {
public:
    /// How long the document must have stayed unchanged after its load for
    /// it to count as settled, and how long the wait for that may take.
    static constexpr int QuietMilliseconds = 500;
    static constexpr int MaxSettleMilliseconds = 3000;
    static constexpr long DefaultReadSeconds = 30;
    /// Pages given as bytes travel as a data: address, which Chromium
    /// takes up to this size.
    static constexpr std::size_t MaxBytesGiven = 2u * 1024u * 1024u;

    TWebEngine();
    ~TWebEngine() override;

    TWebEngine(const TWebEngine&) = delete;
    TWebEngine& operator=(const TWebEngine&) = delete;

    void Navigate(const std::string& address) override;
    void LoadFromString(std::string_view bytes, std::string_view contentType, const std::string& address) override;
    bool WaitUntilLoaded(long seconds) override;
    const THTMLDocument* Document() const override;
    std::string LocationURL() const override;
    std::string BaseURL() const override;
    std::string ErrorText() const override;

    long ReadSeconds() const;
    void SetReadSeconds(long value);
    /// How long the document must stay unchanged after its load to count as
    /// settled (QuietMilliseconds unless changed; 0: settled when loaded).
    int QuietTime() const;
    void SetQuietTime(int milliseconds);

    /// The page the engine shows, so that a view can show it too.
    QWebEnginePage* Page() const;

    class TState;

private:
    std::unique_ptr<TState> FState;
};
