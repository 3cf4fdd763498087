// Addresses from a page's markup made into addresses a user can follow.
#include "platform/browser/AddressResolution.h"
#include "platform/browser/TCppWebBrowser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Each case runs DecodeAttributeValue on one string and names its rule in any failure. The
// expected values show that only complete references are replaced. A legacy name followed by '='
// is left as written, which keeps a query such as "?a=1&copy=2" intact. A lone '&' also stays.
TEST(AddressTest, CharacterReferencesAreDecodedAsInAnAttribute)
{
    // Rule labels the case in the failure output, Value is the raw attribute text, and Decoded is
    // the UTF-8 result expected from it.
    const struct {
        const char* Rule;
        const char* Value;
        const char* Decoded;
    } cases[] = {
        {"no reference, no change", "b.htm?x=1", "b.htm?x=1"},
        {"the references the markup is written with", "a&amp;b&lt;c&gt;d&quot;e&nbsp;f",
         "a&b<c>d\"e\xC2\xA0" "f"},
        {"numeric references", "&#65;&#x42;", "AB"},
        {"a named reference the markup may hold", "&eacute;t&eacute;", "\xC3\xA9t\xC3\xA9"},
        {"a legacy name before = stays, as in attributes", "?a=1&copy=2", "?a=1&copy=2"},
        {"a lone ampersand stays", "a & b", "a & b"},
        {"a quote in the value", "say \"x\" &amp; go", "say \"x\" & go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rule);
        // EXPECT_EQ rather than ASSERT_EQ, so every case is still checked after one fails.
        EXPECT_EQ(DecodeAttributeValue(c.Value), c.Decoded);
    }
}

// ResolveAddress gives std::nullopt when no address can be followed. That covers schemes such as
// mailto: and javascript:, a host that cannot be parsed, and a relative reference whose base is
// not an absolute address, such as "standard input". Each case carries its own base, so one case
// can show that an empty reference drops the base's fragment "#old".
TEST(AddressTest, ReferencesResolveByTheUrlRules)
{
    const std::string page = "http://host/dir/rel.html";
    const struct {
        const char* Rule;
        std::string Reference;
        std::string Base;
        std::optional<std::string> Address;
    } cases[] = {
        {"a file beside the page", "b.htm?x=1&y=2", page, "http://host/dir/b.htm?x=1&y=2"},
        {"a folder up", "../up.htm", page, "http://host/up.htm"},
        {"no higher than the root", "../../../x", page, "http://host/x"},
        {"from the root", "/abs/x.htm", page, "http://host/abs/x.htm"},
        {"another host, same scheme", "//other.example/x", page, "http://other.example/x"},
        {"a query alone keeps the path", "?q=1", page, "http://host/dir/rel.html?q=1"},
        {"a fragment alone keeps the path", "#top", page, "http://host/dir/rel.html#top"},
        {"an empty reference is the page", "", "http://host/dir/rel.html#old", "http://host/dir/rel.html"},
        {"absolute addresses stay, dot segments go", "https://example.org/a/./b/../c", page,
         "https://example.org/a/c"},
        {"the default port goes", "http://example.org:80/x", page, "http://example.org/x"},
        {"white space around goes, line breaks inside go, blanks are encoded", " \n a\nb c.htm\t", page,
         "http://host/dir/ab%20c.htm"},
        {"a file page's neighbour", "x.htm", "file:///tmp/dir/p.html", "file:///tmp/dir/x.htm"},
        {"queries of file addresses stay", "x.htm?q=1#f", "file:///tmp/dir/p.html", "file:///tmp/dir/x.htm?q=1#f"},
        {"a fragment alone keeps a file page's query", "#f", "file:///tmp/p.html?z=1", "file:///tmp/p.html?z=1#f"},
        {"schemes without an address of their own", "mailto:someone@example.org", page, std::nullopt},
        {"script addresses", "javascript:void(0)", page, std::nullopt},
        {"a relative reference without a usable base", "x.htm", "standard input", std::nullopt},
        {"an absolute reference needs no base", "http://example.org/x", "standard input", "http://example.org/x"},
        {"a host that cannot be", "http://a b/", page, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rule);
        EXPECT_EQ(ResolveAddress(c.Reference, c.Base), c.Address);
    }
}

TEST(AddressTest, TheBaseUrlIsTheFirstBaseHrefResolvedAgainstThePage)
{
    const struct {
        const char* Rule;
        const char* Markup;
        const char* Base;
    } cases[] = {
        {"no base element", "<p>x", "http://host/dir/rel.html"},
        {"a relative base", "<base href=\"../other/\"><p>x", "http://host/other/"},
        {"an absolute base, character references decoded first", "<base href=\"http://cdn.example/a/?v=1&amp;w=2\">",
         "http://cdn.example/a/?v=1&w=2"},
        {"a base that cannot be resolved is passed over", "<base href=\"http://a b/\">", "http://host/dir/rel.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rule);
        // A fresh browser for each case, so a base from one case cannot carry into the next.
        TCppWebBrowser browser(nullptr);
        browser.LoadFromString(c.Markup, "", "http://host/dir/rel.html");
        EXPECT_EQ(browser.BaseURL(), c.Base);
    }
    // A browser that has loaded nothing reports an empty base, not the page address used above.
    EXPECT_EQ(TCppWebBrowser(nullptr).BaseURL(), "");
}
