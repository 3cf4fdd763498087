// quorvane html: reads and scans of a page from the command line.
#include "HttpServer.h"
#include "tests/shared/CliRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string DataPath(const std::string& name)
{
    const char* data = std::getenv("QUORVANE_TEST_DATA");
    return std::string(data != nullptr ? data : ".") + "/" + name;
}

TRun Html(std::vector<std::string> args)
{
    args.insert(args.begin(), "html");
    return RunQuorvane(args);
}

} // namespace

TEST(HtmlCommandTest, ReadsAndScansPrintTheirResults)
{
    const std::string page = DataPath("lower.html");
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"links", page}, "first.html\nhttps://example.org/second?a=1&amp;b=2\n"},
        {{"images", page}, "logo.png\nphoto.jpg\n"},
        {{"vars", "--start", "var ", "--value", "= ", "--end", ";", page}, "640\n480\n24\n"},
        {{"title", page}, "Quorvane test page\n"},
        {{"links", "--json", page}, R"({"entries":["first.html","https://example.org/second?a=1&amp;b=2"],"result":false})"
                                    "\n"},
        {{"images", "--json", "about:blank"}, R"({"entries":[],"result":false})" "\n"},
        {{"title", "--json", DataPath("latin1.html")}, "{\"text\":\"Caf\xC3\xA9 cr\xC3\xA8me\"}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0]);
        const TRun run = Html(c.Args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, c.Out);
        EXPECT_EQ(run.Err, "");
    }
}

TEST(HtmlCommandTest, TextAndMarkupDiffer)
{
    const TRun text = Html({"text", DataPath("lower.html")});
    const TRun html = Html({"html", "--json", DataPath("lower.html")});
    ASSERT_EQ(text.Status, 0);
    ASSERT_EQ(html.Status, 0);
    EXPECT_EQ(text.Out.find('<'), std::string::npos);
    EXPECT_NE(text.Out.find("Links and images\n"), std::string::npos);
    const std::string markup = nlohmann::json::parse(html.Out).at("text");
    EXPECT_NE(markup.find(R"(<A href="first.html">)"), std::string::npos);
}

TEST(HtmlCommandTest, AnUnloadableSourceIsAOneLineErrorWithStatusOne)
{
    const std::string missing = DataPath("missing.html");
    const TRun run = Html({"links", missing});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvane html: cannot load " + missing + ": No such file or directory\n");
}

TEST(HtmlCommandTest, HostileSourcesAreOneLineErrorsWithStatusOne)
{
    char directory[] = "/tmp/quorvane-cli-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string fifo = std::string(directory) + "/pipe.html";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string seven = std::string(directory) + "/seven.html";
    std::ofstream(seven) << "<meta charset=utf-7><p>+ADw-script+AD4-</p>";
    const struct {
        std::string Source;
        std::string Reason;
    } cases[] = {
        {fifo, "it is not a regular file"},
        {"file:///etc/hostname%00.html", "the path of a file address may not hold a NUL byte (%00)"},
        {seven, "the page declares the character set UTF-7, which pages may not use"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const TRun run = Html({"links", c.Source});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "quorvane html: cannot load " + c.Source + ": " + c.Reason + "\n");
    }
    unlink(seven.c_str());
    unlink(fifo.c_str());
    rmdir(directory);
}

TEST(HtmlCommandTest, UsageErrorsGiveStatus64)
{
    const std::string page = DataPath("lower.html");
    const std::vector<std::vector<std::string>> cases = {
        {"bogus", page},
        {"links"},
        {"vars", "--start", "var ", page},
        {"links", "--end", ";", page},
        {"title", page, "extra"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        const TRun run = Html(args);
        EXPECT_EQ(run.Status, 64);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("quorvane html"), std::string::npos) << run.Err;
    }
}

TEST(HtmlCommandTest, ReadsThePageFromStandardInput)
{
    TRun run = RunQuorvane({"html", "title", "-"}, "<html><head><title>From the input</title></head></html>");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "From the input\n");
    run = RunQuorvane({"html", "--json", "links", "-"}, "<a href=\"one.html\">1</a>");
    EXPECT_EQ(run.Out, "{\"entries\":[\"one.html\"],\"result\":false}\n");
    run = RunQuorvane({"html", "title", "-"}, "<meta charset=utf-7><title>x</title>");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "quorvane html: cannot load standard input: the page declares the character set UTF-7, "
                       "which pages may not use\n");
}

class HtmlCommandHttpTest : public THttpServerTest {};

TEST_F(HtmlCommandHttpTest, ReadsPagesOverHttp)
{
    const TRun links = Html({"links", Url("/redirect")});
    EXPECT_EQ(links.Status, 0) << links.Err;
    EXPECT_EQ(links.Out, "one.html\ntwo.html\n");
    const TRun missing = Html({"title", Url("/missing.html")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err,
              "quorvane html: cannot load " + Url("/missing.html") + ": the server answered with HTTP status 404\n");
}

TEST_F(HtmlCommandHttpTest, AbsoluteAddressesCanBeFollowed)
{
    const std::string host = Url("");
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        // Without the option the entries stay as the component gives them.
        {{"links", Url("/dir/rel.html")}, "b.htm?x=1&amp;y=2\n../up.htm\nmailto:someone@example.org\n"},
        {{"links", "--absolute", Url("/dir/rel.html")},
         host + "/dir/b.htm?x=1&y=2\n" + host + "/up.htm\nmailto:someone@example.org\n"},
        {{"images", "--absolute", "--json", Url("/dir/rel.html")},
         R"({"entries":[")" + host + R"(/dir/pics/p.png"],"result":true})" "\n"},
        {{"links", "--absolute", Url("/dir/based.html")}, host + "/other/x.htm\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[1]);
        const TRun run = Html(c.Args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, c.Out);
    }
    // A page from standard input has no address: only absolute entries resolve.
    const TRun run = RunQuorvane({"html", "links", "--absolute", "-"},
                                 "<a href=\"x.htm\">x</a><a href=\"HTTP://Example.org:80/a/../b\">y</a>");
    EXPECT_EQ(run.Out, "x.htm\nhttp://Example.org/b\n");
}

TEST_F(HtmlCommandHttpTest, AnHttpsAddressOnAPlainHttpPortSaysSo)
{
    const std::string address = "https" + Url("/page.html").substr(4);
    const TRun run = Html({"title", address});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "quorvane html: cannot load " + address +
                           ": the server did not answer in TLS (does it speak plain http on this port?)\n");
}

TEST_F(HtmlCommandHttpTest, MisleadingTransferFailuresAreNamed)
{
    const struct {
        std::string Path;
        std::string Reason;
    } cases[] = {
        {"/br-invalid", "the body cannot be decoded as its Content-Encoding (br) says"},
        {"/long-header", "the server's response headers exceed the limit of 102400 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const TRun run = Html({"title", Url(c.Path)});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "quorvane html: cannot load " + Url(c.Path) + ": " + c.Reason + "\n");
    }
}
