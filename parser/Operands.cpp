#include "parser/Operands.h"
#include "parser/TParserPipeline.h"

#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <string>

namespace Qparser::Internal {

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class TDecision { No, Yes, RoundTrip };

// The canonical form of the general format for the common operands, decided
// from the digits: an integer of at most 15 digits without a leading zero,
// or a decimal I<separator>F whose fraction does not end in 0, with at most
// 15 significant digits and, below 1, at most three zeros after the
// separator (from 0.0001 on the format turns scientific). Such a decimal
// converts to a double whose 15 significant digits are its own. A text with
// a character that no number text holds is none; any other text is left to
// the round trip.
TDecision DecideCanonical(const std::string& text, char separator)
{
    // The general format writes digits, the separator, "E", and "-" as a
    // sign in front or after the "E"; nothing else.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!IsDigit(c) && c != separator && c != 'E' && (c != '-' || (i != 0 && text[i - 1] != 'E')))
            return TDecision::No;
    }
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t i = sign;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    const std::size_t whole = i - sign;
    if (whole == 0 || whole > 15 || (whole > 1 && text[sign] == '0'))
        return TDecision::RoundTrip;
    if (i == text.size())
        return text[sign] != '0' || sign == 0 ? TDecision::Yes : TDecision::RoundTrip; // "-0" renders as "0"
    if (text[i] != separator || IsDigit(separator) || separator == '-')
        return TDecision::RoundTrip;
    const std::size_t fractionStart = ++i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    const std::size_t fraction = i - fractionStart;
    if (i != text.size() || fraction == 0 || text.back() == '0')
        return TDecision::RoundTrip;
    if (text[sign] != '0')
        return whole + fraction <= 15 ? TDecision::Yes : TDecision::RoundTrip;
    std::size_t zeros = 0;
    while (text[fractionStart + zeros] == '0')
        ++zeros;
    return zeros <= 3 && fraction - zeros <= 15 ? TDecision::Yes : TDecision::RoundTrip;
}

} // namespace

bool IsCanonicalNumber(const std::string& text)
{
    switch (DecideCanonical(text, DecimalSeparator())) {
    case TDecision::Yes: return true;
    case TDecision::No: return false;
    case TDecision::RoundTrip: break;
    }
    return IsCanonicalNumberReference(text);
}

bool IsCanonicalNumberReference(const std::string& text)
{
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

bool IsOperandText(const std::string& text)
{
    // The function codes, then the variables and constants in any case.
    if (text.size() == 1 && (IsOneOf(text[0], FunctionCodes) || IsOneOf(LowerAscii(text[0]), Variables)))
        return true;
    // The constants' names are one or two letters long.
    static_assert([] {
        for (const TConstant& constant : Constants)
            if (constant.Name.size() > 2)
                return false;
        return true;
    }());
    return (text.size() <= 2 && ConstantNamed(text)) || IsCanonicalNumber(text);
}

const TConstant* ConstantNamed(const std::string& text)
{
    for (const TConstant& constant : Constants)
        if (SameTextAscii(text, constant.Name))
            return &constant;
    return nullptr;
}

} // namespace Qparser::Internal

using namespace Qparser::Internal;

bool TParserPipeline::IsZahl(std::string text) const { return IsOperandText(text); }

const std::string& TParserPipeline::Substituted(const std::string& operand) const
{
    return SubstituteVariables(operand, [this](std::size_t variable) -> const std::string& {
        const std::string* const others[] = {&FA, &FB, &FC, &FD};
        return variable == 0 ? X() : *others[variable - 1];
    });
}

const std::string* TParserPipeline::ConvertOperand(const std::string& operand, long double& value)
{
    // StrToLongDouble's steps on references and one reused buffer: this runs
    // for every changed variable of every evaluation. It returns the text it
    // read, for the message of a failed conversion.
    const std::string& t = Substituted(operand);
    std::string& s = FScratch;
    const bool single = FLandDot.size() == 1;
    const auto replaced = [&](char c) {
        return (FConvertAllColonsAndDots && c == ',') || (single && c == FLandDot[0]);
    };
    // A text with nothing to replace (a point for a point changes nothing)
    // is read as it is, without a copy.
    const std::string* text = &t;
    if (const TConstant* constant = ConstantNamed(t)) {
        s.assign(constant->Whole);
        s += FLandDot;
        s += constant->Fraction;
        text = &s;
    } else if (std::any_of(t.begin(), t.end(), [&](char c) { return c != '.' && replaced(c); })) {
        s = t;
        text = &s;
    }
    if (text == &s)
        for (char& c : s)
            if (replaced(c))
                c = '.';
    try {
        value = TextToExtended(*text);
        return nullptr;
    } catch (const Exception&) {
        return text;
    }
}

long double TParserPipeline::StrToLongDouble(std::string t)
{
    InitLandDot();
    t = Substituted(t);
    if (const TConstant* constant = ConstantNamed(t))
        t = std::string(constant->Whole) + FLandDot + std::string(constant->Fraction);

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
        throw Exception(s + FailedConversionMessage);
    }
}
