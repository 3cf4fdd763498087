#pragma once

// The tokens of an expression as a person writes it: numbers, names,
// function names, operators, parentheses and characters outside the
// language, read from the text without blanks (which is what the parser
// reads). The parser itself never tokenises; the explanation of a syntax
// error does, to say where a rule was broken.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace SyntaxTokens {

/// The text without its blanks, with the place in the typed text of each of
/// its bytes.
struct TView {
    std::string Text;
    std::vector<std::size_t> Source;
};

TView WithoutBlanks(const std::string& typed);

enum class TKind {
    Number,
    Name,     // a variable, a constant or a function code letter
    Function, // a function name; Op holds its code letter
    Mod,      // the remainder operator
    Operator, // + - * / ^ #; Op holds it
    Open,
    Close,
    Word,  // letters that are no names; Problem says why
    Other, // a character outside the language
};

/// Why a run of letters is no name: unknown, names written together (pix),
/// or a function code in upper case before "#".
enum class TWordProblem { Unknown, Product, LowerCode };

/// A token: bytes [Begin, End) of the text without blanks.
struct TToken {
    TKind Kind;
    std::size_t Begin;
    std::size_t End;
    char Op = 0;
    TWordProblem Problem = TWordProblem::Unknown;
    char32_t Character = 0; // Other: the character; 0 for a byte that is no UTF-8
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsSign(const TToken& t) { return t.Kind == TKind::Operator && (t.Op == '-' || t.Op == '+'); }

/// "." and "," are taken for decimal separators wherever they stand in a
/// number; the platform's separator too, unless it would read as something
/// else.
bool IsSeparator(char c, char platform);

/// A variable or constant, in any letter case.
bool IsVariableOrConstant(std::string_view name);
/// A function code letter (letter case counts).
bool IsCodeLetter(std::string_view name);

/// Splits text into variables and constants ("pi" before "p"): true when
/// the whole of it is such names, which then fill parts.
bool SplitIntoNames(std::string_view text, std::vector<std::string_view>& parts);

/// The tokens of a text without blanks, platform being the platform's
/// decimal separator.
std::vector<TToken> Tokenise(const std::string& text, char platform);

/// A parenthesis, or a bracket or brace that stands for one.
bool IsOpening(const TToken& t);
bool IsClosing(const TToken& t);

} // namespace SyntaxTokens
