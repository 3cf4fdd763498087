#pragma once

// The expression language, spelled once: the names the normalisation codes,
// the operators the split weighs, the function codes, the variables and the
// constants. Every stage reads its words from here.

#include <string_view>

namespace Qparser::Internal {

/// The function code letters, each the first operand of "#" in the coded
/// text and compared as it stands (letter case counts).
inline constexpr char SineCode = 's';
inline constexpr char CosineCode = 'c';
inline constexpr char TangentCode = 't';
inline constexpr char LnCode = 'n';
inline constexpr char LgCode = 'g';
inline constexpr char AbsCode = 'r';
inline constexpr char FunctionCodeList[] = {SineCode, CosineCode, TangentCode, LnCode, LgCode, AbsCode};
inline constexpr std::string_view FunctionCodes{FunctionCodeList, sizeof FunctionCodeList};

/// The operator that applies a function code to its argument, and the
/// remainder operator.
inline constexpr char ApplyOperator = '#';
inline constexpr char RemainderOperator = 'm';

/// A name that the normalisation replaces by its code, tested in this order
/// at every position of the text, letter case ignored: a function's name by
/// its code letter and "#", "mod" by the remainder operator.
struct TCodedName {
    std::string_view Name;
    char Code;
    bool Function;
};
inline constexpr TCodedName CodedNames[] = {{"sin", SineCode, true}, {"cos", CosineCode, true},
                                            {"tan", TangentCode, true}, {"ln", LnCode, true},
                                            {"lg", LgCode, true}, {"abs", AbsCode, true},
                                            {"mod", RemainderOperator, false}};

/// The operators that the split knows, as the evaluation tests them.
inline constexpr char OperatorList[] = {'+', '*', '-', '/', RemainderOperator, '^', ApplyOperator};
inline constexpr std::string_view Operators{OperatorList, sizeof OperatorList};

/// An operator's binding: lower splits first. Weight is what the split
/// records for it, Test what it compares with the weight recorded so far (a
/// "+" takes over from an earlier operator of its weight, a "-" does not).
/// The weights of one depth stay below DepthStep, so an operator outside a
/// pair of parentheses always splits before one inside it.
struct TBinding {
    int Weight;
    int Test;
};
inline constexpr int DepthStep = 16;

/// The binding of an operator character; Weight 0 for any other character.
constexpr TBinding BindingOf(char c)
{
    switch (c) {
    case '-': return {1, 1};
    case '+': return {2, 1};
    case '*': case '/': case RemainderOperator: return {2, 2};
    case '^': return {4, 4};
    case ApplyOperator: return {8, 8};
    default: return {0, 0};
    }
}

/// The variables, in the order in which an operand text is substituted.
inline constexpr std::string_view Variables = "xabcd";

/// Whether c is one of the characters of set: a loop the compiler unrolls,
/// where string_view::find would call memchr for a handful of characters.
constexpr bool IsOneOf(char c, std::string_view set)
{
    for (char s : set)
        if (c == s)
            return true;
    return false;
}

/// A constant: its name and the digits on either side of the decimal symbol
/// in effect.
struct TConstant {
    std::string_view Name;
    std::string_view Whole;
    std::string_view Fraction;
};
inline constexpr TConstant Constants[] = {{"pi", "3", "1415927"}, {"e", "2", "7182818"}};

} // namespace Qparser::Internal
