#include "parser/TParserPipeline.h"

#include "platform/Conversions.h"

#include <algorithm>
#include <cstdint>
#include <string>

std::string TParserPipeline::LongDoubleToStr(long double value)
{
    InitLandDot();
    return FormatResult(value, FLandDot, FPrecision);
}

std::string TParserPipeline::FormatResult(long double value, const std::string& landDot, int precision)
{
    std::string text;
    FormatResultInto(text, value, landDot, precision);
    return text;
}

void TParserPipeline::FormatResultInto(std::string& text, long double value, const std::string& landDot, int precision)
{
    // The common case straight from the digits' integer, written from the
    // right with the zeros after the symbol left out: the text that the
    // digit string would give after EntferneNullenUndPunkte.
    std::uint64_t n = 0;
    bool negative = false;
    if (landDot.size() == 1 && landDot[0] != '0' && FloatToDigitsInteger(value, precision, n, negative)) {
        char buffer[64];
        char* at = buffer + sizeof buffer;
        int fraction = std::max(precision, 0);
        while (fraction > 0 && n % 10 == 0) {
            n /= 10;
            --fraction;
        }
        for (int i = 0; i < fraction; ++i, n /= 10)
            *--at = static_cast<char>('0' + n % 10);
        if (fraction > 0)
            *--at = landDot[0];
        do {
            *--at = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        if (negative)
            *--at = '-';
        text.assign(at, buffer + sizeof buffer);
        return;
    }
    text = FormatResultReference(value, landDot, precision);
}

std::string TParserPipeline::FormatResultReference(long double value, const std::string& landDot, int precision)
{
    const TFloatDigits digits = FloatToDigits(value, precision);
    if (digits.Special == TFloatSpecial::NaN)
        return "NAN";
    if (digits.Special == TFloatSpecial::Infinite)
        return digits.Negative ? "-INF" : "INF";

    const std::string& d = digits.Digits;
    std::string text;
    const std::size_t leading = digits.PointPos >= 1 ? 0 : static_cast<std::size_t>(-digits.PointPos) + 1;
    text.reserve(d.size() + landDot.size() + leading + 1);
    if (digits.PointPos >= 1) {
        const auto k = static_cast<std::size_t>(digits.PointPos);
        text.append(d, 0, k).append(landDot);
        if (d.size() > k)
            text.append(d, k);
    } else {
        text.append(1, '0').append(landDot).append(leading - 1, '0').append(d);
    }
    text = StripZeros(std::move(text), landDot);
    if (digits.Negative)
        text.insert(0, 1, '-');
    return text;
}

std::string TParserPipeline::StripZeros(std::string text, const std::string& landDot)
{
    // A separator of more than one character never equals a single character,
    // so nothing is stripped.
    if (landDot.size() != 1)
        return text;
    const char separator = landDot[0];
    if (separator != '0') {
        // The zeros at the end go when a separator stands before them; then a
        // separator at the end goes, and one at the front gets a "0".
        const std::size_t last = text.find_last_not_of('0');
        const std::size_t run = last == std::string::npos ? 0 : last + 1;
        if (run < text.size() && text.find(separator) < run)
            text.resize(run);
        if (!text.empty() && text.back() == separator)
            text.pop_back();
        if (!text.empty() && text.front() == separator)
            text.insert(0, 1, '0');
        return text;
    }
    return EntferneNullenUndPunkte(std::move(text), landDot);
}

std::string TParserPipeline::EntferneNullenUndPunkte(std::string text) const { return EntferneNullenUndPunkte(std::move(text), FLandDot); }

std::string TParserPipeline::EntferneNullenUndPunkte(std::string text, const std::string& landDot)
{
    // A separator of more than one character never equals a single character.
    const bool single = landDot.size() == 1;
    auto isSeparator = [&](char c) { return single && c == landDot[0]; };
    bool seen = false;
    std::size_t run = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isSeparator(text[i]))
            seen = true;
        if (text[i] == '0' && seen) {
            if (run == std::string::npos)
                run = i;
        } else {
            run = std::string::npos;
        }
    }
    if (run != std::string::npos)
        text.resize(run);
    if (!text.empty() && isSeparator(text.back()))
        text.pop_back();
    if (!text.empty() && isSeparator(text.front()))
        text.insert(0, 1, '0');
    return text;
}
