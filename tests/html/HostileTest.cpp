// Pages built to exhaust the loader or the parser: each is refused within
// its bound, with a message naming the address and the reason.
#include "HttpServer.h"
#include "platform/browser/PageLoader.h"
#include "platform/browser/TCppWebBrowser.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace {

void ExpectRefused(const TCppWebBrowser& browser, const std::string& address, const std::string& reason)
{
    EXPECT_TRUE(browser.Failed());
    EXPECT_EQ(browser.Document(), nullptr);
    EXPECT_EQ(browser.ErrorText().find('\n'), std::string::npos) << browser.ErrorText();
    EXPECT_NE(browser.ErrorText().find("cannot load " + address + ": "), std::string::npos) << browser.ErrorText();
    EXPECT_NE(browser.ErrorText().find(reason), std::string::npos) << browser.ErrorText();
}

std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// What a forked process that runs the work used: peak resident sizes in
// KiB, its own and that of the largest process it waited for, and the
// processor time of both together.
struct TPeaks {
    long Self = -1;
    long Children = -1;
    double CpuSeconds = -1;
};

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

TPeaks PeaksOf(const std::function<void()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        work();
        rusage self {}, children {};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        // The child starts with the test's pages; count only what the work added.
        const long peaks[2] = {self.ru_maxrss - before.ru_maxrss, children.ru_maxrss};
        const ssize_t written = write(fds[1], peaks, sizeof peaks);
        _exit(written == sizeof peaks ? 0 : 1);
    }
    close(fds[1]);
    long peaks[2] = {-1, -1};
    const ssize_t n = read(fds[0], peaks, sizeof peaks);
    close(fds[0]);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    if (n != sizeof peaks || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {peaks[0], peaks[1], Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

constexpr long MiB = 1024; // in KiB

// Under the sanitizers every allocation carries shadow memory and a
// quarantine, and the parser runs without its address-space limit, so
// resident sizes say nothing about the program's own bounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MeasuresMemory = false;
#else
constexpr bool MeasuresMemory = true;
#endif
#define SKIP_WITHOUT_MEMORY_MEASURE()                                                                              \
    if (!MeasuresMemory)                                                                                           \
    GTEST_SKIP() << "resident sizes are not measured under the sanitizers"


std::string SvgStyleOfDivs()
{
    // Appended piece by piece: GCC's -O3 takes "literal" + string for an
    // overlapping copy (a false -Wrestrict).
    std::string svg = "<svg><style>";
    svg += Repeated("<div>", 200000);
    return svg;
}

std::string ManyAttributes()
{
    std::string attributes = "<p ";
    for (int i = 0; i < 60000; ++i) {
        attributes += 'a';
        attributes += std::to_string(i);
        attributes += "=1 ";
    }
    return attributes + ">x";
}

std::string ReopenedFormattingElements()
{
    std::string tags;
    for (int i = 0; i < 2000; ++i)
        tags += "<b id=" + std::to_string(i) + ">";
    return "<div>" + tags + "</div>" + Repeated("<div>x</div>", 2000);
}

std::string TimeLimitText(unsigned seconds)
{
    return "takes more than the limit of " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
           " of processor time";
}

std::string MemoryLimitText(std::size_t bytes)
{
    return "needs more than the limit of " + std::to_string(bytes >> 20) + " MiB of memory";
}

} // namespace

TEST(HostileParseTest, SlowPathsOfTheParserAreCutOffByProcessorTime)
{
    const struct {
        const char* Name;
        std::string Markup;
    } cases[] = {
        {"raw text in svg", SvgStyleOfDivs()},
        {"list items", Repeated("<ul><li>", 60000)},
        {"one element with many attributes", ManyAttributes()},
        {"nested blocks", Repeated("<div>", 200000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCppWebBrowser browser(nullptr);
        browser.SetParseSeconds(1);
        browser.LoadFromString(c.Markup, "", "hostile.html");
        ExpectRefused(browser, "hostile.html", TimeLimitText(browser.ParseSecondsFor(c.Markup.size())));
        // At the default limits these pages are refused within ten seconds.
        EXPECT_LE(TCppWebBrowser(nullptr).ParseSecondsFor(c.Markup.size()), 10u);
    }
}

TEST(HostileParseTest, DeepButCheapNestingIsParsed)
{
    TCppWebBrowser browser(nullptr);
    browser.LoadFromString(Repeated("<span>", 100000) + "deep", "", "spans.html");
    ASSERT_FALSE(browser.Failed()) << browser.ErrorText();
    EXPECT_EQ(browser.Document()->Body()->InnerText(), "deep");
}

TEST(HostileParseTest, ParserMemoryIsBoundedAndTheProcessStaysSmall)
{
    SKIP_WITHOUT_MEMORY_MEASURE();
    const struct {
        const char* Name;
        std::string Markup;
    } cases[] = {
        // Linear, but some 65 bytes of parse tree for each byte of markup.
        {"three million paragraphs", Repeated("<p>", 3000000)},
        // Its tree grows with the square of the markup.
        {"reopened formatting elements", ReopenedFormattingElements()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::size_t limit = 0;
        const TPeaks peaks = PeaksOf([&c, &limit] {
            TCppWebBrowser browser(nullptr);
            browser.SetMaxParserBytes(16u << 20);
            limit = browser.MaxParserBytesFor(c.Markup.size());
            browser.LoadFromString(c.Markup, "", "bomb.html");
            ExpectRefused(browser, "bomb.html", MemoryLimitText(limit));
            if (::testing::Test::HasFailure())
                _exit(2);
        });
        ASSERT_GE(peaks.Self, 0) << "the load failed in the child";
        TCppWebBrowser browser(nullptr);
        browser.SetMaxParserBytes(16u << 20);
        // The process holds the markup once; the parser's child holds it
        // once more and its tree up to the limit.
        const long markup = static_cast<long>(c.Markup.size() / 1024);
        EXPECT_LT(peaks.Self, 2 * markup + 64 * MiB);
        EXPECT_LT(peaks.Children, 2 * markup + static_cast<long>(browser.MaxParserBytesFor(c.Markup.size()) >> 10) +
                                      64 * MiB);
    }
}

TEST(HostileParseTest, HostilePagesAreRefusedWithinTenSecondsAndTwoGiBAtTheDefaults)
{
    SKIP_WITHOUT_MEMORY_MEASURE();
    const struct {
        const char* Name;
        std::string Markup;
        bool OutOfTime;
    } cases[] = {
        {"nested blocks", Repeated("<div>", 200000), true},
        {"ten million paragraphs", Repeated("<p>", 10000000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPeaks peaks = PeaksOf([&c] {
            TCppWebBrowser browser(nullptr);
            browser.LoadFromString(c.Markup, "", "bomb.html");
            ExpectRefused(browser, "bomb.html",
                          c.OutOfTime ? TimeLimitText(browser.ParseSecondsFor(c.Markup.size()))
                                      : MemoryLimitText(browser.MaxParserBytesFor(c.Markup.size())));
            if (::testing::Test::HasFailure())
                _exit(2);
        });
        ASSERT_GE(peaks.Self, 0) << "the load failed in the child";
        EXPECT_LT(peaks.CpuSeconds, 10.0);
        EXPECT_LT(peaks.Self + peaks.Children, 2048 * MiB);
    }
}

TEST(HostileFileTest, OnlyRegularFilesAreRead)
{
    char directory[] = "/tmp/quorvane-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string fifo = std::string(directory) + "/pipe.html";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string addresses[] = {fifo, "file://" + fifo, "/dev/null", "/dev/zero"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        TCppWebBrowser browser(nullptr);
        browser.Navigate(address);
        ExpectRefused(browser, address, "not a regular file");
    }
    unlink(fifo.c_str());
    rmdir(directory);
}

TEST(HostileFileTest, AFileAddressWithANulByteIsRefused)
{
    TCppWebBrowser browser(nullptr);
    browser.Navigate("file:///etc/hostname%00.html");
    ExpectRefused(browser, "file:///etc/hostname%00.html", "NUL byte");
}

TEST(HostileCharsetTest, Utf7IsRefusedFromEverySource)
{
    const struct {
        std::string Bytes;
        std::string ContentType;
    } cases[] = {
        {"<p>+ADw-script+AD4-</p>", "text/html; charset=utf-7"},
        {"<p>x</p>", "text/html; charset=\"UNICODE-1-1-UTF-7\""},
        {"<meta charset=utf-7><p>+ADw-script+AD4-</p>", ""},
        {"<meta http-equiv=Content-Type content='text/html; charset=csUnicode11UTF7'><p>x</p>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        TCppWebBrowser browser(nullptr);
        browser.LoadFromString(c.Bytes, c.ContentType, "seven.html");
        ExpectRefused(browser, "seven.html", "character set UTF-7");
    }
    // A byte-order mark decides before any label.
    TCppWebBrowser browser(nullptr);
    browser.LoadFromString("\xEF\xBB\xBF<p>x</p>", "text/html; charset=utf-7", "bom.html");
    EXPECT_FALSE(browser.Failed()) << browser.ErrorText();
}

TEST(HostileAddressTest, RedirectsThatDowngradeOrLeaveTheWebAreRefused)
{
    const struct {
        const char* From;
        const char* To;
        const char* Reason; // empty: followed
    } cases[] = {
        {"https://a.example/", "http://a.example/", "drop the encryption"},
        {"HTTPS://a.example/", "HTTP://b.example/x", "drop the encryption"},
        {"https://a.example/", "https://b.example/", ""},
        {"http://a.example/", "https://a.example/", ""},
        {"http://a.example/", "http://b.example/", ""},
        {"http://a.example/", "file:///etc/passwd", "only http and https"},
        {"https://a.example/", "ftp://a.example/", "only http and https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " -> " + c.To);
        const std::string refusal = RedirectRefusal(c.From, c.To);
        if (*c.Reason == '\0')
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find(c.Reason), std::string::npos) << refusal;
    }
}

TEST(HostileAddressTest, PasswordsNeverAppearInMessages)
{
    const struct {
        const char* Address;
        const char* Shown;
    } cases[] = {
        {"http://user:s3cret@host.example/a", "http://user:***@host.example/a"},
        {"https://user:s3c:ret@host.example:8443/?q=@", "https://user:***@host.example:8443/?q=@"},
        {"http://user@host.example/", "http://user@host.example/"},
        {"http://host.example/a@b", "http://host.example/a@b"},
        {"/tmp/a:b@c.html", "/tmp/a:b@c.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressForMessages(c.Address), c.Shown);
}

TEST(HostileAddressTest, TheUsersProxyExclusionsAreKept)
{
    const char* saved[] = {std::getenv("no_proxy"), std::getenv("NO_PROXY")};
    const std::string keep[] = {saved[0] != nullptr ? saved[0] : "", saved[1] != nullptr ? saved[1] : ""};
    unsetenv("no_proxy");
    setenv("NO_PROXY", "intranet.example,.corp.example", 1);
    EXPECT_EQ(ProxyExclusionList(), "intranet.example,.corp.example,localhost,127.0.0.1,::1");
    setenv("no_proxy", " * ", 1);
    EXPECT_EQ(ProxyExclusionList(), "*");
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    EXPECT_EQ(ProxyExclusionList(), "localhost,127.0.0.1,::1");
    if (saved[0] != nullptr)
        setenv("no_proxy", keep[0].c_str(), 1);
    if (saved[1] != nullptr)
        setenv("NO_PROXY", keep[1].c_str(), 1);
}

class HostileHttpTest : public THttpServerTest {};

TEST_F(HostileHttpTest, MisleadingTransferErrorsSayWhatHappened)
{
    const struct {
        std::string Path;
        std::string Reason;
    } cases[] = {
        {"/br-invalid", "cannot be decoded as its Content-Encoding (br)"},
        {"/many-headers", "response headers exceed the limit of 102400 bytes"},
        {"/long-header", "response headers exceed the limit of 102400 bytes"},
        {"/utf7.html", "character set UTF-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        TCppWebBrowser browser(nullptr);
        browser.Navigate(Url(c.Path));
        ExpectRefused(browser, Url(c.Path), c.Reason);
    }
}

TEST_F(HostileHttpTest, APasswordInTheAddressIsNotShown)
{
    const std::string address = "http://reader:s3cret@" + Url("/missing.html").substr(7);
    TCppWebBrowser browser(nullptr);
    browser.Navigate(address);
    EXPECT_TRUE(browser.Failed());
    EXPECT_EQ(browser.ErrorText().find("s3cret"), std::string::npos) << browser.ErrorText();
    EXPECT_NE(browser.ErrorText().find("reader:***@"), std::string::npos) << browser.ErrorText();
}

TEST_F(HostileHttpTest, ACompressedBombIsRefusedWithinTheParserBudget)
{
    SKIP_WITHOUT_MEMORY_MEASURE();
    // 9 MB of paragraphs, sent as some 9 KB of gzip.
    const std::size_t size = 9000000;
    const std::string address = Url("/gzip-p/3000000");
    TCppWebBrowser browser(nullptr);
    browser.SetMaxParserBytes(16u << 20);
    const std::size_t limit = browser.MaxParserBytesFor(size);
    const TPeaks peaks = PeaksOf([&address, limit] {
        TCppWebBrowser browser(nullptr);
        browser.SetMaxParserBytes(16u << 20);
        browser.Navigate(address);
        ExpectRefused(browser, address, MemoryLimitText(limit));
        if (::testing::Test::HasFailure())
            _exit(2);
    });
    ASSERT_GE(peaks.Self, 0) << "the load failed in the child";
    const long markup = static_cast<long>(size / 1024);
    EXPECT_LT(peaks.Self, 3 * markup + 64 * MiB);
    EXPECT_LT(peaks.Children, 2 * markup + static_cast<long>(limit >> 10) + 64 * MiB);
}

TEST_F(HostileHttpTest, ALimitBeyondTheMemoryStillLoadsABodyOfUnknownLength)
{
    // Room for the whole limit is reserved once a body of unknown length
    // passes 1 MiB; a limit no string can hold must not end the process.
    TLoadLimits limits;
    limits.MaxBytes = std::numeric_limits<std::size_t>::max();
    const TLoadedPage page = LoadPage(Url("/unsized/" + std::to_string(2L << 20)), limits);
    EXPECT_TRUE(page.Ok) << page.Error;
    EXPECT_EQ(page.Bytes.size(), std::size_t{2} << 20);
}

TEST_F(HostileHttpTest, ABodyOfUnknownLengthTakesLittleMoreThanItsSize)
{
    SKIP_WITHOUT_MEMORY_MEASURE();
    const struct {
        long Bytes;
        bool Refused;
    } cases[] = {
        {48L << 20, false},
        {96L << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        const std::string address = Url("/unsized/" + std::to_string(c.Bytes));
        const TPeaks peaks = PeaksOf([&address, &c] {
            TLoadLimits limits;
            limits.MaxBytes = 64u << 20;
            const TLoadedPage page = LoadPage(address, limits);
            if (page.Ok == c.Refused || (page.Ok && page.Bytes.size() != static_cast<std::size_t>(c.Bytes)))
                _exit(2);
        });
        ASSERT_GE(peaks.Self, 0) << "the load did not end as expected";
        EXPECT_LT(peaks.Self, std::min(c.Bytes / 1024, 64 * MiB) + 16 * MiB);
    }
}
