/*
 * Explains why an expression text was rejected, as problems that each hold a message and optional
 * edits, where each edit replaces a span of the text. MatchParentheses must run first: it pairs
 * openings with closings and sizes FMatch, FWordProblem and FOperandAtOpen, which Walk then
 * indexes. Walk passes once over the tokens and lets CheckForeign, CheckWord and CheckNumber judge
 * single tokens. It also tracks whether an operand is due and which context (start, "(", function,
 * operator, sign, leading minus) asks for it, with OperandEnd, ImpliedProduct, StartOperand and
 * NeedsOperand serving that tracking. Spans are positions in FView.Text, and Quoted maps them back
 * to the typed text.
 */
#include "parser/TSyntaxExplainer.h"

#include "parser/Operands.h"
#include "parser/SyntaxSpelling.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/NumericEnvironment.h"

#include <algorithm>
#include <cstdio>

namespace SyntaxExplanation {

// Quotes the typed text behind the span [begin, end) of FView.Text. FView.Source maps each view
// position to a position in FTyped, and the last position used is end - 1, so end must be greater
// than begin.
std::string TSyntaxExplainer::Quoted(std::size_t begin, std::size_t end) const
{
    const std::size_t from = FView.Source[begin];
    // Appended piece by piece: "\"" + Cut(...) trips GCC 12's -Wrestrict.
    std::string quoted = "\"";
    quoted += Cut(std::string_view(FTyped).substr(from, FView.Source[end - 1] + 1 - from));
    quoted += '"';
    return quoted;
}

void TSyntaxExplainer::MatchParentheses()
{
    // The three per-token tables are reset to one entry per token, which is the size Walk and its
    // helpers index.
    FMatch.assign(FTokens.size(), None);
    FWordProblem.assign(FTokens.size(), None);
    FOperandAtOpen.assign(FTokens.size(), {});
    // A stack of open positions: each closing pairs with the latest unpaired opening, whatever
    // bracket kind either one has. In "((x)" the ")" at 3 pairs with the "(" at 1 and the one at 0
    // stays None; a closing met with an empty stack also stays None.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < FTokens.size(); ++i) {
        // Brackets count as the parentheses they stand for.
        if (IsOpening(FTokens[i])) {
            open.push_back(i);
        } else if (IsClosing(FTokens[i]) && !open.empty()) {
            FMatch[i] = open.back();
            FMatch[open.back()] = i;
            open.pop_back();
        }
    }
}

void TSyntaxExplainer::CheckNumber(std::size_t i)
{
    const TToken& token = FTokens[i];
    std::string number(TextOf(token));
    // Only the part before an exponent is searched for separators; std::min turns npos into the
    // whole length when there is no "e". When "e" ends the text, number[e + 1] reads the string's
    // terminating null, which is neither sign.
    const std::size_t e = number.find_first_of("eE");
    const bool signedExponent = e != std::string::npos && (number[e + 1] == '+' || number[e + 1] == '-');
    std::size_t separatorAt = None;
    // A second separator ends the check with one problem, as in "1.2.3"; separatorAt keeps the
    // first one.
    for (std::size_t k = 0; k < std::min(e, number.size()); ++k)
        if (IsSeparator(number[k], FPlatform)) {
            if (separatorAt != None) {
                AddAt(i, "The number " + QuotedToken(i) + " has more than one decimal separator.");
                return;
            }
            separatorAt = k;
        }
    const std::string platform(1, FPlatform);
    std::string separatorMessage;
    if (separatorAt != None) {
        const char separator = number[separatorAt];
        // With the convert flag, "." and "," become the decimal symbol in
        // effect before the number test sees them.
        const bool converted = FStages.Convert() && (separator == '.' || separator == ',');
        // This is what the number test actually meets: under the convert flag a typed "." or ","
        // has already become the decimal symbol in effect.
        const std::string seen = converted ? FStages.LandDot() : std::string(1, separator);
        if (seen != platform) {
            separatorMessage = converted ? "Every \".\" and \",\" becomes the decimal symbol \"" + seen +
                                               "\", but numbers are read with \"" + platform + "\", so " +
                                               QuotedToken(i) + " cannot be read as a number."
                                         : "The decimal separator in effect is \"" + platform + "\"; " +
                                               QuotedToken(i) + " uses \"" + std::string(1, separator) + "\".";
            // 1,000 may be a thousand or one; and where "." and "," are both
            // converted to a symbol numbers cannot hold, none can be typed.
            const bool grouping =
                e == std::string::npos && separatorAt >= 1 && separatorAt <= 3 && number.size() - separatorAt - 1 == 3;
            const bool typeable = !FStages.Convert() || (FPlatform != '.' && FPlatform != ',');
            // Worked: with platform separator "," the token "1.000" has separatorAt 1 and three
            // digits after it, so it counts as grouping and gets the message alone. "12.5" has one
            // digit after the separator and goes on with its separator replaced. Reaching here
            // with the convert flag while the platform separator is "." or ",", every typed
            // separator turns into a differing symbol, so no spelling can be offered.
            if (grouping || !typeable) {
                AddAt(i, separatorMessage);
                return;
            }
        }
        // The separator is swapped for the platform's so that the remaining tests read the value.
        // A separator message is held until the final report, which pairs it with the canonical
        // spelling as an edit.
        number[separatorAt] = FPlatform; // as the number test reads it
    }
    try {
        // A number passes without a problem only when it has no separator problem, no signed
        // exponent and is already canonical; a signed exponent is reported even in canonical form.
        if (separatorMessage.empty() && !signedExponent && Qparser::Internal::IsCanonicalNumber(number))
            return;
        long double value = 0;
        // A failed conversion is reported as out of range.
        if (!TryStrToFloat(number, value, FPlatform)) {
            AddAt(i, "The number " + QuotedToken(i) + " is beyond the range of numbers.");
            return;
        }
        if (BeyondDouble(value)) {
            AddAt(i,
                  "The number " + QuotedToken(i) + " is larger than any number that can be written (about 1.8E308).");
            return;
        }
        // canonical is how the value is written once rounded to double, using the platform
        // separator; every later report offers it as the spelling.
        const std::string canonical = FloatToStr(RoundToDouble(value), FPlatform);
        std::string digits;
        long long scale = 0;
        // SignificantDigits returns whether any digit is nonzero and yields the digits and a
        // power-of-ten scale, which the quotient below reads as the value digits times ten to the
        // scale.
        const bool nonZero = SignificantDigits(number, FPlatform, digits, scale);
        // Either the canonical text carries a negative exponent, or a nonzero number was rounded
        // to "0".
        if (canonical.find("E-") != std::string::npos || (nonZero && canonical == "0")) {
            // The exponent's "-" would be split off as a subtraction; a
            // quotient of two numbers that can be written has the value.
            if (!(nonZero && digits.size() <= 15 && scale < 0 && -scale <= 308)) {
                AddAt(i, "The number " + QuotedToken(i) + " is too small to be written, even as a quotient.");
                return;
            }
            // Worked: digits "25" with scale -7 give "25/" followed by PowerOfTen(7). A quotient
            // is offered only with at most 15 digits and a negative scale down to -308; otherwise
            // the "too small" message stands alone.
            std::string quotient = digits + "/" + PowerOfTen(-scale);
            // Alone in the text or in its parentheses it needs none of its own.
            const bool alone = (i == 0 || FTokens[i - 1].Kind == TKind::Open) &&
                               (i + 1 == FTokens.size() || FTokens[i + 1].Kind == TKind::Close);
            // Parentheses keep the quotient a single operand, so that neighbouring operators such
            // as a "/" or "^" before it cannot bind to its parts.
            if (!alone)
                quotient = "(" + quotient + ")";
            AddAt(i,
                  "Numbers below 0" + platform +
                      "0001 cannot be written as numbers, since their exponent would be read as a subtraction; " +
                      QuotedToken(i) + " is written as a quotient, " + quotient + ".",
                  {{token.Begin, token.End, quotient}});
            return;
        }
        // With more than 15 significant digits, exact holds only when the canonical text keeps the
        // same digits and scale; such a number falls through to the plain canonical spelling
        // below.
        if (nonZero && digits.size() > 15) {
            std::string kept;
            long long keptScale = 0;
            const bool exact =
                SignificantDigits(canonical, FPlatform, kept, keptScale) && kept == digits && keptScale == scale;
            // A rounded integer would be another number: none is offered.
            if (!exact && scale >= 0) {
                AddAt(i, "The integer " + QuotedToken(i) +
                             " has more than 15 digits; numbers are written with at most 15 significant digits.");
                return;
            }
            if (!exact) {
                AddAt(i,
                      "Numbers are written with at most 15 significant digits: " + QuotedToken(i) + " rounds to \"" +
                          canonical + "\".",
                      {{token.Begin, token.End, canonical}});
                return;
            }
        }
        // Reached for non-canonical spellings and for separator messages that were not stopped
        // above. In both cases the edit replaces the token with canonical.
        AddAt(i,
              !separatorMessage.empty() ? separatorMessage
                                        : "Numbers are written as the parser writes them: " + QuotedToken(i) +
                                              " is written \"" + canonical + "\".",
              {{token.Begin, token.End, canonical}});
    } catch (const Exception&) {
        // Any Exception raised by the conversions above becomes one generic problem for this
        // token.
        AddAt(i, "The number " + QuotedToken(i) + " cannot be read.");
    }
}

// Each branch stores the index of the problem it added in FWordProblem, so that ImpliedProduct can
// later attach "*" edits to that problem instead of raising a second one.
void TSyntaxExplainer::CheckWord(std::size_t i)
{
    const TToken& token = FTokens[i];
    const std::string_view word = TextOf(token);
    // The word is the code letter alone: the message adds the "#", and the edit replaces only that
    // letter with its lower case.
    if (token.Problem == TWordProblem::LowerCode) {
        const std::string lower(1, LowerAscii(word[0]));
        FWordProblem[i] =
            AddAt(i, "Function codes are written in lower case: \"" + std::string(word) + "#\" is \"" + lower + "#\".",
                  {{token.Begin, token.End, lower}});
        return;
    }
    if (token.Problem == TWordProblem::Product) {
        std::vector<std::string_view> parts;
        // Worked: if SplitIntoNames yields "x" and "a", product is "x*a", and the whole word is
        // replaced by it.
        SplitIntoNames(word, parts);
        std::string product;
        for (const std::string_view part : parts) {
            if (!product.empty())
                product += '*';
            product += part;
        }
        FWordProblem[i] =
            AddAt(i,
                  "The name " + QuotedToken(i) + " is unknown; a product of names is written with \"*\", as in " +
                      Cut(product) + ".",
                  {{token.Begin, token.End, product}});
        return;
    }
    std::string hint;
    // Hints are chosen by the lower-case name, so "SQRT" gets the same hint as "sqrt". "asin" is
    // longer than three letters and starts with "a", so it gets the inverse-function hint; "sinh"
    // gets it by its final "h".
    const std::string lower = AnsiLowerCase(std::string(word));
    if (lower == "sqrt" || lower == "root")
        hint = "; a square root is written as a power, (x)^0.5";
    else if (lower == "log")
        hint = "; ln is the natural logarithm and lg the decimal one";
    else if (lower == "exp")
        hint = "; e^x raises the 8-digit constant e";
    else if (lower.size() > 3 && (lower[0] == 'a' || lower.back() == 'h'))
        hint = "; there are no inverse or hyperbolic functions";
    FWordProblem[i] =
        AddAt(i, "The name " + QuotedToken(i) +
                     " is unknown: the functions are sin, cos, tan, ln, lg and abs, the variables x, a, b, c and d, "
                     "the constants pi and e, and mod is the remainder operator" +
                     hint + ".");
}

// Judges a token that no kind fits and adds exactly one problem for it. The result is the kind
// Walk is to treat it as, where Other means skip it; op receives the operator character and last
// the final token used.
TKind TSyntaxExplainer::CheckForeign(std::size_t i, char& op, std::size_t& last)
{
    const TToken& token = FTokens[i];
    // last stays at i unless a superscript run moves it, and Walk then skips the tokens up to it.
    last = i;
    // Character 0 marks a byte that did not decode; it is shown as two hex digits.
    if (token.Character == 0) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(FView.Text[token.Begin])));
        Add(token.Begin, token.End,
            std::string("The byte ") + byte + " is not a character of the language (the text is not UTF-8).", {}, true);
        return TKind::Other;
    }
    if (const TForeign* f = FindForeign(token.Character)) {
        const std::string ascii = f->Ascii;
        Add(token.Begin, token.End,
            std::string(f->Name) + " is not part of the language; write " +
                (ascii == " " ? "a blank" : "\"" + ascii + "\"") + " instead.",
            {{token.Begin, token.End, ascii}}, true);
        // A mapped blank leaves nothing for the walk. A mapped "pi" stands as a name, and any
        // other mapping counts, by its first character, as a parenthesis or an operator.
        if (ascii == " ")
            return TKind::Other;
        if (ascii == "pi")
            return TKind::Name;
        op = ascii[0];
        return op == '(' ? TKind::Open : op == ')' ? TKind::Close : TKind::Operator;
    }
    if (SuperscriptDigit(token.Character) >= 0 || token.Character == SuperscriptMinus) {
        // A run of superscripts is one exponent: x²³ is x^23, x⁻¹ is x^(-1).
        std::string digits;
        const bool negative = token.Character == SuperscriptMinus;
        // A leading superscript minus is no digit, so the run starts after it. Worked: a
        // superscript minus followed by a superscript one makes k start at the one; digits become
        // "1", last is that token, and the edit is "^(-1)".
        std::size_t k = negative ? i + 1 : i;
        for (; k < FTokens.size() && FTokens[k].Kind == TKind::Other && SuperscriptDigit(FTokens[k].Character) >= 0;
             ++k)
            digits += static_cast<char>('0' + SuperscriptDigit(FTokens[k].Character));
        // A superscript minus that is followed by no superscript digit has no exponent to offer.
        if (digits.empty()) {
            Add(token.Begin, token.End, "The superscript minus (U+207B) is not part of the language.", {}, true);
            return TKind::Other;
        }
        last = k - 1;
        const std::string power = negative ? "^(-" + digits + ")" : "^" + digits;
        Add(token.Begin, FTokens[last].End,
            "Superscripts are not part of the language; a power is written with \"^\": " +
                Quoted(token.Begin, FTokens[last].End) + " is \"" + Cut(power) + "\".",
            {{token.Begin, FTokens[last].End, power}}, true);
        return TKind::Other;
    }
    const std::string shown = FView.Text.substr(token.Begin, token.End - token.Begin);
    const char32_t c = token.Character;
    // Control characters (C0, DEL and C1), a final "=", a separator outside a number and anything
    // else each get their own message. Only the final "=" gets an edit, which removes it.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
        Add(token.Begin, token.End, "The control character " + CodePoint(c) + " is not part of the language.", {},
            true);
    else if (c == '=' && i + 1 == FTokens.size())
        Add(token.Begin, token.End, "An expression is written without \"=\" at its end.",
            {{token.Begin, token.End, ""}}, true);
    else if (c < 0x80 && IsSeparator(static_cast<char>(c), FPlatform))
        Add(token.Begin, token.End, "The decimal separator \"" + shown + "\" stands outside a number.", {}, true);
    else
        Add(token.Begin, token.End,
            "The character \"" + shown + "\" (" + CodePoint(c) + ") is not part of the language.", {}, true);
    return TKind::Other;
}

// The end (one past its last token) of the operand that starts at token i,
// as a sign's operand is meant: its own signs, a number, name or part in
// parentheses with the functions applied to it, and the powers it is raised
// to; None where there is none.
std::size_t TSyntaxExplainer::OperandEnd(std::size_t i) const
{
    const std::size_t n = FTokens.size();
    for (;;) {
        // Worked: for "sin(x)^2+1" starting at sin, the function is skipped and "(" jumps past its
        // ")". The "^" continues the operand, the 2 ends it, and the result is the index of "+".
        while (i < n && (IsSign(FTokens[i]) || FTokens[i].Kind == TKind::Function ||
                         (FTokens[i].Kind == TKind::Word && i + 1 < n && FTokens[i + 1].Kind == TKind::Open)))
            ++i;
        if (i >= n)
            return None;
        const TKind kind = FTokens[i].Kind;
        if (kind == TKind::Number || kind == TKind::Name || kind == TKind::Word)
            ++i;
        else if (kind == TKind::Open && FMatch[i] != None)
            i = FMatch[i] + 1;
        else
            return None;
        // Only "^" and "#" extend the operand. After one of them the loop starts over, so a sign
        // or function that follows belongs to the power, as in "2^-3".
        if (!(i < n && FTokens[i].Kind == TKind::Operator && (FTokens[i].Op == '^' || FTokens[i].Op == '#')))
            return i;
        ++i;
    }
}

// Called when an operand starts where an operator was due. FPrevious is the last token of the
// operand before it, and FOperand tells where that operand began and which operator preceded it.
void TSyntaxExplainer::ImpliedProduct(std::size_t i)
{
    const TToken& left = FTokens[FPrevious];
    const TToken& right = FTokens[i];
    // 2x is 2*x; but x2, 2^3x, 1/2x, sin2x can each be read two ways.
    const bool nameThenNumber = (left.Kind == TKind::Name || left.Kind == TKind::Word) && right.Kind == TKind::Number;
    // "*" is offered only when no other reading exists. Worked: in "2x" FOperand.After is 0, so an
    // edit inserts "*" after the 2. In "2^3x" After is "^", so the problem stands without an edit;
    // 'm' stands for mod.
    const bool ambiguous = FOperand.BareArgument || nameThenNumber || FOperand.After == '^' || FOperand.After == '#' ||
                           FOperand.After == '/' || FOperand.After == 'm';
    const bool leftWord = left.Kind == TKind::Word, rightWord = right.Kind == TKind::Word;
    if (leftWord || rightWord) {
        // A word has a problem of its own; where it is a product of names,
        // the "*" before or after it joins that problem's mending.
        const bool products = (!leftWord || left.Problem == TWordProblem::Product) &&
                              (!rightWord || right.Problem == TWordProblem::Product);
        // The problem used is the left word's when the left token is a word, otherwise the right
        // word's.
        const std::size_t problem = FWordProblem[leftWord ? FPrevious : i];
        if (products && !ambiguous && problem != None)
            FProblems[problem].Fix.push_back({left.End, left.End, "*", true});
        return;
    }
    std::vector<TEdit> fix;
    if (!ambiguous)
        fix.push_back({left.End, left.End, "*", true});
    // The quote starts where the left operand began, for example at its sign or function, and
    // reaches over a right part in parentheses up to its ")". In "2(x+1)" it quotes "2" and
    // "(x+1)".
    const std::size_t start = FOperand.Start == None ? FPrevious : FOperand.Start;
    const std::size_t rightEnd = right.Kind == TKind::Open && FMatch[i] != None ? FTokens[FMatch[i]].End : right.End;
    Add(FTokens[start].Begin, rightEnd,
        "A product is written with \"*\": there is none between " + Quoted(FTokens[start].Begin, left.End) + " and " +
            Quoted(right.Begin, rightEnd) + ".",
        std::move(fix));
}

// Token i begins an operand, or continues one that a function or sign began.
void TSyntaxExplainer::StartOperand(std::size_t i)
{
    // An operand here follows a finished one. The product is reported unless a stray ")" came
    // between them, and the new operand counts as joined to the old one by "*".
    if (!FExpectOperand) {
        if (!FStray)
            ImpliedProduct(i);
        FOperand.Start = i;
        FOperand.After = '*';
        FOperand.BareArgument = false;
        return;
    }
    if (FContext == TContext::Function) {
        // A bare argument, as in "sin2x", makes a following implied product ambiguous.
        FOperand.BareArgument = FTokens[i].Kind != TKind::Open && FTokens[i].Kind != TKind::Function;
        return;
    }
    // After a sign, the operand already started at the sign, so its start stays there.
    if (FContext == TContext::Sign || FContext == TContext::LeadingMinus)
        return;
    FOperand.Start = i;
    // After records the operator before the operand; it is 0 at the start or after "(".
    FOperand.After = FContext == TContext::Operator ? FTokens[FContextToken].Op : 0;
    FOperand.BareArgument = false;
}

// Nothing came where the walk's context needs an operand.
void TSyntaxExplainer::NeedsOperand()
{
    // In the Start and Open contexts nothing is added here; Walk reports those cases itself.
    if (FContext == TContext::Function)
        AddAt(FContextToken,
              "The function " + QuotedToken(FContextToken) + " needs an argument after it, as in sin(x).");
    else if (FContext == TContext::Operator || FContext == TContext::Sign || FContext == TContext::LeadingMinus)
        AddAt(FContextToken, "Nothing follows " +
                                 (FContext == TContext::Operator ? OperatorName(FContextToken)
                                                                 : "the sign " + QuotedToken(FContextToken)) +
                                 ".");
}

void TSyntaxExplainer::Walk()
{
    const std::size_t n = FTokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TToken& token = FTokens[i];
        TKind kind = token.Kind;
        char op = token.Op;
        // A token of no kind may stand for an ASCII one. When it does, its Op is overwritten so
        // that later lookups see that operator. A superscript run is skipped by moving i to its
        // last token.
        if (kind == TKind::Other) {
            std::size_t last = i;
            kind = CheckForeign(i, op, last);
            i = last;
            if (kind == TKind::Other)
                continue;
            FTokens[i].Op = op;
        } else if (kind == TKind::Word) {
            CheckWord(i);
            // An unknown name before "(" is read as a function, elsewhere as an operand.
            if (token.Problem == TWordProblem::Unknown && i + 1 < n && FTokens[i + 1].Kind == TKind::Open)
                kind = TKind::Function;
        } else if (kind == TKind::Number) {
            CheckNumber(i);
        }

        switch (kind) {
        case TKind::Number:
        case TKind::Name:
        case TKind::Word:
            StartOperand(i);
            FExpectOperand = false;
            break;
        case TKind::Function:
            StartOperand(i);
            FExpectOperand = true;
            FContext = TContext::Function;
            FContextToken = i;
            break;
        case TKind::Open:
            StartOperand(i);
            // Double parentheses are checked only for tokens that were "(" from the start, because
            // token still has its old kind. Worked: in "((x))" the inner pair closes right before
            // the outer one, so the edits remove the outer "(" and ")".
            if (token.Kind == TKind::Open && FMatch[i] != None && i + 1 < n && FTokens[i + 1].Kind == TKind::Open &&
                FMatch[i + 1] != None && FMatch[i + 1] + 1 == FMatch[i] && FTokens[FMatch[i]].Kind == TKind::Close)
                Add(token.Begin, FTokens[FMatch[i]].End,
                    "A part may be enclosed in one pair of parentheses only; here there are two.",
                    {{token.Begin, token.End, ""}, {FTokens[FMatch[i]].Begin, FTokens[FMatch[i]].End, ""}});
            else if (FMatch[i] == i + 1)
                Add(token.Begin, FTokens[i + 1].End, "There is nothing between \"(\" and \")\".");
            // The operand state before "(" is saved so that at its ")" the whole part in
            // parentheses continues that operand; "-(x)" still starts at the "-".
            FOperandAtOpen[i] = FOperand;
            FExpectOperand = true;
            FContext = TContext::Open;
            FContextToken = i;
            break;
        case TKind::Close:
            if (FMatch[i] == None) {
                // Only a stray ")" at the end is plainly one too many.
                bool trailing = true;
                // Worked: in "x))" both ")" are unmatched and trailing, so each gets an edit
                // deleting it. In "x)+1" a "+" follows the ")", so no edit is offered.
                for (std::size_t k = i; k < n && trailing; ++k)
                    trailing = IsClosing(FTokens[k]) && FMatch[k] == None;
                AddAt(i, "This " + QuotedToken(i) + " has no matching \"(\" before it.",
                      trailing ? std::vector<TEdit>{{token.Begin, token.End, ""}} : std::vector<TEdit>{});
                // What follows it is no product with what came before.
                FStray = true;
                // continue leaves FStray set and FPrevious unchanged for the next token.
                continue;
            }
            // An empty "()" was already reported at its "(".
            if (FExpectOperand && FMatch[i] + 1 != i)
                NeedsOperand();
            FOperand = FOperandAtOpen[FMatch[i]];
            FExpectOperand = false;
            break;
        case TKind::Operator:
        case TKind::Mod:
            // mod is tracked as 'm', the code that ImpliedProduct checks for.
            if (kind == TKind::Mod)
                op = 'm';
            // After a finished operand this is the binary operator itself, and the next operand is
            // now due.
            if (!FExpectOperand) {
                FExpectOperand = true;
                FContext = TContext::Operator;
                FContextToken = i;
                break;
            }
            // A "-" at the start or after "(" is a plain negation, and the operand begins at it.
            if (op == '-' && (FContext == TContext::Start || FContext == TContext::Open)) {
                FOperand.Start = i;
                FOperand.After = 0;
                FOperand.BareArgument = false;
                FContext = TContext::LeadingMinus;
                FContextToken = i;
                break;
            }
            if ((op == '-' || op == '+') && FContext != TContext::Start && FContext != TContext::Open) {
                const std::string after = FContext == TContext::Function ? "the function " + QuotedToken(FContextToken)
                                          : FContext == TContext::Operator ? OperatorName(FContextToken)
                                                                           : "the sign " + QuotedToken(FContextToken);
                if (op == '+') {
                    // sin+1 may mean sin(1) or sin(x)+1: only after an operator is it plain.
                    std::vector<TEdit> fix;
                    if (FContext != TContext::Function)
                        fix.push_back({token.Begin, token.End, ""});
                    AddAt(i, "A \"+\" sign directly after " + after + " is not allowed; it can be left out.",
                          std::move(fix));
                    break;
                }
                std::vector<TEdit> fix;
                // Worked: in "2*-3^2", OperandEnd returns the index past the final 2. The edits
                // insert "(" before "-" and ")" after that 2, giving "2*(-3^2)".
                if (const std::size_t end = OperandEnd(i + 1); end != None)
                    fix = {{token.Begin, token.Begin, "("}, {FTokens[end - 1].End, FTokens[end - 1].End, ")", true}};
                AddAt(i, "A sign directly after " + after + " must be put in parentheses with its operand, as in (-3).",
                      std::move(fix));
                // After an operator, the operand restarts at the sign so that later messages quote
                // it together with its sign.
                if (FContext == TContext::Operator) {
                    FOperand.Start = i;
                    FOperand.After = FTokens[FContextToken].Op;
                    FOperand.BareArgument = false;
                }
                FContext = TContext::Sign;
                FContextToken = i;
                break;
            }
            if (op == '+') {
                AddAt(i, "A number is written without a \"+\" sign.", {{token.Begin, token.End, ""}});
                break;
            }
            // Two "*" tokens with nothing between them, not even a blank, form one "**". The
            // earlier token's Op becomes '^' so that later messages and OperandEnd read a power,
            // and the context stays on that token.
            if (op == '*' && FContext == TContext::Operator && FContextToken + 1 == i &&
                FTokens[FContextToken].Op == '*' && FTokens[FContextToken].End == token.Begin) {
                Add(FTokens[FContextToken].Begin, token.End, "A power is written with \"^\", not \"**\".",
                    {{FTokens[FContextToken].Begin, token.End, "^"}});
                FTokens[FContextToken].Op = '^';
                break;
            }
            if (FContext == TContext::Function)
                NeedsOperand();
            else if (FContext == TContext::Start || FContext == TContext::Open)
                AddAt(i, "Nothing comes before " + OperatorName(i) + ".");
            else
                Add(FTokens[FContextToken].Begin, token.End,
                    "Nothing stands between " +
                        (FContext == TContext::Operator ? OperatorName(FContextToken)
                                                        : "the sign " + QuotedToken(FContextToken)) +
                        " and " + OperatorName(i) + ".");
            // Whatever was reported, the walk goes on as it would after this operator.
            FContext = TContext::Operator;
            FContextToken = i;
            break;
        case TKind::Other:
            break;
        }
        // FPrevious keeps the last token that took part in the walk; skipped tokens leave it
        // unchanged.
        FPrevious = i;
        FStray = false;
    }
    // At the end, a missing operand is reported only when a context token exists and the context
    // is not Open; an unmatched "(" is handled by the loop below. That loop appends one ")" edit
    // at the end of the text for each unmatched opening.
    if (FExpectOperand && FContextToken != None && FContext != TContext::Open)
        NeedsOperand();
    // A "(" without a partner: its ")" is taken to belong at the end.
    for (std::size_t i = 0; i < n; ++i)
        if (IsOpening(FTokens[i]) && FMatch[i] == None)
            AddAt(i, "This " + QuotedToken(i) + " has no matching \")\".",
                  {{FView.Text.size(), FView.Text.size(), ")", true}});
}

} // namespace SyntaxExplanation
