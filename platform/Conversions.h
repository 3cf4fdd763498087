#pragma once

#include "platform/NumericEnvironment.h"
#include "platform/QuorvaneExport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Conversions between texts and numbers. None of them depends on the C
// library's locale: the decimal separator is always passed in or fixed.

/// Text to float with the given decimal separator, the whole text being an
/// optional sign, digits with at most one separator, and an optional exponent
/// with "E" or "e". Returns false for any other text and for a value beyond
/// the extended range.
QUORVANE_EXPORT bool TryStrToFloat(const std::string& text, long double& value, char separator);

/// Float to text in the general format with 15 significant digits: fixed
/// notation for decimal exponents from -3 to 15, scientific ("1E20", "1.5E-7")
/// otherwise, no trailing zeros; "NAN", "INF" and "-INF" for the special values.
QUORVANE_EXPORT std::string FloatToStr(double value, char separator);

/// The extended text-to-number routine: reads the longest numeric prefix
/// (leading white space, a sign, INF or NAN only directly after a sign, digits
/// with one ".", an exponent) and ignores the rest; text without a digit is 0.
/// Only 19 significant digits count. A written exponent beyond 4932 saturates
/// (largest finite value, or 0 when negative); any other value beyond the
/// extended range raises EOverflow.
QUORVANE_EXPORT long double TextToExtended(const std::string& text);

/// Where an exponent that may start at position at of text ends: past the
/// digits that follow "e" or "E" and an optional sign; at itself when no
/// digit follows, and then the letter is no exponent.
QUORVANE_EXPORT std::size_t ExponentEnd(std::string_view text, std::size_t at);

/// How many bytes at the start of text TextToExtended reads as its number
/// (white space and sign included); 0 when it finds no number there, and
/// reads the text as 0.
QUORVANE_EXPORT std::size_t ExtendedNumberLength(std::string_view text);

enum class TFloatSpecial { None, NaN, Infinite };

/// The fixed-point digits of a value: Digits holds decimal digits only, and
/// PointPos of them stand before the decimal point (0 or less: that many zeros
/// stand between the point and the digits).
struct QUORVANE_EXPORT TFloatDigits {
    std::string Digits;
    std::int64_t PointPos = 1;
    bool Negative = false;
    TFloatSpecial Special = TFloatSpecial::None;
};

/// The fixed-point digit routine: rounds the value to double (EOverflow
/// beyond the double range), then forms the integer nearest to |v| times 10
/// to the power of decimals (taken as 0 when negative) in extended precision,
/// an exact half going to the even integer. Of an integer with more than 19
/// digits only the leading 19 are computed and the rest are zeros; the
/// digits end after the integer part or after 40 characters, whichever
/// comes later. Zero gives decimals + 1 zeros (at most 40) at point position 1.
QUORVANE_EXPORT TFloatDigits FloatToDigits(long double value, int decimals);

/// x as the parsers read back their own result text of it at the given number
/// of decimals (the plot's x at 8): the value of the text that FloatToDigits
/// gives, with a one-character decimal symbol, read by TextToExtended. So
/// EOverflow beyond the double range, NaN and infinity give 0 (their texts
/// NAN and INF carry no sign), and -infinity stays.
QUORVANE_EXPORT long double RoundToDecimals(long double x, int decimals);

// 10 to the power k is exact in extended precision up to k = 27 (5^27 still
// fits the 64-bit significand), so one multiplication or division by an entry
// is correctly rounded, as the slow paths' decimal readings are.
inline constexpr int MaxExactPowerOfTen = 27;
static_assert(std::numeric_limits<long double>::digits >= 64, "the exact powers need a 64-bit significand");
inline constexpr long double ExactPowersOfTen[MaxExactPowerOfTen + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

/// The common case of RoundToDecimals, inline and without a guard of its
/// own, for a caller that holds a TFloatControlGuard: false, rounded
/// untouched, where RoundToDecimals has to run or raises (x beyond the double
/// range, more than 27 decimals, NaN or infinity, or x times 10^decimals of
/// 2^62 or more).
[[gnu::always_inline]] inline bool TryRoundToDecimalsHeld(long double x, int decimals, long double& rounded)
{
    if (decimals > MaxExactPowerOfTen)
        return false;
    const double d = static_cast<double>(x);
    if (!std::isfinite(d))
        return false;
    const long double power = ExactPowersOfTen[std::max(decimals, 0)];
    const long double product = static_cast<long double>(std::fabs(d)) * power;
    if (!(product < 4611686018427387904.0L))
        return false;
    // An integer below 2^62 divided by an exact power: one correctly rounded
    // division, as the text of that integer's digits reads back.
    const long double magnitude = NearestIntegral(product) / power;
    rounded = std::signbit(d) ? -magnitude : magnitude;
    return true;
}

/// The common case of FloatToDigits as one integer: false unless the value
/// is finite and rounds to fewer than 19 digits with at most 27 decimals;
/// then digits is the value times 10^decimals rounded as FloatToDigits
/// rounds it (0 where FloatToDigits gives only zeros). Raises as it does.
QUORVANE_EXPORT bool FloatToDigitsInteger(long double value, int decimals, std::uint64_t& digits, bool& negative);

/// c in lower case when it is an ASCII capital letter, otherwise c itself.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
/// c in upper case when it is an ASCII small letter, otherwise c itself.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
/// Lower case for the names the parsers compare with (ASCII letters only; all
/// other bytes, including UTF-8 sequences, stay as they are).
QUORVANE_EXPORT std::string AnsiLowerCase(std::string text);
/// text begins with prefix but for the case of ASCII letters.
inline bool StartsWithTextAscii(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i]))
            return false;
    return true;
}
/// a and b are equal but for the case of ASCII letters, as their
/// AnsiLowerCase forms compare; without making those forms. Inline, as the
/// parsers compare their operands with the names on every construction.
inline bool SameTextAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithTextAscii(a, b);
}
