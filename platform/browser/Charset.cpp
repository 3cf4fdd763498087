/*
 * Works out which character set a fetched page uses and turns its bytes into UTF-8 text.
 * PageCharset takes the set in this order: a byte-order mark, then the header label, then a meta
 * declaration in the first 1024 bytes, and otherwise UTF-8. CanonicalCharset turns each label into
 * a name iconv accepts. DecodePageText then either converts the bytes through iconv with Convert
 * or keeps UTF-8 as it is, with invalid sequences replaced by ReplaceInvalidUtf8.
 */
#include "platform/browser/Charset.h"

#include "platform/Conversions.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Appended in place of each invalid or cut-off input sequence by Convert and ReplaceInvalidUtf8.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string Lower(std::string_view text) { return AnsiLowerCase(std::string(text)); }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads the value after "charset" in a Content-Type text: optional blanks,
// "=", optional blanks, then a quoted value or one up to ";" or a blank.
std::string CharsetAfterKeyword(std::string_view text)
{
    // Only the search uses the lowered copy; the value is cut from text, so its own letter case is
    // kept.
    const std::string lower = Lower(text);
    std::size_t from = 0;
    while (true) {
        const std::size_t at = lower.find("charset", from);
        if (at == std::string::npos)
            return {};
        std::size_t i = at + 7;
        while (i < text.size() && IsAsciiSpace(text[i]))
            ++i;
        // A "charset" not followed by "=" is passed over and the search goes on: in "xcharsetz;
        // charset=koi8-r" the second one is read.
        if (i >= text.size() || text[i] != '=') {
            from = at + 7;
            continue;
        }
        ++i;
        while (i < text.size() && IsAsciiSpace(text[i]))
            ++i;
        if (i >= text.size())
            return {};
        if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            const std::size_t end = text.find(quote, i + 1);
            // An unclosed quote gives no value rather than the rest of the text.
            if (end == std::string_view::npos)
                return {};
            return std::string(text.substr(i + 1, end - i - 1));
        }
        std::size_t end = i;
        // An unquoted value ends at ";" or a blank: "utf-8; x" gives "utf-8".
        while (end < text.size() && text[end] != ';' && !IsAsciiSpace(text[end]))
            ++end;
        return std::string(text.substr(i, end - i));
    }
}

// One attribute of a tag in the meta prescan; false at the end of the tag.
bool NextAttribute(std::string_view bytes, std::size_t& i, std::string& name, std::string& value)
{
    name.clear();
    value.clear();
    // Slashes are skipped like blanks, so "<meta/charset=x>" and a closing "/>" parse.
    while (i < bytes.size() && (IsAsciiSpace(bytes[i]) || bytes[i] == '/'))
        ++i;
    // At ">" the index is left on it, and the caller steps past it.
    if (i >= bytes.size() || bytes[i] == '>')
        return false;
    while (i < bytes.size() && bytes[i] != '=' && bytes[i] != '>' && bytes[i] != '/' && !IsAsciiSpace(bytes[i]))
        name += LowerAscii(bytes[i++]);
    while (i < bytes.size() && IsAsciiSpace(bytes[i]))
        ++i;
    // An attribute without "=" has an empty value.
    if (i >= bytes.size() || bytes[i] != '=')
        return true;
    ++i;
    while (i < bytes.size() && IsAsciiSpace(bytes[i]))
        ++i;
    if (i < bytes.size() && (bytes[i] == '"' || bytes[i] == '\'')) {
        const char quote = bytes[i++];
        while (i < bytes.size() && bytes[i] != quote)
            value += bytes[i++];
        // Steps past the closing quote; an unclosed quote has already taken every byte to the end.
        if (i < bytes.size())
            ++i;
        return true;
    }
    while (i < bytes.size() && bytes[i] != '>' && !IsAsciiSpace(bytes[i]))
        value += bytes[i++];
    return true;
}

// The charset a meta declaration names, in the form the prescan uses: a
// UTF-16 label in a meta element can only be wrong, since the element was
// read as ASCII, so it means UTF-8.
std::string MetaCharset(std::string_view label)
{
    std::string charset = CanonicalCharset(label);
    if (charset == "UTF-16LE" || charset == "UTF-16BE")
        charset = "UTF-8";
    return charset;
}

// Converts with iconv; an invalid or truncated sequence becomes U+FFFD and
// conversion goes on after it, so nothing stops a page from being shown.
std::string Convert(std::string_view bytes, const std::string& charset)
{
    // A set iconv cannot open is read as UTF-8, with bad sequences replaced.
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return ValidUtf8(bytes);
    // After an error, UTF-16 input is skipped two bytes at a time, which keeps later units
    // aligned.
    const std::size_t unit = charset.rfind("UTF-16", 0) == 0 ? 2 : 1;
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 2);
    // Output goes through this buffer and is appended after each iconv call, so a long page takes
    // several passes.
    char buffer[65536];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        result.append(buffer, static_cast<std::size_t>(out - buffer));
        if (rc != static_cast<std::size_t>(-1))
            continue;
        // E2BIG only means the buffer filled; the next pass starts with it empty.
        if (errno == E2BIG)
            continue;
        result += Replacement;
        // EINVAL means the input ends inside a sequence: one replacement goes in and conversion
        // stops. Any other error skips one unit and goes on.
        if (errno == EINVAL)
            break;
        const std::size_t skip = std::min(unit, inLeft);
        in += skip;
        inLeft -= skip;
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    // A call with no input flushes whatever the converter still holds, before it is closed.
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    result.append(buffer, static_cast<std::size_t>(out - buffer));
    iconv_close(cd);
    return result;
}

} // namespace

std::string CharsetFromBom(std::string_view bytes, std::size_t& bomLength)
{
    // bomLength stays 0 unless a mark is found; callers skip that many bytes.
    bomLength = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bomLength = 3;
        return "UTF-8";
    }
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        bomLength = 2;
        return "UTF-16LE";
    }
    if (bytes.substr(0, 2) == "\xFE\xFF") {
        bomLength = 2;
        return "UTF-16BE";
    }
    return {};
}

std::string CharsetFromContentType(std::string_view contentType)
{
    // Only the parameters after the first ";" are searched, and the label comes back as written,
    // not in canonical form.
    const std::size_t semicolon = contentType.find(';');
    if (semicolon == std::string_view::npos)
        return {};
    return CharsetAfterKeyword(contentType.substr(semicolon + 1));
}

std::string CharsetFromMeta(std::string_view bytes)
{
    // A declaration after the first 1024 bytes is not seen.
    bytes = bytes.substr(0, 1024);
    std::size_t i = 0;
    std::string name, value;
    while (i < bytes.size()) {
        if (bytes[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = bytes.substr(i);
        if (rest.substr(0, 4) == "<!--") {
            // The search for "-->" starts two bytes in, so "<!-->" closes itself. An unclosed
            // comment ends the scan with no charset.
            const std::size_t end = bytes.find("-->", i + 2);
            if (end == std::string_view::npos)
                return {};
            i = end + 3;
        } else if (StartsWithTextAscii(rest, "<meta") && rest.size() > 5 && (IsAsciiSpace(rest[5]) || rest[5] == '/')) {
            i += 5;
            std::string charset, content;
            bool httpEquivContentType = false;
            while (NextAttribute(bytes, i, name, value)) {
                // The first charset and content attributes count; the last http-equiv decides
                // whether content is read.
                if (name == "charset" && charset.empty())
                    charset = value;
                else if (name == "content" && content.empty())
                    content = value;
                else if (name == "http-equiv")
                    httpEquivContentType = Lower(Trim(value)) == "content-type";
            }
            // A charset attribute wins over content, which is read only under http-equiv
            // content-type.
            if (charset.empty() && httpEquivContentType)
                charset = CharsetAfterKeyword(content);
            // A label no converter knows lets the scan go on to the next meta.
            if (!charset.empty()) {
                std::string known = MetaCharset(charset);
                if (!known.empty())
                    return known;
            }
        } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?' || rest[1] == '/' ||
                                       (LowerAscii(rest[1]) >= 'a' && LowerAscii(rest[1]) <= 'z'))) {
            // Any other tag: skip its attributes, whose quoted values may hold ">".
            i += 2;
            // "<!" and "<?" run to the next ">", even when it stands inside quotes.
            if (rest[1] == '!' || rest[1] == '?') {
                const std::size_t end = bytes.find('>', i);
                i = end == std::string_view::npos ? bytes.size() : end + 1;
            } else {
                // Skips the tag name, then its attributes, and then steps past the closing ">".
                while (i < bytes.size() && !IsAsciiSpace(bytes[i]) && bytes[i] != '>')
                    ++i;
                while (NextAttribute(bytes, i, name, value)) {
                }
                ++i;
            }
        } else {
            // A "<" that starts no tag, as in "a < b", is passed over by one byte.
            ++i;
        }
    }
    return {};
}

std::string CanonicalCharset(std::string_view label)
{
    // Labels are trimmed and lowered; an empty label or one over 40 characters is unknown.
    const std::string name = Lower(Trim(label));
    if (name.empty() || name.size() > 40)
        return {};
    // Only plain names reach the converter: "/" would pass it options.
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':'))
            return {};
    // Labels mapped to the names used for decoding: Latin-1 and ASCII labels become WINDOWS-1252,
    // and a bare utf-16 becomes UTF-16LE.
    static const std::pair<std::string_view, std::string_view> aliases[] = {
        {"utf-8", "UTF-8"}, {"utf8", "UTF-8"}, {"unicode-1-1-utf-8", "UTF-8"},
        {"utf-16", "UTF-16LE"}, {"utf-16le", "UTF-16LE"}, {"utf-16be", "UTF-16BE"},
        {"unicode", "UTF-16LE"}, {"ucs-2", "UTF-16LE"},
        {"iso-8859-1", "WINDOWS-1252"}, {"iso8859-1", "WINDOWS-1252"}, {"iso_8859-1", "WINDOWS-1252"},
        {"latin1", "WINDOWS-1252"}, {"l1", "WINDOWS-1252"}, {"us-ascii", "WINDOWS-1252"},
        {"ascii", "WINDOWS-1252"}, {"windows-1252", "WINDOWS-1252"}, {"cp1252", "WINDOWS-1252"},
        {"x-cp1252", "WINDOWS-1252"}, {"cp819", "WINDOWS-1252"}, {"ibm819", "WINDOWS-1252"},
        {"iso-ir-100", "WINDOWS-1252"}, {"csisolatin1", "WINDOWS-1252"}, {"iso-8859-9", "WINDOWS-1254"},
        {"latin5", "WINDOWS-1254"}, {"gb2312", "GBK"}, {"x-gbk", "GBK"}, {"tis-620", "WINDOWS-874"},
        {"x-sjis", "SHIFT_JIS"}, {"ks_c_5601-1987", "EUC-KR"},
    };
    for (const auto& [alias, canonical] : aliases)
        if (name == alias)
            return std::string(canonical);
    std::string upper = name;
    // Any other label is looked up in upper case, so "koi8-r" becomes "KOI8-R".
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
    // UTF-7 hides markup from filters ("+ADw-script+AD4-"); pages may not
    // use it, so all its names come back as one name the caller can refuse.
    if (upper.find("UTF-7") != std::string::npos || upper.find("UTF7") != std::string::npos)
        return "UTF-7";
    // The converter is opened only to test that iconv knows the name; an unknown name gives no
    // charset.
    iconv_t cd = iconv_open("UTF-8", upper.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    iconv_close(cd);
    return upper;
}

namespace {

// The length of the UTF-8 sequence a lead byte starts (0 when it starts
// none) and the range its second byte must lie in; later bytes lie in
// 0x80..0xBF. The ranges leave out overlong forms, surrogates and code
// points above U+10FFFF.
std::size_t SequenceLength(unsigned char lead, unsigned char& low, unsigned char& high)
{
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
        return 4;
    }
    // Continuation bytes, 0xC0, 0xC1, and 0xF5 and above start no sequence.
    return 0;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Markup is mostly ASCII: eight bytes at a time while no high bit is set.
        std::uint64_t word = 0;
        while (i + sizeof word <= n) {
            // memcpy reads the eight bytes whatever their alignment.
            std::memcpy(&word, s + i, sizeof word);
            // A set high bit in any of the eight sends the scan on byte by byte from the start of
            // that word.
            if ((word & 0x8080808080808080u) != 0)
                break;
            i += sizeof word;
        }
        if (i >= n)
            break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        unsigned char low = 0, high = 0;
        const std::size_t length = SequenceLength(s[i], low, high);
        // The length check comes first, so a sequence cut off at the end is rejected before s[i +
        // 1] is read.
        if (length == 0 || length > n - i || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return false;
        i += length;
    }
    return true;
}

std::string ReplaceInvalidUtf8(std::string_view bytes)
{
    std::string result;
    result.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            result += static_cast<char>(c);
            ++i;
            continue;
        }
        unsigned char low = 0, high = 0;
        const std::size_t length = SequenceLength(c, low, high);
        // A byte that starts no sequence is replaced on its own.
        if (length == 0) {
            result += Replacement;
            ++i;
            continue;
        }
        // A sequence broken off after some valid bytes counts as one error.
        std::size_t valid = 1;
        while (valid < length && i + valid < n) {
            const unsigned char b = s[i + valid];
            const unsigned char lo = valid == 1 ? low : 0x80;
            const unsigned char hi = valid == 1 ? high : 0xBF;
            if (b < lo || b > hi)
                break;
            ++valid;
        }
        if (valid == length)
            result.append(bytes.substr(i, length));
        else
            result += Replacement;
        // Only accepted bytes are consumed, so the byte that broke the sequence is read again as a
        // new start.
        i += valid;
    }
    return result;
}

std::string ValidUtf8(std::string_view bytes)
{
    // The check comes first, so valid input is copied once instead of rebuilt byte by byte.
    return IsValidUtf8(bytes) ? std::string(bytes) : ReplaceInvalidUtf8(bytes);
}

std::string PageCharset(std::string_view bytes, std::string_view headerCharset)
{
    std::size_t bomLength = 0;
    std::string charset = CharsetFromBom(bytes, bomLength);
    bytes.remove_prefix(bomLength);
    if (charset.empty())
        charset = CanonicalCharset(headerCharset);
    if (charset.empty())
        charset = CharsetFromMeta(bytes);
    return charset.empty() ? std::string("UTF-8") : charset;
}

std::string DecodePageText(std::string bytes, const std::string& charset)
{
    std::size_t bomLength = 0;
    CharsetFromBom(bytes, bomLength);
    // Any set but UTF-8 and ForbiddenCharset is converted by iconv from the bytes after the mark;
    // ForbiddenCharset is decoded as UTF-8.
    if (charset != "UTF-8" && charset != ForbiddenCharset)
        return Convert(std::string_view(bytes).substr(bomLength), charset);
    // A valid page, the usual case, is taken over as it is: no copy of it
    // is made, and none is held beside it.
    if (IsValidUtf8(bytes)) {
        bytes.erase(0, bomLength);
        return bytes;
    }
    // Invalid text is rebuilt from the bytes after the mark.
    return ReplaceInvalidUtf8(std::string_view(bytes).substr(bomLength));
}
