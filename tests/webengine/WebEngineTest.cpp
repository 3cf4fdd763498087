// The browser control on the web engine: scripts run and the reads see what
// they made; the page's dialogs, windows, downloads and ways into the local
// files; failures; a load that never ends; the view for forms.
#include "HttpServer.h"
#include "WebEngineEnvironment.h"
#include "html/TQHTML.h"
#include "platform/Exception.h"
#include "tests/shared/ExpectMessage.h"
#include "platform/TStrings.h"
#include "platform/browser/TCppWebBrowser.h"
#include "webengine/TWebBrowserView.h"
#include "webengine/TWebEngine.h"

#include <QWebEngineView>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The same page as in the command tests: its scripts change the title and add links, so the two
// engines read it differently.
const std::string ScriptedPage = QUORVANE_WEBENGINE_TEST_DATA "/scripted.html";

using TLines = std::vector<std::string>;

// A browser control on a web engine of its own.
struct TWebBrowser {
    TCppWebBrowser Browser{nullptr};
    // Engine is kept as a plain pointer after ownership moves to Browser, so tests can set its
    // limits; it stays valid as long as Browser holds the engine.
    TWebEngine* Engine = nullptr;
    // Html's reads go through Browser, which the constructor sets.
    TQHTML Html{nullptr};

    TWebBrowser()
    {
        auto engine = std::make_unique<TWebEngine>();
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        Engine = engine.get();
        Browser.SetEngine(std::move(engine));
        Html.Browser = &Browser;
    }

    // Navigates and waits; true when the page loaded within the time limit.
    bool Load(const std::string& address)
    {
        Browser.Navigate(address);
        // False when the time limit ends the wait; the page may still be readable then, as the
        // stalled-resource test shows.
        return Browser.WaitUntilLoaded();
    }

    TLines Links() const
    {
        TStringList list;
        Html.GetAllLinks(list);
        return list.Lines();
    }
};

} // namespace

TEST(WebEngineTest, TheReadsSeeWhatThePagesScriptsMade)
{
    TWebBrowser web;
    ASSERT_TRUE(web.Load(ScriptedPage)) << web.Browser.ErrorText();
    ASSERT_FALSE(web.Browser.Failed()) << web.Browser.ErrorText();
    // The title is the one the script set, not the served one.
    EXPECT_EQ(web.Html.GetTitel(), "Scripted title");
    // The link made after the load too: the wait lasts until the page is quiet.
    EXPECT_EQ(web.Links(), (TLines{"served.htm", "made-by-script.htm?a=1&amp;b=2", "late.htm"}));
    // alert, confirm and prompt were answered, nobody seeing them.
    const std::string text = web.Html.GetBodyText();
    EXPECT_NE(text.find("Text after scripts: false null"), std::string::npos) << text;
    // Body text holds no markup at all.
    EXPECT_EQ(text.find('<'), std::string::npos) << text;
    // The image tag must appear in the body markup in exactly this form.
    EXPECT_NE(web.Html.GetBodyHtml().find(R"(<IMG src="served.png">)"), std::string::npos);
    // A file path given to Navigate reads back as a file: address of the same path.
    EXPECT_EQ(web.Browser.LocationURL(), "file://" + ScriptedPage);

    // The control's own engine reads the page as served.
    TCppWebBrowser plain(nullptr);
    // This control has no engine set, and it is read straight after Navigate with no wait.
    plain.Navigate(ScriptedPage);
    TQHTML html(nullptr);
    html.Browser = &plain;
    TStringList links;
    html.GetAllLinks(links);
    EXPECT_EQ(html.GetTitel(), "Served title");
    EXPECT_EQ(links.Lines(), (TLines{"served.htm"}));
}

TEST(WebEngineTest, ReadsWithoutAPageRaiseAndFailuresAreNamed)
{
    TWebBrowser web;
    // Before any load, every read raises this message.
    ExpectMessage([&] { web.Html.GetTitel(); }, "The browser shows no page");
    const std::string missing = QUORVANE_WEBENGINE_TEST_DATA "/missing.html";
    const struct {
        std::string Address;
        std::string Reason;
    } cases[] = {
        {missing, "cannot load " + missing + ": No such file or directory"},
        {QUORVANE_WEBENGINE_TEST_DATA, "it is a directory"},
        {"/dev/zero", "it is not a regular file"},
        {"ftp://example.org/page.html", "addresses of the kind ftp: are not supported"},
        {"about:nothing", "only about:blank is known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Address);
        // Each failed load sets Failed, leaves no document and puts the reason in ErrorText; a
        // later read raises with that same reason, so the cause reaches whoever reads.
        web.Load(c.Address);
        EXPECT_TRUE(web.Browser.Failed());
        EXPECT_NE(web.Browser.ErrorText().find(c.Reason), std::string::npos) << web.Browser.ErrorText();
        EXPECT_EQ(web.Browser.Document(), nullptr);
        ExpectMessage([&] { web.Links(); }, c.Reason);
    }
    // A page given as bytes travels as a data: address, which has a limit.
    web.Browser.LoadFromString(std::string(TWebEngine::MaxBytesGiven + 1, 'x'), "", "standard input");
    EXPECT_NE(web.Browser.ErrorText().find("cannot load standard input: a page given as bytes may have at most"),
              std::string::npos)
        << web.Browser.ErrorText();
    // A page within the limit loads afterwards: the earlier failure does not stick to the control.
    web.Browser.LoadFromString("<title>given</title><a href=\"g.htm\">g</a>", "text/html", "standard input");
    ASSERT_TRUE(web.Browser.WaitUntilLoaded());
    EXPECT_EQ(web.Html.GetTitel(), "given");
    EXPECT_EQ(web.Links(), (TLines{"g.htm"}));
}

TEST(WebEngineTest, APageThatKeepsTheEngineBusyMakesTheReadsRaise)
{
    TWebBrowser web;
    // The load wait and the time a read waits for the page both get 2 seconds; the endless loop
    // starts 200 ms after the page runs, so the page is busy by the time the title is read.
    web.Browser.SetTimeout(2);
    web.Engine->SetReadSeconds(2);
    web.Browser.LoadFromString("<title>busy</title><script>setTimeout(function () { for (;;) {} }, 200);</script>",
                               "text/html", "busy.html");
    const auto start = std::chrono::steady_clock::now();
    web.Browser.WaitUntilLoaded();
    // The number in the message is the one set with SetReadSeconds.
    ExpectMessage([&] { web.Html.GetTitel(); }, "the page did not answer within 2 seconds");
    // The upper bound proves that neither the wait nor the read hangs on the busy page.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The fixture serves the test pages over HTTP, and Url builds their addresses.
class WebEngineHttpTest : public THttpServerTest {};

TEST_F(WebEngineHttpTest, AResourceThatNeverAnswersEndsTheLoadAtTheTimeLimit)
{
    TWebBrowser web;
    web.Browser.SetTimeout(3);
    const auto start = std::chrono::steady_clock::now();
    // The resource never answers, so Load returns false at the limit: the wait takes at least 3
    // seconds and well under 10.
    EXPECT_FALSE(web.Load(Url("/stalled.html")));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(3));
    EXPECT_LT(waited, std::chrono::seconds(10));
    // Read as it stood: the page is shown, its script ran.
    ASSERT_FALSE(web.Browser.Failed()) << web.Browser.ErrorText();
    EXPECT_EQ(web.Html.GetTitel(), "stalled");
    EXPECT_EQ(web.Links(), (TLines{"before.htm", "made.htm"}));
}

TEST_F(WebEngineHttpTest, WindowsDownloadsAndTheWayFromTheWebToFilesAreRefused)
{
    TWebBrowser web;
    // The title and the unchanged location show that the page stayed where it was loaded and no
    // other window or navigation took hold.
    ASSERT_TRUE(web.Load(Url("/to-file.html")));
    EXPECT_EQ(web.Html.GetTitel(), "no window");
    EXPECT_EQ(web.Browser.LocationURL(), Url("/to-file.html"));

    // A zip served as such is refused as a download, and the message names its content type.
    web.Load(Url("/archive.zip"));
    EXPECT_NE(web.Browser.ErrorText().find("it is not a page but a download (application/zip), which is refused"),
              std::string::npos)
        << web.Browser.ErrorText();
    // An HTTP error status is a failure, with this exact message.
    web.Load(Url("/missing.html"));
    EXPECT_EQ(web.Browser.ErrorText(),
              "cannot load " + Url("/missing.html") + ": the server answered with HTTP status 404");
    // The page's relative addresses resolve against its address.
    ASSERT_TRUE(web.Load(Url("/dir/based.html")));
    // The base is /other/ although the page lies in /dir/, so relative addresses resolve against
    // the base the page gives.
    EXPECT_EQ(web.Browser.BaseURL(), Url("/other/"));
}

TEST(WebEngineViewTest, TheViewShowsThePageItsControlReads)
{
    auto view = std::make_unique<TWebBrowserView>();
    view->resize(640, 480);
    view->show();
    TQHTML html(nullptr);
    // The reads go through the control inside the view.
    html.Browser = &view->Browser();
    html.BrowseTo(ScriptedPage);
    ASSERT_TRUE(view->Browser().WaitUntilLoaded());
    EXPECT_EQ(html.GetTitel(), "Scripted title");
    // The control's engine must be a TWebEngine; otherwise dynamic_cast gives null and the
    // assertion stops the test.
    auto* engine = dynamic_cast<TWebEngine*>(view->Browser().Engine());
    ASSERT_NE(engine, nullptr);
    // The view shows the very page object that the engine reads, so what is seen and what is read
    // agree.
    EXPECT_EQ(view->View()->page(), engine->Page());
    EXPECT_EQ(view->View()->title().toStdString(), "Scripted title");
    // Html points into the view's control, so the pointer is cleared before the view is destroyed.
    html.Browser = nullptr;
    view.reset();
}
