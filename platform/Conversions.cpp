/*
 * Converts between decimal text and long double values, and splits values into decimal digits for
 * formatting and rounding. Parsing gathers at most 19 significant digits into a 64-bit mantissa
 * plus a power-of-ten scale. TextToExtended then scales through ScaleDecimal's power table, while
 * TextToExtendedReference always reads the result back with strtold in a private C locale. Digit
 * splitting rounds the value to a double, multiplies by ten to the number of decimals and rounds
 * half to even while that stays below 10^19; larger results take 19 leading digits and pad them
 * with zeros.
 */
#include "platform/Conversions.h"

#include "platform/ConversionsReference.h"
#include "platform/Exception.h"
#include "platform/NumericEnvironment.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strtold reads "." only in the C locale; a locale object of its own keeps the
// conversion independent of whatever locale the program has set.
locale_t CLocale()
{
    // Created on the first call and kept for the life of the process.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

long double ParseCanonical(const std::string& text)
{
    return strtold_l(text.c_str(), nullptr, CLocale());
}

// The first 19 significant digits of a positive double, correctly rounded,
// and the position of the decimal point: the value is about 0.d1d2...d19
// times 10 to the power PointPos.
struct TLeadingDigits {
    char Digits[19];
    std::int64_t PointPos;
};

TLeadingDigits LeadingDigits(double magnitude)
{
    char buffer[64];
    // Precision 18 puts the exponent's sign at index 21 and its digits from index 22; 1.5e20
    // becomes 1.500000000000000000e+20.
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 18);
    // d.dddddddddddddddddde[+-]XX
    TLeadingDigits out;
    out.Digits[0] = buffer[0];
    std::copy(buffer + 2, buffer + 20, out.Digits + 1);
    std::int64_t exponent = 0;
    // from_chars accepts a leading '-' but not '+', so a plus sign is skipped while a minus is
    // read with the digits. PointPos is the exponent plus one: 21 for 1.5e20, read as 0.15 times
    // 10^21.
    std::from_chars(buffer[21] == '+' ? buffer + 22 : buffer + 21, res.ptr, exponent);
    out.PointPos = exponent + 1;
    return out;
}

// The digits of an integer part of more than 19 digits: the leading 19 come
// from the double itself, the rest are zeros.
void SetLongDigits(TFloatDigits& out, double magnitude, std::int64_t decimals)
{
    const TLeadingDigits leading = LeadingDigits(magnitude);
    out.Digits.assign(leading.Digits, sizeof leading.Digits);
    out.PointPos = leading.PointPos;
    // The digits stop at decimals places after the point, but past 40 digits only the integer part
    // is kept. For 1e25 with 2 decimals, PointPos is 26 and there are 28 digits. With 30 decimals
    // the cap gives 40 digits, 14 of them after the point. 1e50 gets 51 digits and none after the
    // point.
    const std::int64_t length = std::min(out.PointPos + decimals, std::max<std::int64_t>(40, out.PointPos));
    if (length > static_cast<std::int64_t>(out.Digits.size()))
        out.Digits.append(static_cast<std::size_t>(length - static_cast<std::int64_t>(out.Digits.size())), '0');
}

} // namespace

bool TryStrToFloat(const std::string& text, long double& value, char separator)
{
    const TFloatControlGuard guard;
    std::string canonical;
    canonical.reserve(text.size());
    // Rebuilds the text in C syntax with '.' for the separator. It is accepted only when the whole
    // text is an optional sign, then digits with an optional separator and fraction, then an
    // optional exponent. White space anywhere fails; with separator ',' both "1," and ",5" pass,
    // but "," alone has no digit.
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        canonical += text[i++];
    bool digits = false;
    while (i < n && IsDigit(text[i])) {
        canonical += text[i++];
        digits = true;
    }
    if (i < n && text[i] == separator) {
        canonical += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            canonical += text[i++];
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        canonical += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            canonical += text[i++];
        // After 'e' and an optional sign, at least one digit must follow, so "1e" and "1e+" are
        // rejected rather than read as 1.
        if (i == n || !IsDigit(text[i]))
            return false;
        while (i < n && IsDigit(text[i]))
            canonical += text[i++];
    }
    if (i != n)
        return false;
    long double v = ParseCanonical(canonical);
    // Overflow to infinity counts as failure, but underflow to zero does not; value is written
    // only on success.
    if (std::isinf(v))
        return false;
    value = v;
    return true;
}

std::string FloatToStr(double value, char separator)
{
    const TFloatControlGuard guard;
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";

    // d.dddddddddddddde+XX: 15 significant digits, correctly rounded.
    char buffer[64];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    std::string sci(buffer, res.ptr);
    std::size_t e = sci.find('e');
    // For 1234.5, digits is 123450000000000 and the exponent below is 4; the loop that follows
    // trims the digits to 12345.
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    int exponent = std::stoi(sci.substr(e + 1)) + 1; // value = 0.d1d2... * 10^exponent
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    // Exponents from -3 to 15 give plain notation, such as 1234.5 and 0.000123. The rest use E
    // with the conventional exponent, unsigned when positive: with separator '.', 0.0000123
    // becomes 1.23E-5 and 1e15 becomes 1E15.
    if (exponent >= -3 && exponent <= 15) {
        if (exponent <= 0) {
            out += '0';
            out += separator;
            out.append(static_cast<std::size_t>(-exponent), '0');
            out += digits;
        } else {
            std::size_t whole = static_cast<std::size_t>(exponent);
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += separator;
                out += digits.substr(whole);
            }
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += separator;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent - 1);
    }
    return out;
}

long double TextToExtendedReference(const std::string& text)
{
    const TFloatControlGuard guard;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsSpace(text[i]))
        ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
        // INF and NAN are matched in upper case only and only directly after a sign; without a
        // sign they find no digit and give 0.
        if (text.compare(i, 3, "INF") == 0)
            return negative ? -std::numeric_limits<long double>::infinity()
                            : std::numeric_limits<long double>::infinity();
        if (text.compare(i, 3, "NAN") == 0)
            return negative ? -std::numeric_limits<long double>::quiet_NaN()
                            : std::numeric_limits<long double>::quiet_NaN();
    }

    // The first 19 significant digits form the mantissa; later digits before
    // the point only move the point.
    std::uint64_t mantissa = 0;
    int significant = 0;
    std::int64_t scale = 0;
    bool anyDigit = false;
    // Zeros before the first nonzero digit are not counted, though in the fraction they still move
    // the point. After 19 counted digits, further fraction digits are dropped, which truncates
    // rather than rounds. Nineteen digits stay below 10^19 and so fit in 64 bits. For 0.00123 the
    // mantissa is 123 and the scale is -5.
    auto takeDigit = [&](char c, bool fraction) {
        anyDigit = true;
        if (mantissa == 0 && c == '0') {
            if (fraction)
                --scale;
        } else if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++significant;
            if (fraction)
                --scale;
        } else if (!fraction) {
            ++scale;
        }
    };
    while (i < n && IsDigit(text[i]))
        takeDigit(text[i++], false);
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i]))
            takeDigit(text[i++], true);
    }
    // Text without any digit gives 0, and anything after the number is never looked at, so neither
    // is an error.
    if (!anyDigit)
        return 0;

    std::int64_t written = 0;
    bool exponentNegative = false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            exponentNegative = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) {
                // The written exponent saturates at 1000000, so a long run of digits cannot
                // overflow; an 'e' with no digit after it is ignored.
                written = std::min<std::int64_t>(written * 10 + (text[j] - '0'), 1000000);
                ++j;
            }
        } else {
            exponentNegative = false;
        }
    }

    const long double sign = negative ? -1.0L : 1.0L;
    // A zero mantissa keeps the sign, so "-0" gives negative zero.
    if (mantissa == 0)
        return sign * 0.0L;
    // Written exponents above 4932 saturate to signed zero or LDBL_MAX instead of throwing;
    // smaller ones that still overflow, such as 9e4932, throw EOverflow below.
    if (written > 4932)
        return exponentNegative ? sign * 0.0L : sign * LDBL_MAX;

    std::int64_t exponent = scale + (exponentNegative ? -written : written);
    long double value = ParseCanonical(std::to_string(mantissa) + "e" + std::to_string(exponent));
    if (std::isinf(value))
        throw EOverflow();
    return sign * value;
}

TFloatDigits FloatToDigitsReference(long double value, int decimals)
{
    const TFloatControlGuard guard;
    TFloatDigits out;
    // Only a double's precision reaches the digits. Negative comes from the sign bit, so it is set
    // for -0 too.
    const double d = RoundToDouble(value);
    out.Negative = std::signbit(d);
    if (std::isnan(d)) {
        out.Special = TFloatSpecial::NaN;
        return out;
    }
    if (std::isinf(d)) {
        out.Special = TFloatSpecial::Infinite;
        return out;
    }
    const std::int64_t p = std::max(decimals, 0);
    const double magnitude = std::fabs(d);
    auto zeros = [&] {
        // Negative decimals count as 0. Zero yields p+1 zeros, at most 40, with the point after
        // the first.
        out.Digits.assign(static_cast<std::size_t>(std::min<std::int64_t>(p + 1, 40)), '0');
        out.PointPos = 1;
        return out;
    };
    if (magnitude == 0)
        return zeros();

    constexpr long double limit = 1e19L;
    // Above 5000 places the product is taken as infinite, which sends the value to SetLongDigits.
    const long double product = p <= 5000 ? static_cast<long double>(magnitude) * std::pow(10.0L, static_cast<long double>(p))
                                          : std::numeric_limits<long double>::infinity();
    if (product < limit) {
        // The nearest integer, an exact half going to the even one, without
        // relying on the host's rounding mode.
        long double whole = std::floor(product);
        const long double rest = product - whole;
        if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0))
            whole += 1;
        const auto n = static_cast<std::uint64_t>(whole);
        if (n == 0)
            return zeros();
        // Rounding up can land exactly on 10^19, and that case also falls through to
        // SetLongDigits. For 3.14159 with 2 decimals, 314.159 becomes digits 314 with PointPos 1.
        // For 0.05, the digit 5 gets PointPos -1, that is 0.5 times 10^-1.
        if (whole < limit) {
            out.Digits = std::to_string(n);
            out.PointPos = static_cast<std::int64_t>(out.Digits.size()) - p;
            return out;
        }
    }

    SetLongDigits(out, magnitude, p);
    return out;
}

long double RoundToDecimalsReference(long double x, int decimals)
{
    const TFloatControlGuard guard;
    const TFloatDigits digits = FloatToDigitsReference(x, decimals);
    std::string text;
    if (digits.Special == TFloatSpecial::NaN) {
        // Unsigned NAN and INF find no digit in TextToExtendedReference and read back as 0; only
        // "-INF" keeps its value.
        text = "NAN";
    } else if (digits.Special == TFloatSpecial::Infinite) {
        text = digits.Negative ? "-INF" : "INF";
    } else {
        const std::string& d = digits.Digits;
        if (digits.Negative)
            text = "-";
        // 314 with PointPos 1 is written as 3.14, and 5 with PointPos -1 as 0.05.
        if (digits.PointPos >= 1) {
            const auto k = std::min(static_cast<std::size_t>(digits.PointPos), d.size());
            text += d.substr(0, k) + "." + d.substr(k);
        } else {
            text += "0." + std::string(static_cast<std::size_t>(-digits.PointPos), '0') + d;
        }
    }
    return TextToExtendedReference(text);
}

namespace {

static_assert(std::numeric_limits<long double>::digits >= 64, "the mantissas need a 64-bit significand");

constexpr std::uint64_t TenPow19 = 10000000000000000000ULL;

// mantissa times 10 to the power exponent, correctly rounded; EOverflow
// beyond the extended range.
long double ScaleDecimal(std::uint64_t mantissa, std::int64_t exponent)
{
    // A mantissa below 10^19 is below 2^64 and, given the assertion above, converts without loss,
    // so the table step rounds only once. Exponents outside the table go through strtold.
    if (exponent >= 0 && exponent <= MaxExactPowerOfTen)
        return static_cast<long double>(mantissa) * ExactPowersOfTen[exponent];
    if (exponent < 0 && exponent >= -MaxExactPowerOfTen)
        return static_cast<long double>(mantissa) / ExactPowersOfTen[-exponent];
    const long double value = ParseCanonical(std::to_string(mantissa) + "e" + std::to_string(exponent));
    if (std::isinf(value))
        throw EOverflow();
    return value;
}

// The integer nearest to product (0 <= product < 10^19), an exact half going
// to the even one. Below 2^63 the rounding store gives it; above, the
// truncation of a non-negative value is its floor, and the rest is exact.
std::uint64_t NearestInteger(long double product)
{
    constexpr long double twoPow63 = 9223372036854775808.0L;
    if (product < twoPow63)
        return static_cast<std::uint64_t>(NearestInt64(product));
    const auto whole = static_cast<std::uint64_t>(product);
    const long double rest = product - static_cast<long double>(whole);
    return rest > 0.5L || (rest == 0.5L && (whole & 1) != 0) ? whole + 1 : whole;
}

} // namespace

// Returns the length of a leading number, counting any white space before it. The number is an
// optional sign, or a sign followed by INF or NAN, then digits with an optional '.' and fraction,
// then an optional exponent. "  -2.5e3x" gives 8, and "1e" gives 1, since an exponent needs a
// digit. Text with no digit gives 0.
std::size_t ExtendedNumberLength(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsSpace(text[i]))
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
        // INF and NAN are words only directly after a sign.
        if (text.substr(i, 3) == "INF" || text.substr(i, 3) == "NAN")
            return i + 3;
    }
    bool digits = false;
    for (; i < n && IsDigit(text[i]); ++i)
        digits = true;
    if (i < n && text[i] == '.')
        for (++i; i < n && IsDigit(text[i]); ++i)
            digits = true;
    return digits ? ExponentEnd(text, i) : 0;
}

// Returns the position just after an exponent starting at at. It returns at itself unless an 'e'
// or 'E' is there with an optional sign and at least one digit.
std::size_t ExponentEnd(std::string_view text, std::size_t at)
{
    const std::size_t n = text.size();
    if (at >= n || (text[at] != 'e' && text[at] != 'E'))
        return at;
    std::size_t j = at + 1;
    if (j < n && (text[j] == '+' || text[j] == '-'))
        ++j;
    if (j == n || !IsDigit(text[j]))
        return at;
    while (j < n && IsDigit(text[j]))
        ++j;
    return j;
}

long double TextToExtended(const std::string& text)
{
    const TFloatControlGuard guard;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && IsSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        if (p != end && (*p == 'I' || *p == 'N'))
            return TextToExtendedReference(text); // INF, NAN, or no number
    }

    // The first 19 significant digits form the mantissa; later digits before
    // the point only move the point.
    std::uint64_t mantissa = 0;
    int significant = 0;
    std::int64_t scale = 0;
    bool anyDigit = false;
    // Leading zeros leave the mantissa at 0 and so are not counted, while every digit after the
    // first nonzero one is. Fraction digits past the 19th are dropped.
    for (; p != end && IsDigit(*p); ++p) {
        anyDigit = true;
        if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            significant += mantissa != 0;
        } else {
            ++scale;
        }
    }
    if (p != end && *p == '.') {
        for (++p; p != end && IsDigit(*p); ++p) {
            anyDigit = true;
            if (significant < 19) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
                significant += mantissa != 0;
                --scale;
            }
        }
    }
    if (!anyDigit)
        return 0;

    std::int64_t written = 0;
    bool exponentNegative = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != end && (*q == '+' || *q == '-')) {
            exponentNegative = *q == '-';
            ++q;
        }
        if (q != end && IsDigit(*q)) {
            for (; q != end && IsDigit(*q); ++q)
                written = std::min<std::int64_t>(written * 10 + (*q - '0'), 1000000);
        } else {
            exponentNegative = false;
        }
    }

    const long double sign = negative ? -1.0L : 1.0L;
    if (mantissa == 0)
        return sign * 0.0L;
    if (written > 4932)
        return exponentNegative ? sign * 0.0L : sign * LDBL_MAX;
    // For "1.5e3" the mantissa is 15 and the exponent is 3 - 1 = 2, so ScaleDecimal computes 15
    // times 100.
    return sign * ScaleDecimal(mantissa, scale + (exponentNegative ? -written : written));
}

TFloatDigits FloatToDigits(long double value, int decimals)
{
    if (decimals > MaxExactPowerOfTen)
        return FloatToDigitsReference(value, decimals);
    const TFloatControlGuard guard;
    TFloatDigits out;
    const int p = std::max(decimals, 0);
    std::uint64_t n = 0;
    if (FloatToDigitsInteger(value, decimals, n, out.Negative)) {
        if (n == 0) {
            out.Digits.assign(static_cast<std::size_t>(p + 1), '0');
            return out;
        }
        char buffer[20];
        const auto res = std::to_chars(buffer, buffer + sizeof buffer, n);
        out.Digits.assign(buffer, res.ptr);
        out.PointPos = static_cast<std::int64_t>(out.Digits.size()) - p;
        return out;
    }
    // Not a number, infinite, or more than 19 digits.
    const double d = RoundToDouble(value);
    out.Negative = std::signbit(d);
    if (std::isnan(d)) {
        out.Special = TFloatSpecial::NaN;
        return out;
    }
    if (std::isinf(d)) {
        out.Special = TFloatSpecial::Infinite;
        return out;
    }
    SetLongDigits(out, std::fabs(d), p);
    return out;
}

// Fails in three cases: decimals exceeds the table, the value rounded to double is NaN or
// infinite, or the scaled and rounded value has 20 digits or more. On failure, negative and digits
// may already have been written.
bool FloatToDigitsInteger(long double value, int decimals, std::uint64_t& digits, bool& negative)
{
    if (decimals > MaxExactPowerOfTen)
        return false;
    const TFloatControlGuard guard;
    const double d = RoundToDouble(value);
    if (std::isnan(d) || std::isinf(d))
        return false;
    negative = std::signbit(d);
    const int p = std::max(decimals, 0);
    const double magnitude = std::fabs(d);
    const long double product = static_cast<long double>(magnitude) * ExactPowersOfTen[p];
    if (!(product < 1e19L))
        return false;
    digits = magnitude != 0 ? NearestInteger(product) : 0;
    return digits < TenPow19;
}

long double RoundToDecimals(long double x, int decimals)
{
    // Decimals beyond the table use the text-based reference. Otherwise TryRoundToDecimalsHeld
    // gets the first chance, and the remaining cases rebuild the value from the rounded digits.
    if (decimals > MaxExactPowerOfTen)
        return RoundToDecimalsReference(x, decimals);
    const TFloatControlGuard guard;
    const double d = RoundToDouble(x);
    long double rounded = 0;
    if (TryRoundToDecimalsHeld(x, decimals, rounded))
        return rounded;
    // The texts NAN and INF carry no sign and so read back as no number.
    if (std::isnan(d))
        return 0;
    if (std::isinf(d))
        return d < 0 ? d : 0;
    const long double sign = std::signbit(d) ? -1.0L : 1.0L;
    std::uint64_t n = 0;
    bool negative = false;
    if (FloatToDigitsInteger(x, decimals, n, negative))
        return sign * (static_cast<long double>(n) / ExactPowersOfTen[std::max(decimals, 0)]);
    // More than 19 digits: the text holds the leading 19 and zeros.
    const TLeadingDigits leading = LeadingDigits(std::fabs(d));
    std::uint64_t mantissa = 0;
    for (char c : leading.Digits)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    // The 19 leading digits, read as an integer and scaled by PointPos - 19, give back the value
    // they stand for: 1.5e20 yields 15 followed by 17 zeros, times 10^2.
    return sign * ScaleDecimal(mantissa, leading.PointPos - 19);
}

std::string AnsiLowerCase(std::string text)
{
    // Works byte by byte on the copy taken by value, leaving the caller's string unchanged.
    for (char& c : text)
        c = LowerAscii(c);
    return text;
}

