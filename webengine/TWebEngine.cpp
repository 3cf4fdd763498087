/*
 * Loads pages into a Qt WebEngine page and reads them back. TState holds everything: a profile
 * that keeps nothing on disk, the page, and the document reader whose scripts run against that
 * page. Navigate and LoadFromString first call Start to reset the state, then either Fail at once
 * or hand an address or bytes to the page. The page's signals then update FPending, FStoppedAt and
 * FError and wake any wait in progress. WaitUntilLoaded spins short nested event loops until
 * loading has ended and the document has stayed quiet, and each read waits for its script's answer
 * in a local loop.
 */
#include "webengine/TWebEngine.h"

#include "platform/Exception.h"
#include "platform/browser/PageLoader.h"
#include "webengine/PageScripts.h"
#include "webengine/TWebDocument.h"
#include "webengine/TWebEnginePage.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

using TClock = std::chrono::steady_clock;

// The result is clamped to 0 through 2^30 so that it fits the int a QTimer takes: a deadline 20 ms
// ago gives 0, and one 5 s ahead gives 5000.
int MillisecondsUntil(TClock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - TClock::now()).count();
    return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The words of a failed load, as the static engine words them where they
// are the same failure.
std::string LoadFailure(const QWebEngineLoadingInfo& info)
{
    // An HTTP status error is worded with its code, so a 404 gives "the server answered with HTTP
    // status 404". Other domains use the engine's own text, or the bare error code when that text
    // is empty.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return "the server answered with HTTP status " + std::to_string(info.errorCode());
    std::string reason = Utf8(info.errorString());
    if (reason.empty())
        reason = "the page could not be loaded (error " + std::to_string(info.errorCode()) + ")";
    return reason;
}

} // namespace

// Members are built in declaration order: profile, page, document. The page is made on the
// profile, and the document's run callback captures this, so every read runs against this state's
// page.
class TWebEngine::TState {
public:
    TState()
        : FProfile(std::make_unique<QWebEngineProfile>()),
          FPage(std::make_unique<TWebEnginePage>(FProfile.get())),
          FDocument([this](const char* script) { return Run(script); })
    {
        // A profile without a storage name keeps nothing on disk.
        FProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        FProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        FProfile->setSpellCheckEnabled(false);
        QWebEngineSettings* settings = FProfile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        // The watch runs in the application world as each main-frame document is created. The
        // quiet probe, run later in the same world, finds the record the watch keeps there.
        QWebEngineScript watch;
        watch.setName(QStringLiteral("quorvane-quiet-watch"));
        watch.setSourceCode(QString::fromUtf8(QuietWatchScript));
        watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
        watch.setWorldId(QWebEngineScript::ApplicationWorld);
        watch.setRunsOnSubFrames(false);
        FProfile->scripts()->insert(watch);

        // Every download is cancelled. Only one for the very address asked for makes the load
        // fail, so a download started later by a link or a script on a loaded page leaves the
        // result alone. After LoadFromString, FRequested is empty, so no download fails that load.
        QObject::connect(FProfile.get(), &QWebEngineProfile::downloadRequested, FPage.get(),
                         [this](QWebEngineDownloadRequest* download) {
                             download->cancel();
                             if (download->url() == FRequested)
                                 Fail("it is not a page but a download (" + Utf8(download->mimeType()) +
                                      "), which is refused");
                         });
        // Loads the page starts on its own also set FPending, so WaitUntilLoaded keeps waiting. A
        // stop time left over from an earlier load is dropped.
        QObject::connect(FPage.get(), &QWebEnginePage::loadStarted, FPage.get(), [this] {
            FPending = true;
            FStoppedAt.reset();
            // A hidden page has its timers held back to one a second; one
            // that no view shows counts as seen, so its scripts run as in
            // a window. A view decides for the page it shows.
            if (QWebEngineView::forPage(FPage.get()) == nullptr)
                FPage->setVisible(true);
        });
        QObject::connect(FPage.get(), &QWebEnginePage::loadingChanged, FPage.get(),
                         [this](const QWebEngineLoadingInfo& info) {
                             // A load that another one replaced, or that the
                             // deadline stopped, is not a failure (net::ERR_ABORTED).
                             constexpr int Aborted = -3;
                             if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !FStopping &&
                                 info.errorCode() != Aborted)
                                 Fail(LoadFailure(info));
                             // A load that stops of itself is most often a
                             // download, which the engine tells of a moment later.
                             if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus && !FStopping)
                                 FStoppedAt = TClock::now();
                         });
        // This fires on success and on failure alike, and its flag is ignored. Failures have
        // already been recorded through loadingChanged, so here the pending flag is cleared and
        // the wait is woken to check again.
        QObject::connect(FPage.get(), &QWebEnginePage::loadFinished, FPage.get(), [this](bool) {
            FPending = false;
            Wake();
        });
        // A renderer that has ended also ends any pending load, and the load fails with that
        // process's exit code.
        QObject::connect(FPage.get(), &QWebEnginePage::renderProcessTerminated, FPage.get(),
                         [this](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                             FPending = false;
                             Fail("the engine's page process ended (status " + std::to_string(code) + ")");
                         });
    }

    ~TState()
    {
        // The page goes before its profile, which must outlive it.
        FPage.reset();
    }

    // FShown and FPending become true at once, so a WaitUntilLoaded called before the engine sends
    // loadStarted still waits instead of returning straight away.
    void Start(const std::string& name)
    {
        FName = name;
        FError.clear();
        FGiven.reset();
        FRequested = QUrl();
        FStoppedAt.reset();
        FShown = true;
        FPending = true;
    }

    // The name given to Start is joined with the reason, so a name x and the reason "no address
    // given" give "cannot load x: no address given". Clearing FShown makes Document() and
    // LocationURL() report nothing and ends WaitUntilLoaded's loop.
    void Fail(const std::string& reason)
    {
        FError = "cannot load " + FName + ": " + reason;
        FShown = false;
        Wake();
    }

    // Ends the wait in progress early, when something it waits for happened.
    void Wake()
    {
        if (FWaiting)
            FWaiting->quit();
    }

    // Lets events run for at most ms milliseconds, or until Wake.
    void Wait(int ms)
    {
        // Waits nest. The outer loop is kept and put back afterwards, so Wake quits the innermost
        // one, and the QPointer reads as null once a loop has gone. The timer gets at least 1 ms,
        // so a wait of 0 still runs pending events once.
        QEventLoop loop;
        QPointer<QEventLoop> outer = FWaiting;
        FWaiting = &loop;
        QTimer::singleShot(std::max(ms, 1), &loop, &QEventLoop::quit);
        loop.exec();
        FWaiting = outer;
    }

    // The value of a script run in the engine's own world of the page, as
    // text; nothing for null or undefined. Waits at most ms.
    std::optional<std::string> Run(const char* script, int ms)
    {
        // The answer is shared with the callback, which can run after this call has returned on a
        // timeout. At that point Loop has been cleared, so the callback only writes into the
        // shared answer.
        struct TAnswer {
            bool Done = false;
            QVariant Value;
            QPointer<QEventLoop> Loop;
        };
        auto answer = std::make_shared<TAnswer>();
        QEventLoop loop;
        answer->Loop = &loop;
        FPage->runJavaScript(QString::fromUtf8(script), QWebEngineScript::ApplicationWorld,
                             [answer](const QVariant& value) {
                                 answer->Done = true;
                                 answer->Value = value;
                                 if (answer->Loop)
                                     answer->Loop->quit();
                             });
        // A loop is started only when the callback has not already run by the time runJavaScript
        // returns.
        if (!answer->Done) {
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        }
        answer->Loop = nullptr;
        // The message rounds down to whole seconds: 30000 ms reads as 30, and 1500 ms as 1.
        if (!answer->Done)
            throw Exception("the page did not answer within " + std::to_string(ms / 1000) +
                            " seconds (its scripts keep it busy)");
        // An invalid or null variant stands for undefined or null. Any other value is turned into
        // text, so the probe's number comes back as its decimal form, which WaitUntilLoaded
        // parses.
        if (!answer->Value.isValid() || answer->Value.isNull())
            return std::nullopt;
        return Utf8(answer->Value.toString());
    }

    // Reads wait ReadSeconds turned into milliseconds, so the default of 30 gives 30000.
    std::optional<std::string> Run(const char* script) { return Run(script, static_cast<int>(FReadSeconds * 1000)); }

    // Returns false only when the deadline passes, or when the probe does not answer before it; in
    // both cases the load is stopped first. A failed or refused load also leaves the loop but
    // returns true, so callers tell failures apart through ErrorText.
    bool WaitUntilLoaded(long seconds)
    {
        const TClock::time_point deadline = TClock::now() + std::chrono::seconds(seconds);
        std::optional<TClock::time_point> settleEnd;
        while (FShown && FError.empty()) {
            if (TClock::now() >= deadline) {
                Stop();
                return false;
            }
            // While the page is loading, the loop polls in steps of 50 ms, capped at the time
            // left. A new load also restarts the settle window.
            if (FPending) {
                settleEnd.reset();
                Wait(std::min(50, MillisecondsUntil(deadline)));
                continue;
            }
            // For one second after a load stops by itself, the loop keeps waiting. A download
            // notice that arrives in that time can still make the load fail.
            if (FStoppedAt && TClock::now() < *FStoppedAt + std::chrono::seconds(1)) {
                Wait(std::min(50, MillisecondsUntil(deadline)));
                continue;
            }
            // Loaded: wait until the document has stayed unchanged for a
            // while, or the while for that has passed.
            if (!settleEnd)
                settleEnd = TClock::now() + std::chrono::milliseconds(MaxSettleMilliseconds);
            std::optional<std::string> quiet;
            try {
                // The probe may use all the time left before the deadline, but at least 1 ms.
                quiet = Run(QuietProbeScript, std::max(1, MillisecondsUntil(deadline)));
            } catch (const Exception&) {
                // Busy up to the deadline.
                Stop();
                return false;
            }
            // since holds the milliseconds of quiet the probe reports. It is -1 when the page has
            // no watch or the answer is null.
            const double since = quiet ? std::strtod(quiet->c_str(), nullptr) : -1;
            // The document counts as settled when there is no watch, when the quiet time has been
            // reached, or when the 3 s window is used up. With FQuietTime 500 and since 120, the
            // loop waits clamp(380, 10, 100) = 100 ms and probes again.
            if (since < 0 || since >= FQuietTime || TClock::now() >= *settleEnd)
                return true;
            Wait(std::clamp(FQuietTime - static_cast<int>(since), 10, 100));
        }
        return true;
    }

    // Stops the loading at the deadline; what the page holds stays shown.
    void Stop()
    {
        // FStopping stops the abort caused by this stop from counting as a failure, or as a load
        // that stopped by itself. The 100 ms wait lets those signals arrive while the flag is set.
        FStopping = true;
        FPage->triggerAction(QWebEnginePage::Stop);
        Wait(100);
        FStopping = false;
        // FPending is cleared because the load is over here, whether or not loadFinished came.
        FPending = false;
    }

    std::unique_ptr<QWebEngineProfile> FProfile;
    std::unique_ptr<TWebEnginePage> FPage;
    TWebDocument FDocument;
    std::string FName;
    std::string FError;
    std::optional<std::string> FGiven; // the address of a page given as bytes
    QUrl FRequested;                   // the address asked for
    std::optional<TClock::time_point> FStoppedAt;
    // True from Start until Fail. Document, LocationURL and BaseURL report nothing while it is
    // false.
    bool FShown = false;
    bool FPending = false;
    bool FStopping = false;
    long FReadSeconds = DefaultReadSeconds;
    int FQuietTime = QuietMilliseconds;
    // The loop of the innermost Wait, or null when no Wait is running.
    QPointer<QEventLoop> FWaiting;
};

TWebEngine::TWebEngine() : FState(std::make_unique<TState>()) {}

TWebEngine::~TWebEngine() = default;

// Start runs before any check, so an early Fail leaves the state of a failed load rather than that
// of the previous page.
void TWebEngine::Navigate(const std::string& address)
{
    TState& state = *FState;
    state.Start(AddressForMessages(address));
    QUrl url;
    if (address.empty()) {
        state.Fail("no address given");
        return;
    }
    // Of the about: addresses, only about:blank is loaded.
    if (address.rfind("about:", 0) == 0) {
        if (address != "about:blank") {
            state.Fail("only about:blank is known");
            return;
        }
        url = QUrl(QStringLiteral("about:blank"));
    } else if (const TLocalFile file = LocalFileOf(address); file.Local) {
        if (!file.Error.empty()) {
            state.Fail(file.Error);
            return;
        }
        url = QUrl::fromLocalFile(QString::fromStdString(file.Path));
    } else if (const std::string refusal = UnsupportedScheme(address); !refusal.empty()) {
        state.Fail(refusal);
        return;
    } else {
        // StrictMode rejects an address with characters that are not allowed, instead of repairing
        // it.
        url = QUrl(QString::fromStdString(address), QUrl::StrictMode);
        if (!url.isValid()) {
            state.Fail("it is not a valid address");
            return;
        }
    }
    // This is the address the download handler compares against.
    state.FRequested = url;
    state.FPage->load(url);
}

// Input over MaxBytesGiven fails before anything reaches the page. An empty content type means
// HTML, and the address is used as the base only when it is valid and absolute.
void TWebEngine::LoadFromString(std::string_view bytes, std::string_view contentType, const std::string& address)
{
    TState& state = *FState;
    state.Start(AddressForMessages(address));
    if (bytes.size() > MaxBytesGiven) {
        state.Fail("a page given as bytes may have at most " + std::to_string(MaxBytesGiven) +
                   " bytes in the web engine; give it as a file");
        return;
    }
    const QString type = contentType.empty() ? QStringLiteral("text/html")
                                             : QString::fromUtf8(contentType.data(), static_cast<int>(contentType.size()));
    const QUrl base(QString::fromStdString(address));
    state.FPage->setContent(QByteArray(bytes.data(), static_cast<int>(bytes.size())), type,
                            base.isValid() && !base.isRelative() ? base : QUrl());
    // LocationURL reports this given address rather than the page's own URL.
    state.FGiven = address;
}

bool TWebEngine::WaitUntilLoaded(long seconds) { return FState->WaitUntilLoaded(seconds); }

const THTMLDocument* TWebEngine::Document() const
{
    return FState->FShown && FState->FError.empty() ? &FState->FDocument : nullptr;
}

std::string TWebEngine::LocationURL() const
{
    if (!FState->FShown)
        return {};
    if (FState->FGiven)
        return *FState->FGiven;
    return Utf8(FState->FPage->url().toString(QUrl::FullyEncoded));
}

std::string TWebEngine::BaseURL() const
{
    if (!FState->FShown)
        return {};
    // Reads document.baseURI from the live page and falls back to LocationURL when the answer is
    // null. A read that does not answer in time throws.
    return FState->Run("document.baseURI").value_or(LocationURL());
}

std::string TWebEngine::ErrorText() const { return FState->FError; }

long TWebEngine::ReadSeconds() const { return FState->FReadSeconds; }

// Zero or a negative value restores the default of 30.
void TWebEngine::SetReadSeconds(long value) { FState->FReadSeconds = value > 0 ? value : DefaultReadSeconds; }

int TWebEngine::QuietTime() const { return FState->FQuietTime; }

// A negative value becomes 0. At 0 a loaded document counts as settled at the first probe, since
// any reported quiet time of 0 or more is enough.
void TWebEngine::SetQuietTime(int milliseconds) { FState->FQuietTime = std::max(milliseconds, 0); }

QWebEnginePage* TWebEngine::Page() const { return FState->FPage.get(); }
