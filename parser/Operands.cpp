#include "parser/TParserPipeline.h"

#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cstring>
#include <string>

bool TParserPipeline::IsCanonicalNumber(const std::string& text)
{
    // Most operands are integers: one of at most 15 digits without a leading
    // zero renders exactly as written, whatever the separator.
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.size() - sign;
    if (digits >= 1 && digits <= 15 && (text[sign] != '0' || (digits == 1 && sign == 0))) {
        bool integer = true;
        for (std::size_t i = sign; i < text.size() && integer; ++i)
            integer = text[i] >= '0' && text[i] <= '9';
        if (integer)
            return true;
    }
    const char separator = DecimalSeparator();
    long double value = 0;
    if (!TryStrToFloat(text, value, separator))
        return false;
    try {
        return FloatToStr(RoundToDouble(value), separator) == text;
    } catch (const Exception&) {
        return false;
    }
}

bool TParserPipeline::IsZahl(std::string text) const
{
    // The function codes, then the variables and constants in any case.
    if (text.size() == 1)
        return std::memchr("sctngr", text[0], 6) != nullptr || std::memchr("xabcde", LowerAscii(text[0]), 6) != nullptr ||
               IsCanonicalNumber(text);
    if (SameTextAscii(text, "pi"))
        return true;
    return IsCanonicalNumber(text);
}

bool TParserPipeline::ConvertOperand(const std::string& operand, long double& value)
{
    // StrToLongDouble's steps on references and one reused buffer: this runs
    // for every changed variable of every evaluation.
    const std::string* t = &operand;
    if (SameTextAscii(*t, "x"))
        t = &X();
    if (SameTextAscii(*t, "a"))
        t = &FA;
    if (SameTextAscii(*t, "b"))
        t = &FB;
    if (SameTextAscii(*t, "c"))
        t = &FC;
    if (SameTextAscii(*t, "d"))
        t = &FD;
    std::string& s = FScratch;
    const bool single = FLandDot.size() == 1;
    const auto replaced = [&](char c) { return (FConvertAllColonsAndDots && c == ',') || (single && c == FLandDot[0]); };
    // A text with nothing to replace (a point for a point changes nothing)
    // is read as it is, without a copy.
    const std::string* text = t;
    const bool pi = SameTextAscii(*t, "pi");
    if (pi || SameTextAscii(*t, "e")) {
        s.assign(1, pi ? '3' : '2');
        s += FLandDot;
        s += pi ? "1415927" : "7182818";
        text = &s;
    } else if (std::any_of(t->begin(), t->end(), [&](char c) { return c != '.' && replaced(c); })) {
        s = *t;
        text = &s;
    }
    if (text == &s)
        for (char& c : s)
            if (replaced(c))
                c = '.';
    try {
        value = TextToExtended(*text);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

long double TParserPipeline::StrToLongDouble(std::string t)
{
    InitLandDot();
    if (SameTextAscii(t, "x"))
        t = X();
    if (SameTextAscii(t, "a"))
        t = FA;
    if (SameTextAscii(t, "b"))
        t = FB;
    if (SameTextAscii(t, "c"))
        t = FC;
    if (SameTextAscii(t, "d"))
        t = FD;
    if (SameTextAscii(t, "pi"))
        t = "3" + FLandDot + "1415927";
    if (SameTextAscii(t, "e"))
        t = "2" + FLandDot + "7182818";

    std::string s;
    s.reserve(t.size());
    for (char c : t) {
        if (FConvertAllColonsAndDots && c == ',')
            c = '.';
        if (FLandDot.size() == 1 && c == FLandDot[0])
            c = '.';
        s += c;
    }
    try {
        return TextToExtended(s);
    } catch (const Exception&) {
        throw Exception(s + " kann nicht in eine Zahl umgewandelt werden! (STD)");
    }
}
