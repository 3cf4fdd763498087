// The HTML document component over a real browser control.
#include "html/TQHTML.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "tests/shared/ExpectMessage.h"
#include "platform/Shell.h"
#include "platform/TListBox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string DataPath(const std::string& name)
{
    const char* data = std::getenv("QUORVANE_TEST_DATA");
    return std::string(data != nullptr ? data : ".") + "/" + name;
}

using TLines = std::vector<std::string>;

// TearDown clears both hooks a test may install, so a hook that captures a finished test's locals
// is never called again.
class ComponentTest : public testing::Test {
protected:
    void TearDown() override
    {
        Application().SetProcessMessagesHook({});
        SetShellOpenHook({});
    }

    // Wraps a fragment in html and body, so the body's markup is just the fragment in serialized
    // form.
    void Show(const std::string& body) { Browser.LoadFromString("<html><body>" + body + "</body></html>"); }

    // Html holds only a pointer to Browser, set per test through Html.Browser. Html is declared
    // after Browser, so it is destroyed first.
    TCppWebBrowser Browser{nullptr};
    TQHTML Html{nullptr};
};

} // namespace

// Every read and scan is tried in three states, each with its own message: no browser assigned, a
// browser with nothing loaded, and a browser whose last navigation failed, where the browser's
// error text is passed on. None of the failing calls adds an entry to either target.
TEST_F(ComponentTest, ReadsAndScansRaiseAClearErrorWithoutAPage)
{
    TStringList list;
    TListBox listBox(nullptr);
    const std::vector<std::function<void()>> operations = {
        [&] { Html.GetTitel(); },
        [&] { Html.GetBodyText(); },
        [&] { Html.GetBodyHtml(); },
        [&] { Html.GetAllLinks(list); },
        [&] { Html.GetAllImages(listBox); },
        [&] { Html.GetAllVar(list, "var ", "= ", ";"); },
        [&] { Html.GetAllVar(listBox, "var ", "= ", ";"); },
    };
    for (const auto& operation : operations) {
        Html.Browser = nullptr;
        ExpectMessage(operation, "No browser control is assigned");
        TCppWebBrowser browser(nullptr);
        // This browser lives for one turn of the loop. Html.Browser is set to nullptr at the top
        // of the next turn and after the loop, before the component is used again.
        Html.Browser = &browser; // nothing loaded yet
        ExpectMessage(operation, "The browser shows no page");
        browser.Navigate(DataPath("missing.html"));
        ExpectMessage(operation, "No such file or directory");
    }
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(listBox.Items().Count(), 0);
    Html.Browser = nullptr;
    ExpectMessage([&] { Html.BrowseTo("about:blank"); }, "No browser control is assigned");
}

// about:blank gives an empty body. Reads return empty strings, and each scan returns false and
// adds nothing.
TEST_F(ComponentTest, AnEmptyBodyYieldsNothingAndFalse)
{
    Html.Browser = &Browser;
    Browser.Navigate("about:blank");
    TStringList list;
    EXPECT_EQ(Html.GetTitel(), "");
    EXPECT_EQ(Html.GetBodyText(), "");
    EXPECT_FALSE(Html.GetAllLinks(list));
    EXPECT_FALSE(Html.GetAllImages(list));
    EXPECT_FALSE(Html.GetAllVar(list, "var ", "= ", ";"));
    EXPECT_EQ(list.Count(), 0);
}

// lower.html is written in lower case. The scans search the serialized body markup, where element
// names are upper case, so "<INPUT " matches its input tags. GetAllLinks returns false although it
// finds two links, while GetAllImages and GetAllVar return true.
TEST_F(ComponentTest, APageWrittenInLowerCaseIsScannedThroughItsSerializedMarkup)
{
    Html.Browser = &Browser;
    Html.BrowseTo(DataPath("lower.html"));
    EXPECT_EQ(Html.GetTitel(), "Quorvane test page");

    TStringList links;
    EXPECT_FALSE(Html.GetAllLinks(links));
    // Entries are copied from the markup as it stands, entities included.
    EXPECT_EQ(links.Lines(), (TLines{"first.html", "https://example.org/second?a=1&amp;b=2"}));

    TListBox images(nullptr);
    EXPECT_TRUE(Html.GetAllImages(images));
    EXPECT_EQ(images.Items().Lines(), (TLines{"logo.png", "photo.jpg"}));

    TStringList values;
    // Each value is the text between the second and the third marker, found after an occurrence of
    // the first.
    EXPECT_TRUE(Html.GetAllVar(values, "var ", "= ", ";"));
    EXPECT_EQ(values.Lines(), (TLines{"640", "480", "24"}));

    TListBox inputs(nullptr);
    EXPECT_TRUE(Html.GetAllVar(inputs, "<INPUT ", "value=\"", "\""));
    EXPECT_EQ(inputs.Items().Lines(), (TLines{"7", "8"}));
}

// Scans append to their target. The list keeps "kept" and receives both links once per scan, four
// in all. A TListBox receives the same entries as a TStringList.
TEST_F(ComponentTest, TargetsAreAppendedToAndBothKindsGetTheSameEntries)
{
    Html.Browser = &Browser;
    Show(R"(<P><A href="a.htm">A</A> <A href="a.htm">again</A></P>)");
    TStringList list({"kept"});
    TListBox listBox(nullptr);
    Html.GetAllLinks(list);
    Html.GetAllLinks(list);
    Html.GetAllLinks(listBox);
    EXPECT_EQ(list.Lines(), (TLines{"kept", "a.htm", "a.htm", "a.htm", "a.htm"}));
    EXPECT_EQ(listBox.Items().Lines(), (TLines{"a.htm", "a.htm"}));
}

// Body text drops the tags and separates paragraphs with two line breaks. Body HTML is the
// serialized form, with upper-case element names.
TEST_F(ComponentTest, BodyTextHasNoTagsWhileBodyHtmlIsTheMarkup)
{
    Html.Browser = &Browser;
    Show("<p>One <b>two</b></p><p>three</p>");
    EXPECT_EQ(Html.GetBodyText(), "One two\n\nthree");
    EXPECT_EQ(Html.GetBodyHtml(), "<P>One <B>two</B></P><P>three</P>");
}

// The hook counts calls to process messages, one per scan step. At the fifth step it scans again
// and then navigates away. The inner scan adds a.htm and b.htm first, and the outer scan adds its
// own two links afterwards. The expected count is derived from markup.size(), so it follows the
// markup if that changes.
TEST_F(ComponentTest, EveryScanStepProcessesMessagesAndMayReenter)
{
    Html.Browser = &Browser;
    const std::string markup = R"(<P><A href="a.htm">A</A> <A href="b.htm">B</A></P>)";
    Show(markup);
    TStringList list;
    int steps = 0;
    bool reentered = false;
    Application().SetProcessMessagesHook([&] {
        ++steps;
        if (steps == 5 && !reentered) {
            reentered = true;
            // A handler that scans and then navigates: the inner scan runs to
            // its end, and the outer one keeps scanning its own copy.
            Html.GetAllLinks(list);
            Browser.Navigate("about:blank");
        }
    });
    EXPECT_FALSE(Html.GetAllLinks(list));
    EXPECT_EQ(list.Lines(), (TLines{"a.htm", "b.htm", "a.htm", "b.htm"}));
    // Two scans of 51 positions, each skipping 9 twice.
    EXPECT_EQ(steps, 2 * (static_cast<int>(markup.size()) - 18));
}

// GetActiveImage returns "" for any coordinates, with or without a browser or a page.
TEST_F(ComponentTest, ActiveImageIsAlwaysEmpty)
{
    EXPECT_EQ(Html.GetActiveImage(0, 0), "");
    Html.Browser = &Browser;
    Show(R"(<IMG src="a.gif">)");
    EXPECT_EQ(Html.GetActiveImage(-1, 100000), "");
}

// No browser is assigned. The address, including the ';' and the shell command after it, must
// reach the shell hook as one unchanged string.
TEST_F(ComponentTest, CallExternUrlHandsTheAddressToTheShellWithoutABrowser)
{
    std::vector<std::string> opened;
    SetShellOpenHook([&opened](const std::string& address) { opened.push_back(address); });
    const std::string address = "https://example.org/?a=1;touch /tmp/x";
    Html.CallExternUrl(address);
    EXPECT_EQ(opened, TLines{address});
}

// BrowseTo("") leaves the browser failed with "no address given", and the next read raises that
// text.
TEST_F(ComponentTest, BrowseToNavigatesAndAFailureShowsInTheReads)
{
    Html.Browser = &Browser;
    Html.BrowseTo(DataPath("latin1.html"));
    EXPECT_EQ(Html.GetTitel(), "Caf\xC3\xA9 cr\xC3\xA8me");
    Html.BrowseTo("");
    EXPECT_TRUE(Browser.Failed());
    ExpectMessage([&] { Html.GetTitel(); }, "no address given");
}

// The TQHTML is owned by owner and deleted with it at the end of the block. The browser it pointed
// to still shows its page afterwards, so the component neither owned nor cleared it.
TEST_F(ComponentTest, TheComponentOnlyRefersToItsBrowser)
{
    {
        TComponent owner(nullptr);
        auto* html = new TQHTML(&owner);
        html->Browser = &Browser;
        Browser.Navigate(DataPath("lower.html"));
    }
    ASSERT_NE(Browser.Document(), nullptr);
    EXPECT_EQ(Browser.Document()->Title(), "Quorvane test page");
}

// Register puts TQHTML on the palette page "Quorvane". A component created from the registered
// class has exactly as many properties as a bare TComponent.
TEST(ComponentRegistrationTest, RegisteredOnTheQuorvanePageWithNoOwnProperties)
{
    Qhtml::Register();
    const std::vector<std::string> classes = PaletteClasses("Quorvane");
    EXPECT_NE(std::find(classes.begin(), classes.end(), "TQHTML"), classes.end());
    const TComponentClass* registered = FindComponentClass("TQHTML");
    ASSERT_NE(registered, nullptr);
    const std::unique_ptr<TComponent> component = registered->Create();
    EXPECT_STREQ(component->ClassName(), "TQHTML");
    EXPECT_EQ(component->Properties().size(), TComponent(nullptr).Properties().size());
}

TEST_F(ComponentTest, ALargePageIsLoadedUnderTheDefaultLimitAndScannedInOnePass)
{
    // A page of some megabyte: large enough that work per entry growing with
    // the page would show as a hang, small enough to stay quick. The page of
    // 50 MB is measured by bench/HtmlBench.cpp.
    const int lines = 20000;
    std::string content = "<html><head><title>large</title></head><body>\n";
    for (int i = 0; i < lines; ++i)
        content += "<p><a href=\"p" + std::to_string(i) + ".htm\">link</a> <img src=\"i.png\"> text</p>\n";
    content += "</body></html>\n";

    char name[] = "/tmp/quorvane-large-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    const bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(fd);
    // Removes the scratch file on every way out of the test, including a failed ASSERT after this
    // line.
    struct TUnlink {
        const char* Path;
        ~TUnlink() { unlink(Path); }
    } const removeAfterwards{name};
    ASSERT_TRUE(written);

    // The limit counts bytes exactly; the default admits far larger pages.
    EXPECT_EQ(Browser.MaxDocumentSize(), 268435456u);
    // One byte under the page's size makes the load fail, which shows the limit counts exactly.
    Browser.SetMaxDocumentSize(content.size() - 1);
    Browser.Navigate(name);
    EXPECT_TRUE(Browser.Failed());
    EXPECT_NE(Browser.ErrorText().find("larger than the limit"), std::string::npos) << Browser.ErrorText();
    Browser.SetMaxDocumentSize(TCppWebBrowser::DefaultMaxDocumentSize);
    Browser.Navigate(name);
    ASSERT_FALSE(Browser.Failed()) << Browser.ErrorText();

    Html.Browser = &Browser;
    // markupSize bounds the step count. A scan that went back over the markup for each entry would
    // take more steps than there are characters.
    const std::size_t markupSize = Html.GetBodyHtml().size();
    std::size_t steps = 0;
    Application().SetProcessMessagesHook([&steps] { ++steps; });
    TStringList links, images;
    EXPECT_FALSE(Html.GetAllLinks(links));
    // One pass: never more scan steps than characters of markup.
    EXPECT_GT(steps, 0u);
    EXPECT_LE(steps, markupSize);
    steps = 0;
    EXPECT_TRUE(Html.GetAllImages(images));
    EXPECT_LE(steps, markupSize);

    ASSERT_EQ(links.Count(), lines);
    EXPECT_EQ(links.Strings(0), "p0.htm");
    EXPECT_EQ(links.Strings(lines - 1), "p19999.htm");
    EXPECT_EQ(images.Count(), lines);
    EXPECT_EQ(Html.GetTitel(), "large");
    // Each line gives "link text", and paragraphs are joined by two line breaks with none after
    // the last. So the length is 20000 × 11 minus 2.
    EXPECT_EQ(Html.GetBodyText().size(), lines * std::string("link text\n\n").size() - 2);
}

TEST_F(ComponentTest, AFiftyMegabytePageOfLinksGivesAllItsLinks)
{
    // The page's limits grow with it, so honest markup loads at any size.
    // Under the sanitizers, which make the parser several times slower, a
    // fifth of it.
#if defined(__SANITIZE_ADDRESS__)
    const int links = 200000;
#else
    const int links = 1000000;
#endif
    std::string content = "<html><head><title>links</title></head><body>\n";
    // Each line is 52 bytes: 16 before the number, seven digits, and 29 after. Numbering from
    // 1000000 keeps every number at seven digits, and the extra 100 covers the head and tail.
    content.reserve(static_cast<std::size_t>(links) * 52 + 100);
    for (int i = 0; i < links; ++i) {
        content += "<p><a href=\"page";
        content += std::to_string(1000000 + i);
        content += ".htm\">link</a> some text</p>\n";
    }
    content += "</body></html>\n";
    EXPECT_GE(content.size(), static_cast<std::size_t>(links) * 50);
    Browser.LoadFromString(content, "", "links.html");
    // Releases the test's own copy of the page before the scan.
    content = std::string();
    ASSERT_FALSE(Browser.Failed()) << Browser.ErrorText();
    Html.Browser = &Browser;
    TStringList entries;
    EXPECT_FALSE(Html.GetAllLinks(entries));
    ASSERT_EQ(entries.Count(), links);
    EXPECT_EQ(entries.Strings(0), "page1000000.htm");
    EXPECT_EQ(entries.Strings(links - 1), "page" + std::to_string(1000000 + links - 1) + ".htm");
}

