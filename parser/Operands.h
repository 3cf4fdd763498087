#pragma once

// The operand test of tree construction and the resolver of variables and
// constants that both operand conversions (the plain StrToLongDouble and the
// cached one of the evaluation program) use.

#include "parser/Language.h"

#include "platform/Conversions.h"

#include <cstddef>
#include <string>

namespace Qparser::Internal {

/// The number test: the text converted with the platform's decimal
/// separator, rounded to double and rendered back in the general format
/// with 15 significant digits must give the text. Plain integers and
/// decimals are decided from their digits.
bool IsCanonicalNumber(const std::string& text);
/// The number test by the round trip itself: the oracle of the one above.
bool IsCanonicalNumberReference(const std::string& text);

/// Whether a text is a single operand: a function code letter, a variable or
/// a constant in any letter case, or a number in canonical form.
bool IsOperandText(const std::string& text);

/// The text an operand stands for once the variables are substituted: each
/// name is tested once, in order, on what the tests before it left, letter
/// case ignored (so x holding "a" gives the text of a, while a holding "x"
/// stays the text x). textOf(i) gives the text of variable Variables[i]; it
/// is asked only for the variables the operand comes to name.
template <typename TTextOf>
const std::string& SubstituteVariables(const std::string& operand, TTextOf textOf)
{
    const std::string* t = &operand;
    for (std::size_t i = 0; i < Variables.size(); ++i)
        if (t->size() == 1 && LowerAscii((*t)[0]) == Variables[i])
            t = &textOf(i);
    return *t;
}

/// The constant that a text names, letter case ignored, or nullptr.
const TConstant* ConstantNamed(const std::string& text);

} // namespace Qparser::Internal
