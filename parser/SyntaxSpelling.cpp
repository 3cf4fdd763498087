#include "parser/SyntaxSpelling.h"

#include "parser/SyntaxTokens.h"

#include <algorithm>
#include <cstdio>

namespace SyntaxExplanation {

using SyntaxTokens::IsSeparator;

namespace {

// FindForeign searches this table in order and returns the first entry whose character matches; an
// Ascii of " " marks a blank.
constexpr TForeign ForeignCharacters[] = {
    {0x09, "A tab", " "},
    {0x0A, "A line break", " "},
    {0x0D, "A carriage return", " "},
    {0xA0, "A non-breaking blank (U+00A0)", " "},
    {0x2007, "A figure space (U+2007)", " "},
    {0x2009, "A thin space (U+2009)", " "},
    {0x202F, "A narrow non-breaking blank (U+202F)", " "},
    {0xD7, "The multiplication sign \"\xC3\x97\" (U+00D7)", "*"},
    {0xB7, "The middle dot \"\xC2\xB7\" (U+00B7)", "*"},
    {0x22C5, "The dot operator \"\xE2\x8B\x85\" (U+22C5)", "*"},
    {0x2217, "The asterisk operator \"\xE2\x88\x97\" (U+2217)", "*"},
    {0xF7, "The division sign \"\xC3\xB7\" (U+00F7)", "/"},
    {0x2215, "The division slash \"\xE2\x88\x95\" (U+2215)", "/"},
    {0x2212, "The minus sign \"\xE2\x88\x92\" (U+2212)", "-"},
    {0x2013, "The en dash \"\xE2\x80\x93\" (U+2013)", "-"},
    {0x2010, "The hyphen \"\xE2\x80\x90\" (U+2010)", "-"},
    {0x3C0, "The letter \"\xCF\x80\" (U+03C0)", "pi"},
    {'[', "The bracket \"[\"", "("},
    {']', "The bracket \"]\"", ")"},
    {'{', "The brace \"{\"", "("},
    {'}', "The brace \"}\"", ")"},
};

} // namespace

const TForeign* FindForeign(char32_t c)
{
    for (const TForeign& f : ForeignCharacters)
        if (f.Character == c)
            return &f;
    return nullptr;
}

int SuperscriptDigit(char32_t c)
{
    switch (c) {
    case 0x2070:
        return 0;
    case 0xB9:
        return 1;
    case 0xB2:
        return 2;
    case 0xB3:
        return 3;
    default:
        // Example: 0x2075 - 0x2070 gives 5; any character without a case here and outside this
        // range gives -1.
        return c >= 0x2074 && c <= 0x2079 ? static_cast<int>(c - 0x2070) : -1;
    }
}

std::string CodePoint(char32_t c)
{
    char buffer[16];
    // %04X pads to at least four hex digits, and 16 bytes hold the longest 32-bit value.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

bool SignificantDigits(std::string_view number, char platform, std::string& digits, long long& scale)
{
    const std::size_t e = number.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t j = e + 1;
        const bool negative = j < number.size() && number[j] == '-';
        if (j < number.size() && (number[j] == '-' || number[j] == '+'))
            ++j;
        for (; j < number.size(); ++j)
            exponent = std::min(exponent * 10 + (number[j] - '0'), 1000000LL);
        if (negative)
            exponent = -exponent;
    }
    digits.clear();
    long long shift = 0;
    bool fraction = false;
    // When there is no exponent, e is npos and the whole text is read; each digit after a
    // separator lowers shift by one.
    for (const char c : number.substr(0, e)) {
        if (IsSeparator(c, platform)) {
            fraction = true;
        } else {
            digits += c;
            shift -= fraction;
        }
    }
    const std::size_t first = digits.find_first_not_of('0');
    // Only zeros, or no digits at all, leave nothing significant.
    if (first == std::string::npos)
        return false;
    const std::size_t last = digits.find_last_not_of('0');
    // Example "12.300E2": exponent 2, digits "12300", shift -3, two trailing zeros, so scale is 2
    // - 3 + 2 = 1 and digits becomes "123" (123 × 10 = 1230).
    scale = exponent + shift + static_cast<long long>(digits.size() - 1 - last);
    digits = digits.substr(first, last + 1 - first);
    return true;
}

std::string PowerOfTen(long long k)
{
    // Appended, not concatenated: "1" + text trips GCC 12's -Wrestrict at -O3.
    std::string power = k <= 14 ? "1" : "1E";
    // k = 3 gives "1000"; k = 15 gives "1E15".
    if (k <= 14)
        power.append(static_cast<std::size_t>(k), '0');
    else
        power += std::to_string(k);
    return power;
}

std::string Cut(std::string_view text)
{
    if (text.size() <= MaxQuoted)
        return std::string(text);
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    // Cuts fall between UTF-8 characters: head moves back and tail moves forward past continuation
    // bytes (10xxxxxx). With 41 plain bytes, the first 20 and the last 20 are kept around "...".
    std::size_t head = MaxQuoted / 2;
    while (head > 0 && continuation(text[head]))
        --head;
    std::size_t tail = text.size() - MaxQuoted / 2;
    while (tail < text.size() && continuation(text[tail]))
        ++tail;
    return std::string(text.substr(0, head)) + "..." + std::string(text.substr(tail));
}

} // namespace SyntaxExplanation
