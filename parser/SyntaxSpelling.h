#pragma once

// How the explanation of a syntax error spells what it tells: the
// characters outside the language that stand for something in it, the
// canonical forms of numbers, and texts cut to a readable length.

#include <cstddef>
#include <string>
#include <string_view>

namespace SyntaxExplanation {

/// A character outside the language that stands for something in it.
struct TForeign {
    char32_t Character;
    const char* Name;
    const char* Ascii; // " " for the blanks, which stand for nothing
};

/// The foreign character c, or nullptr when it stands for nothing.
const TForeign* FindForeign(char32_t c);

constexpr char32_t SuperscriptMinus = 0x207B;

/// Superscript digits write a power: x² is x^2. -1 for other characters.
int SuperscriptDigit(char32_t c);

/// c as "U+XXXX".
std::string CodePoint(char32_t c);

/// The significant digits of a number text (digits, separators, an
/// exponent) without leading and trailing zeros, and the power of ten that
/// scales them; false when the number is zero.
bool SignificantDigits(std::string_view number, char platform, std::string& digits, long long& scale);

/// 10 to the power k as the language writes it: 1000, or 1E20 from 10^15 on.
std::string PowerOfTen(long long k);

/// Texts in messages are cut to this many bytes around the middle.
constexpr std::size_t MaxQuoted = 40;

/// text, or its start and end around "..." when it is longer than MaxQuoted
/// (cut between UTF-8 characters).
std::string Cut(std::string_view text);

} // namespace SyntaxExplanation
