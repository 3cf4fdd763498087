// The browser control: loading pages from files and over HTTP, the limits,
// and failures kept as the control's state.
#include "HttpServer.h"
#include "platform/browser/TCppWebBrowser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Test pages are looked up in the folder named by QUORVANE_TEST_DATA, else in the working
// directory. DataPath("") gives the folder itself with a trailing slash, which the failure test
// uses as a path that names a directory.
std::string DataPath(const std::string& name)
{
    const char* data = std::getenv("QUORVANE_TEST_DATA");
    return std::string(data != nullptr ? data : ".") + "/" + name;
}

// A scratch file that is removed again.
class TTempFile {
public:
    // mkstemp replaces the XXXXXX in name and creates the file, so name holds the real path
    // afterwards. A short write is recorded as a test failure but does not stop the test.
    explicit TTempFile(const std::string& content)
    {
        char name[] = "/tmp/quorvane-html-XXXXXX";
        const int fd = mkstemp(name);
        FPath = name;
        if (fd >= 0) {
            const ssize_t written = write(fd, content.data(), content.size());
            EXPECT_EQ(written, static_cast<ssize_t>(content.size()));
            close(fd);
        }
    }
    // Removal is done in the destructor, so the file also goes when an ASSERT ends the test early.
    ~TTempFile() { unlink(FPath.c_str()); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// An engine that shows one fixed document and notes what it was asked.
class TRecordingEngine : public TBrowserEngine {
public:
    // FLog refers to the caller's string, which must outlive the engine. Each call appends a tag
    // and ';', so the test can compare the order of the forwarded calls as one string.
    explicit TRecordingEngine(std::string& log) : FLog(log) {}

    void Navigate(const std::string& address) override { FLog += "navigate " + address + ";"; }
    void LoadFromString(std::string_view bytes, std::string_view, const std::string&) override
    {
        FLog += "bytes " + std::string(bytes) + ";";
    }
    // Logs the timeout it is handed and answers false, so the test can see that the browser passes
    // both the value set by SetTimeout and the engine's answer through.
    bool WaitUntilLoaded(long seconds) override
    {
        FLog += "wait " + std::to_string(seconds) + ";";
        return false;
    }
    // Document, LocationURL and BaseURL give fixed values, so the test can tell that the browser's
    // reads come from this engine.
    const THTMLDocument* Document() const override { return &FDocument; }
    std::string LocationURL() const override { return "engine:page"; }
    std::string BaseURL() const override { return "engine:base"; }
    std::string ErrorText() const override { return {}; }

private:
    std::string& FLog;
    THTMLDocument FDocument{"<title>from the engine</title>"};
};

// Checks the shape every failure must have: Failed is set, no document is kept, and the error text
// contains both the address given and the reason. The whole text is printed when a part is
// missing.
void ExpectFailure(const TCppWebBrowser& browser, const std::string& address, const std::string& reason)
{
    EXPECT_TRUE(browser.Failed());
    EXPECT_EQ(browser.Document(), nullptr);
    EXPECT_NE(browser.ErrorText().find(address), std::string::npos) << browser.ErrorText();
    EXPECT_NE(browser.ErrorText().find(reason), std::string::npos) << browser.ErrorText();
}

} // namespace

TEST(BrowserFileTest, LoadsLocalPathsAndFileAddresses)
{
    const std::string path = DataPath("lower.html");
    char resolved[4096];
    // realpath resolves symbolic links and relative parts, giving the form LocationURL is compared
    // with.
    ASSERT_NE(realpath(path.c_str(), resolved), nullptr);
    const std::string absolute = resolved;
    const std::string addresses[] = {path, "file://" + absolute, "file://localhost" + absolute,
                                     "file:" + absolute + "#top", "FILE://" + absolute + "?q=1"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        TCppWebBrowser browser(nullptr);
        browser.Navigate(address);
        ASSERT_FALSE(browser.Failed()) << browser.ErrorText();
        ASSERT_NE(browser.Document(), nullptr);
        EXPECT_EQ(browser.Document()->Title(), "Quorvane test page");
        EXPECT_EQ(browser.LocationURL(), "file://" + absolute);
    }
}

// Every '-' in the path, at least the two of the mkstemp template, is written as %2D, so the file
// opens only if the escapes are decoded first.
TEST(BrowserFileTest, PercentEscapesInFileAddressesAreDecoded)
{
    const TTempFile file("<title>escaped</title>");
    std::string encoded = "file://";
    for (const char c : file.Path())
        encoded += c == '-' ? std::string("%2D") : std::string(1, c);
    TCppWebBrowser browser(nullptr);
    browser.Navigate(encoded);
    ASSERT_FALSE(browser.Failed()) << browser.ErrorText();
    EXPECT_EQ(browser.Document()->Title(), "escaped");
}

// latin1.html names a legacy charset in a meta element, and the title and body text are expected
// back as UTF-8.
TEST(BrowserFileTest, LegacyCharsetFromMetaElement)
{
    TCppWebBrowser browser(nullptr);
    browser.Navigate(DataPath("latin1.html"));
    ASSERT_FALSE(browser.Failed()) << browser.ErrorText();
    EXPECT_EQ(browser.Document()->Title(), "Caf\xC3\xA9 cr\xC3\xA8me");
    EXPECT_EQ(browser.Document()->Body()->InnerText(), "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln");
}

// The reasons are fragments of the error text. For "about:config" the message is expected to
// mention about:blank, and DataPath("") names a directory.
TEST(BrowserFileTest, FailuresAreKeptAsStateAndNeverRaised)
{
    const struct {
        std::string Address;
        std::string Reason;
    } cases[] = {
        {DataPath("missing.html"), "No such file or directory"},
        {DataPath(""), "directory"},
        {"", "no address given"},
        {"ftp://example.org/a.html", "ftp: are not supported"},
        {"file://otherhost/etc/hostname", "other hosts"},
        {"file:relative.html", "absolute path"},
        {"about:config", "about:blank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Address);
        TCppWebBrowser browser(nullptr);
        EXPECT_NO_THROW(browser.Navigate(c.Address));
        ExpectFailure(browser, c.Address, c.Reason);
    }
}

// A failed navigation clears both the document and LocationURL instead of keeping the last good
// page. about:blank then gives an empty document that still has a body.
TEST(BrowserFileTest, AFailedNavigationDropsThePreviousPage)
{
    TCppWebBrowser browser(nullptr);
    browser.Navigate(DataPath("lower.html"));
    ASSERT_NE(browser.Document(), nullptr);
    browser.Navigate(DataPath("missing.html"));
    EXPECT_EQ(browser.Document(), nullptr);
    EXPECT_EQ(browser.LocationURL(), "");
    browser.Navigate("about:blank");
    EXPECT_FALSE(browser.Failed());
    ASSERT_NE(browser.Document(), nullptr);
    ASSERT_NE(browser.Document()->Body(), nullptr);
    EXPECT_EQ(browser.Document()->Body()->InnerHTML(), "");
    EXPECT_EQ(browser.Document()->Title(), "");
}

// The limit admits a document of exactly its size: the 100-byte file loads under a limit of 100
// and fails under 99.
TEST(BrowserFileTest, SizeLimitAppliesToFiles)
{
    const TTempFile file(std::string(100, 'a'));
    TCppWebBrowser browser(nullptr);
    browser.SetMaxDocumentSize(100);
    browser.Navigate(file.Path());
    EXPECT_FALSE(browser.Failed()) << browser.ErrorText();
    browser.SetMaxDocumentSize(99);
    browser.Navigate(file.Path());
    ExpectFailure(browser, file.Path(), "larger than the limit of 99 bytes");
}

class BrowserHttpTest : public THttpServerTest {
protected:
    // One browser per test, reused across the navigations within it. Url(path) turns a path into
    // an address on the fixture's server.
    TCppWebBrowser Browser{nullptr};
};

TEST_F(BrowserHttpTest, LoadsAPage)
{
    Browser.Navigate(Url("/page.html"));
    ASSERT_FALSE(Browser.Failed()) << Browser.ErrorText();
    EXPECT_EQ(Browser.Document()->Title(), "Served page");
    EXPECT_EQ(Browser.LocationURL(), Url("/page.html"));
}

TEST_F(BrowserHttpTest, FollowsRedirects)
{
    Browser.Navigate(Url("/redirect"));
    ASSERT_FALSE(Browser.Failed()) << Browser.ErrorText();
    EXPECT_EQ(Browser.Document()->Title(), "Served page");
    EXPECT_EQ(Browser.LocationURL(), Url("/page.html"));
}

// Here the charset comes from the HTTP Content-Type header, not from the markup.
TEST_F(BrowserHttpTest, DecodesTheCharsetOfTheHeader)
{
    Browser.Navigate(Url("/latin1.html"));
    ASSERT_FALSE(Browser.Failed()) << Browser.ErrorText();
    EXPECT_EQ(Browser.Document()->Title(), "Caf\xC3\xA9");
    EXPECT_EQ(Browser.Document()->Body()->InnerText(), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
}

// All cases share one Browser. Each failure must name the address requested, not the address a
// redirect pointed to.
TEST_F(BrowserHttpTest, FailuresNameTheAddressAndTheReason)
{
    const struct {
        std::string Path;
        std::string Reason;
    } cases[] = {
        {"/missing.html", "HTTP status 404"},
        {"/image.png", "not a page but image/png"},
        // A redirect must not turn a web address into a local file read.
        {"/redirect-to-file", "file"},
        {"/loop", "redirect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        Browser.Navigate(Url(c.Path));
        ExpectFailure(Browser, Url(c.Path), c.Reason);
    }
}

// The limit also counts the bytes received: a 900-byte body passes under 1000 and a 5000-byte body
// fails.
TEST_F(BrowserHttpTest, SizeLimitAppliesToTransfers)
{
    Browser.SetMaxDocumentSize(1000);
    Browser.Navigate(Url("/big/900"));
    EXPECT_FALSE(Browser.Failed()) << Browser.ErrorText();
    Browser.Navigate(Url("/big/5000"));
    ExpectFailure(Browser, Url("/big/5000"), "larger than the limit of 1000 bytes");
}

TEST_F(BrowserHttpTest, TimeLimitAbandonsAStalledTransfer)
{
    Browser.SetTimeout(1);
    Browser.Navigate(Url("/slow"));
    ExpectFailure(Browser, Url("/slow"), "timed out");
}

// Once SetEngine is called, Navigate, LoadFromString and WaitUntilLoaded are forwarded in that
// order, as the log shows. The wait receives the timeout 7, which was set after the engine was
// installed. The reads come from the engine, and with an engine that reports no error text, Failed
// stays false.
TEST(BrowserEngineTest, AnotherEngineTakesTheNavigationAndTheReads)
{
    TCppWebBrowser browser(nullptr);
    browser.LoadFromString("<title>own</title>");
    // The own engine has loaded the page by the time Navigate returns.
    EXPECT_TRUE(browser.WaitUntilLoaded());
    std::string log;
    browser.SetEngine(std::make_unique<TRecordingEngine>(log));
    browser.SetTimeout(7);
    browser.Navigate("somewhere.html");
    browser.LoadFromString("<p>", "text/html", "given.html");
    EXPECT_FALSE(browser.WaitUntilLoaded());
    EXPECT_EQ(log, "navigate somewhere.html;bytes <p>;wait 7;");
    EXPECT_EQ(browser.Document()->Title(), "from the engine");
    EXPECT_EQ(browser.LocationURL(), "engine:page");
    EXPECT_EQ(browser.BaseURL(), "engine:base");
    EXPECT_FALSE(browser.Failed());
    // Back to the own engine: the other's page is not shown any more.
    browser.SetEngine(nullptr);
    EXPECT_EQ(browser.Document(), nullptr);
    EXPECT_EQ(browser.LocationURL(), "");
    browser.LoadFromString("<title>own again</title>");
    EXPECT_EQ(browser.Document()->Title(), "own again");
}
