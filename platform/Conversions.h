#pragma once

#include "platform/QuorvaneExport.h"

#include <cstdint>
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
/// a and b are equal but for the case of ASCII letters, as their
/// AnsiLowerCase forms compare; without making those forms.
QUORVANE_EXPORT bool SameTextAscii(std::string_view a, std::string_view b);
/// text begins with prefix but for the case of ASCII letters.
QUORVANE_EXPORT bool StartsWithTextAscii(std::string_view text, std::string_view prefix);
