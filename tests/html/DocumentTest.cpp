// Parsing a page into its document: the body markup the scans read, the
// body text, the title, and the decoding of character sets.
#include "platform/browser/Charset.h"
#include "platform/browser/TCppWebBrowser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Loads the bytes, with an optional Content-Type, into a browser of its own. Body checks with
// EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value.
struct TPage {
    TCppWebBrowser Browser{nullptr};

    explicit TPage(const std::string& bytes, const std::string& contentType = "")
    {
        Browser.LoadFromString(bytes, contentType);
    }

    const THTMLElement& Body() const
    {
        const THTMLDocument* document = Browser.Document();
        EXPECT_NE(document, nullptr);
        EXPECT_NE(document->Body(), nullptr);
        return *document->Body();
    }
};

// Rule names the case, Body is the markup placed in the body, and Expected is the serialized form
// or the text.
struct TTextCase {
    const char* Rule;
    std::string Body;
    std::string Expected;
};

} // namespace

// InnerHTML is the form the component's scans match against: upper-case HTML element names,
// lower-case attribute names in double quotes, and escaped text. Script text stays raw while
// textarea text is escaped. For duplicate attributes the first is kept. SVG keeps the case of
// foreignObject, yet the attribute viewBox comes out in lower case.
TEST(DocumentTest, InnerHtmlIsTheFormTheScansAreWrittenFor)
{
    const TTextCase cases[] = {
        {"element names in upper case", R"(<a href="a.htm">a</a>)", R"(<A href="a.htm">a</A>)"},
        {"attribute names in lower case, source order, double quotes; void elements without end tag",
         "<IMG SRC=p.gif Alt='x' width=2>", R"(<IMG src="p.gif" alt="x" width="2">)"},
        {"attribute values and text escaped",
         "<p title='say \"hi\" & <go>'>a&amp;b&lt;c&gt; \"q\"&nbsp;</p>",
         R"(<P title="say &quot;hi&quot; &amp; &lt;go&gt;">a&amp;b&lt;c&gt; "q"&nbsp;</P>)"},
        {"script text stays as written", "<script>if (a<b && c) x=\"</p>\";</script>",
         "<SCRIPT>if (a<b && c) x=\"</p>\";</SCRIPT>"},
        {"comments kept, self-closing void tags normalised", "<!-- note --><br/><hr>", "<!-- note --><BR><HR>"},
        {"implied end tags are written", "<ul><li>a<li>b</ul>", "<UL><LI>a</LI><LI>b</LI></UL>"},
        {"implied table sections are written", "<table><tr><td>1</td></tr></table>",
         "<TABLE><TBODY><TR><TD>1</TD></TR></TBODY></TABLE>"},
        {"the first of duplicate attributes wins", R"(<a href="1" HREF="2">x</a>)", R"(<A href="1">x</A>)"},
        {"custom elements in upper case too", "<my-widget data-id=1>x</my-widget>",
         R"(<MY-WIDGET data-id="1">x</MY-WIDGET>)"},
        {"SVG element names keep their case", R"(<svg viewBox="0 0 1 1"><foreignObject></foreignObject></svg>)",
         R"(<svg viewbox="0 0 1 1"><foreignObject></foreignObject></svg>)"},
        {"text areas hold escaped text", "<textarea><b>&amp;</textarea>", "<TEXTAREA>&lt;b&gt;&amp;</TEXTAREA>"},
        {"multi-byte text passes unchanged", "<p>\xC3\xA4\xE2\x82\xAC</p>", "<P>\xC3\xA4\xE2\x82\xAC</P>"},
    };
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Rule);
        const TPage page("<html><head><title>t</title></head><body>" + c.Body + "</body></html>");
        EXPECT_EQ(page.Body().InnerHTML(), c.Expected);
    }
}

// Blocks need line breaks around them, a p two and a div one. Where two requirements meet, the
// larger is used: "<div>a</div><div>b</div>c<p>d</p>e" gives one break after a and b but two
// around d. Breaks at the very start or end are dropped, except that a leading <br> is kept.
TEST(DocumentTest, InnerTextHasTheLineBreaksOfTheLayoutFreeRules)
{
    const TTextCase cases[] = {
        {"two line breaks between paragraphs, none around the text", "<p>a</p><p>b</p>", "a\n\nb"},
        {"<br> is one line break", "a<br>b", "a\nb"},
        {"blocks break lines; the larger required count wins", "<div>a</div><div>b</div>c<p>d</p>e",
         "a\nb\nc\n\nd\n\ne"},
        {"white space collapses across elements and is trimmed at line ends", "  a   <b> b </b>  c  <div> d </div>",
         "a b c\nd"},
        {"tabs between cells, line breaks between rows", "<table><tr><td>a</td><td> b </td></tr><tr><th>c<td>d</table>",
         "a\tb\nc\td"},
        {"script, style, hidden elements and text areas are left out",
         "<script>x</script><style>y</style>a<span hidden>h</span><textarea>t</textarea>b", "ab"},
        {"pre keeps its white space", "<pre> a  b\n c</pre>", " a  b\n c"},
        {"list items each on a line", "<ul><li>x</li><li>y</li></ul>", "x\ny"},
        {"entities are decoded", "&amp; &lt;&#65;&gt;", "& <A>"},
        {"a <br> at the start is kept", "<br>a", "\na"},
    };
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Rule);
        const TPage page("<html><body>" + c.Body + "</body></html>");
        EXPECT_EQ(page.Body().InnerText(), c.Expected);
    }
}

// The first title wins. Runs of white space become one space and are trimmed at both ends,
// entities are decoded, and a page without a title gives "".
TEST(DocumentTest, TitleIsTheFirstTitleWithWhiteSpaceCollapsed)
{
    EXPECT_EQ(TPage("<title>  Hello\n\t World  </title><title>second</title>").Browser.Document()->Title(),
              "Hello World");
    EXPECT_EQ(TPage("<p>no title</p>").Browser.Document()->Title(), "");
    EXPECT_EQ(TPage("<title>Caf&eacute; &amp; \xE2\x82\xAC</title>").Browser.Document()->Title(),
              "Caf\xC3\xA9 & \xE2\x82\xAC");
}

TEST(DocumentTest, EveryMarkupGivesADocumentWithABody)
{
    // The parser repairs whatever it is given, as a browser does.
    const std::string markups[] = {"", "plain text", "<", "</body></html><p>after", std::string("\0\xFF<b", 4)};
    for (const std::string& markup : markups) {
        SCOPED_TRACE(markup);
        const TPage page(markup);
        EXPECT_NO_FATAL_FAILURE(page.Body().InnerHTML());
    }
    // A frame page's body is its frameset, as document.body gives it.
    const TPage frames("<html><frameset><frame src=\"a.htm\"></frameset></html>");
    EXPECT_EQ(frames.Body().TagName(), "FRAMESET");
    EXPECT_EQ(frames.Body().InnerHTML(), R"(<FRAME src="a.htm">)");
}

// A base element without href is passed over. One inside the body still counts, and a page without
// one gives "".
TEST(DocumentTest, TheBaseAddressIsTheFirstBaseElementWithOne)
{
    EXPECT_EQ(TPage("<base target=x><base href='/a/'><base href='/b/'><p>x").Browser.Document()->BaseHref(), "/a/");
    EXPECT_EQ(TPage("<p>x<base href=\"in/the/body.htm\">").Browser.Document()->BaseHref(), "in/the/body.htm");
    EXPECT_EQ(TPage("<p>no base").Browser.Document()->BaseHref(), "");
}

TEST(DocumentTest, ValidUtf8PassesUnchangedAndMatchesTheByteByByteRepair)
{
    // The check of whole text is a fast path; the repair byte by byte is its
    // oracle: text is valid exactly when the repair leaves it as it is.
    const std::string fixed[] = {
        "", "plain ascii text, longer than eight bytes", "\xC3\xA9", "\xE2\x82\xAC\xF0\x9F\x98\x80",
        "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE0\x9F\xBF", "abcdefg\xC3", "abcdefgh\xFF",
        "\xEF\xBB\xBF<p>", std::string("a\0b", 3),
    };
    // A fixed seed gives the same 200000 texts on every run, so a failure can be repeated.
    std::mt19937 random(23);
    // Bytes near the boundaries of the UTF-8 ranges, and plenty of ASCII.
    const unsigned char pool[] = {'a', '<', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBB, 0xBF, 0xC0, 0xC1,
                                  0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFE, 0xFF};
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    for (int i = 0; i < 200000; ++i) {
        // Lengths run from 0 to 23 bytes, and each byte is 'a' with a chance of one in three, else
        // a byte from the pool.
        std::string text(random() % 24, 'x');
        for (char& c : text)
            c = static_cast<char>(random() % 3 == 0 ? 'a' : pool[random() % sizeof pool]);
        texts.push_back(std::move(text));
    }
    for (const std::string& text : texts) {
        const std::string repaired = ReplaceInvalidUtf8(text);
        // ASSERT stops at the first mismatch and prints that text.
        ASSERT_EQ(IsValidUtf8(text), repaired == text) << testing::PrintToString(text);
        ASSERT_EQ(ValidUtf8(text), repaired) << testing::PrintToString(text);
        // bom starts at 0 and is used as the number of leading bytes to drop. DecodePageText with
        // "UTF-8" must equal the repair of the text after any byte-order mark.
        std::size_t bom = 0;
        CharsetFromBom(text, bom);
        ASSERT_EQ(DecodePageText(text, "UTF-8"), ReplaceInvalidUtf8(text.substr(bom))) << testing::PrintToString(text);
    }
}

// 20000 spans are opened and never closed. Each serializes as "<SPAN>" and "</SPAN>", 6 + 7 bytes,
// plus one byte for x, so the markup is 260001 bytes long. A walk that took one stack frame per
// level would have to go 20000 frames deep here.
TEST(DocumentTest, DeeplyNestedElementsDoNotExhaustTheStack)
{
    std::string markup;
    for (int i = 0; i < 20000; ++i)
        markup += "<span>";
    markup += "x";
    const TPage page(markup);
    const std::string html = page.Body().InnerHTML();
    EXPECT_EQ(html.size(), 20000u * (6 + 7) + 1);
    EXPECT_EQ(page.Body().InnerText(), "x");
}

// The order of precedence is byte-order mark, then the header, then a meta element within the
// first 1024 bytes, then UTF-8. Latin-1 labels are read as windows-1252, so byte 0x80 gives the
// euro sign. UTF-16 named in a meta element and unknown labels both mean UTF-8. Where the meta
// element comes too late, the byte after it is read as invalid UTF-8 and becomes U+FFFD.
TEST(DocumentTest, CharacterSetComesFromBomHeaderOrMetaElseUtf8)
{
    const std::string e = "\xC3\xA9"; // é
    const std::string euro = "\xE2\x82\xAC";
    const struct {
        const char* Rule;
        std::string Bytes;
        std::string ContentType;
        std::string Text;
    } cases[] = {
        {"the header's charset", "<p>\xE9</p>", "text/html; charset=ISO-8859-1", e},
        {"a quoted header charset", "<p>\xE9</p>", "text/html; Charset=\"latin1\"", e},
        {"Latin-1 is read as windows-1252", "<p>\x80</p>", "text/html; charset=iso-8859-1", euro},
        {"a meta charset", "<meta charset=\"windows-1252\"><p>\xE9\x80</p>", "", e + euro},
        {"a meta http-equiv Content-Type", "<meta http-equiv=Content-Type content=\"text/html; charset=koi8-r\"><p>\xC1</p>",
         "", "\xD0\xB0"},
        {"the header wins over a meta element", "<meta charset=koi8-r><p>\xE9</p>", "text/html; charset=latin1", e},
        {"a byte-order mark wins over the header", "\xEF\xBB\xBF<p>" + e + "</p>", "text/html; charset=latin1", e},
        {"UTF-16 with a byte-order mark", std::string("\xFF\xFE<\0p\0>\0\xE9\0", 10), "", e},
        {"UTF-16 named in a meta element means UTF-8", "<meta charset=utf-16><p>" + e + "</p>", "", e},
        {"an unknown charset falls back to UTF-8", "<p>" + e + "</p>", "text/html; charset=x-unknown-thing", e},
        {"a charset label cannot pass converter options", "<p>" + e + "</p>", "text/html; charset=latin1//IGNORE", e},
        {"a meta element after the first 1024 bytes is not read",
         "<p>" + std::string(1100, 'a') + "</p><meta charset=latin1><p>\xE9</p>", "",
         std::string(1100, 'a') + "\n\n\xEF\xBF\xBD"},
        {"invalid UTF-8 becomes U+FFFD", "<p>a\xFF\xC3(b</p>", "", "a\xEF\xBF\xBD\xEF\xBF\xBD(b"},
        {"bytes the legacy charset lacks become U+FFFD", "<p>\x81</p>", "text/html; charset=windows-1252",
         "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rule);
        const TPage page(c.Bytes, c.ContentType);
        EXPECT_EQ(page.Body().InnerText(), c.Text);
    }
}

// The 200000 nested divs must be refused under SetParseSeconds(1). The message names the page
// address and a limit of ParseSecondsFor(the markup's size) seconds, rather than the 1 second that
// was set.
TEST(ParseLimitTest, APageNestedTooDeeplyIsRefusedInsteadOfHanging)
{
    std::string markup = "<html><body>";
    for (int i = 0; i < 200000; ++i)
        markup += "<div>";
    TCppWebBrowser browser(nullptr);
    browser.SetParseSeconds(1);
    browser.LoadFromString(markup, "", "deep.html");
    EXPECT_EQ(browser.Document(), nullptr);
    // Computed by the browser itself, so the message check does not depend on how the limit grows
    // with size.
    const std::string limit = std::to_string(browser.ParseSecondsFor(markup.size()));
    EXPECT_NE(browser.ErrorText().find("deep.html: parsing the page takes more than the limit of " + limit + " seconds"),
              std::string::npos)
        << browser.ErrorText();
    // A thousand levels, far more than real pages have, are parsed.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<div>";
    // The same browser loads a new page after a refused parse.
    browser.LoadFromString(deep + "x");
    ASSERT_NE(browser.Document(), nullptr);
    EXPECT_EQ(browser.Document()->Body()->InnerText(), "x");
}
