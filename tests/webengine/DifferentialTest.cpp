// Both engines on pages without scripts: the scans find the same entries in
// the body markup each writes, over the test pages and html_fuzz's corpus.
#include "WebEngineEnvironment.h"
#include "html/HtmlScans.h"
#include "platform/browser/Charset.h"
#include "platform/browser/TCppWebBrowser.h"
#include "webengine/TWebEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TEntries {
    std::vector<std::string> Links, Images, Values;
    bool LinkResult = false, ImageResult = false, ValueResult = false;

    bool operator==(const TEntries&) const = default;
};

TEntries ScansOf(const std::string& markup)
{
    TEntries entries;
    entries.LinkResult = ScanLinks(markup, [&](const std::string& e) { entries.Links.push_back(e); });
    entries.ImageResult = ScanImages(markup, [&](const std::string& e) { entries.Images.push_back(e); });
    entries.ValueResult =
        ScanVars(markup, "var ", "= ", ";", [&](const std::string& e) { entries.Values.push_back(e); });
    return entries;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What only a page with scripts has, or what the engines may read apart
// without either being wrong: noscript content is markup where scripts do
// not run (the static engine) and text where they do.
bool MayDiffer(const std::string& markup)
{
    static const std::regex handler(R"([\s/"'=]on[a-z]+\s*=)");
    const std::string lower = Lower(markup);
    return lower.find("script") != std::string::npos || lower.find("http-equiv") != std::string::npos ||
           lower.find('\0') != std::string::npos || std::regex_search(lower, handler);
}

// gumbo reads control characters (but for white space) and noncharacters
// as U+FFFD, as an earlier draft of the parsing rules had it; Chromium
// keeps them. The same replacement in the engine's markup makes the two
// comparable. A NUL is dropped in some places by one and replaced by the
// other, so pages with one are left out.
std::string ControlsReplaced(const std::string& text)
{
    static const std::string replacement = "\xEF\xBF\xBD";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        length = std::min(length, text.size() - i);
        char32_t code = c;
        if (length == 2)
            code = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
        else if (length == 3)
            code = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
        else if (length == 4)
            code = ((c & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
        const bool control = (code >= 0x01 && code <= 0x08) || code == 0x0B || (code >= 0x0E && code <= 0x1F) ||
                             (code >= 0x7F && code <= 0x9F);
        const bool noncharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
        if (control || noncharacter)
            out += replacement;
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(EngineDifferentialTest, PagesWithoutScriptsGiveTheSameEntries)
{
    // Pages written for the serialization and the scans, then the test pages
    // and html_fuzz's corpus.
    std::vector<std::string> pages = {
        "<p><a href=\"a.htm\">A</a> <A href=\"b.htm\">B</A></p><a class=k href=\"c.htm\">c</a>",
        "<IMG SRC=p.gif Alt='x' width=2><img alt=\"\" src=\"q.gif\"><p><img src=''>.</p>",
        "<p title='say \"hi\" & <go>'>a&amp;b&lt;c&gt; \"q\"&nbsp;</p><a href=\"x?a=1&amp;b=2&copy=3\">q</a>",
        "<ul><li>a<li>b</ul><table><tr><td>1<td><a href=t.htm>t</a></table><b><p>mis</b>nested</p>",
        "<a href=\"1\" HREF=\"2\">x</a><my-widget data-id=1><a href=w.htm>w</a></my-widget>",
        "<svg viewBox=\"0 0 1 1\"><foreignObject><a href=\"f.htm\">f</a></foreignObject><a href=s.htm>s</a></svg>",
        "<math><mi>x</mi></math><textarea><A href=\"no.htm\">&amp;</textarea><template><a href=t.htm>t</a></template>",
        "<INPUT value=\"7\"> <INPUT value=\"8\"> <BR><BR><p>var a = 1;\r\nvar b = 2;\r\n</p>",
        "<frameset><frame src=\"a.htm\"></frameset>", "<a href=\"x\">plain</a><!-- <A href=\"c.htm\"> -->",
        "<img src=\"&lt;&gt;&quot;\"><a href=\"&#x41;&#66;\">entities</a><p>\xC3\xA4\xE2\x82\xAC</p>",
    };
    for (const auto& entry : std::filesystem::directory_iterator(QUORVANE_HTML_TEST_DATA))
        if (entry.path().extension() == ".html")
            pages.push_back(FileText(entry.path()));
    // html_fuzz's layout: a settings byte, a Content-Type line if its low
    // bit is set, then the page.
    for (const auto& entry : std::filesystem::directory_iterator(QUORVANE_HTML_FUZZ_CORPUS)) {
        std::string input = FileText(entry.path());
        if (input.empty())
            continue;
        std::string contentType;
        std::string page = input.substr(1);
        if (input[0] & 1) {
            const std::size_t line = page.find('\n');
            contentType = page.substr(0, line);
            page = line == std::string::npos ? std::string() : page.substr(line + 1);
        }
        pages.push_back(DecodePageText(page, PageCharset(page, CharsetFromContentType(contentType))));
    }

    TCppWebBrowser web(nullptr);
    auto engine = std::make_unique<TWebEngine>();
    engine->SetQuietTime(0);
    web.SetEngine(std::move(engine));
    int compared = 0, sameMarkup = 0;
    std::vector<std::string> differing;
    for (const std::string& bytes : pages) {
        const std::string markup = ValidUtf8(bytes);
        if (MayDiffer(markup) || markup.size() > TWebEngine::MaxBytesGiven)
            continue;
        TCppWebBrowser plain(nullptr);
        plain.SetParseIsolated(false);
        plain.LoadFromString(markup, "text/html; charset=utf-8");
        web.LoadFromString(markup, "text/html; charset=utf-8", "about:blank");
        ASSERT_TRUE(web.WaitUntilLoaded()) << markup;
        ASSERT_NE(plain.Document(), nullptr);
        ASSERT_NE(web.Document(), nullptr) << web.ErrorText();
        const THTMLElement* plainBody = plain.Document()->Body();
        const THTMLElement* webBody = web.Document()->Body();
        const std::string plainMarkup = plainBody != nullptr ? plainBody->InnerHTML() : "";
        const std::string webMarkup = ControlsReplaced(webBody != nullptr ? webBody->InnerHTML() : "");
        ++compared;
        sameMarkup += plainMarkup == webMarkup;
        if (ScansOf(plainMarkup) != ScansOf(webMarkup))
            differing.push_back(testing::PrintToString(markup) + "\n  static: " + testing::PrintToString(plainMarkup) +
                                "\n  web:    " + testing::PrintToString(webMarkup));
    }
    RecordProperty("compared", compared);
    RecordProperty("same_markup", sameMarkup);
    EXPECT_GT(compared, 500);
    EXPECT_TRUE(differing.empty()) << differing.size() << " of " << compared << " pages gave other entries:\n"
                                   << testing::PrintToString(differing);
}
