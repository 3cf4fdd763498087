// Explains a text that CreateTree refuses. The parser itself only says yes
// or no: it splits by operator binding and tests the parts, so where its
// splitting fails says little about what the user typed. Here the text is
// read again the way a person writes it, as numbers, names, operators and
// parentheses in a row, against the rules in which this language differs
// from school arithmetic. Each rule the text breaks is a problem with a
// place and, where the intent is plain, edits that mend it. The first
// problem is the explanation; the text with every edit applied (round after
// round, until the parser accepts it) is the suggestion, which is only made
// once the parser's own stages have built it into a tree.
#include "parser/Operands.h"
#include "parser/ParserUnit.h"
#include "parser/SyntaxTokens.h"
#include "parser/TParserPipeline.h"
#include "parser/TSyntaxExplanation.h"
#include "parser/Tree.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/NumericEnvironment.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using namespace SyntaxTokens;

namespace {

constexpr std::size_t None = static_cast<std::size_t>(-1);

// The unit the explanation builds its trees in: one of its own on each
// thread, so that checking a suggestion never touches a parser unit's shared
// tree, program or buffers.
TParserUnit& ExplanationUnit()
{
    thread_local Tree root;
    thread_local TParserUnit unit(root);
    return unit;
}

// The parser stages as CreateTree runs them, on a parser of their own with
// the decimal symbol and convert flag that the explained CreateTree read.
class TStages {
public:
    TStages(const std::string& landDot, bool convert) : FParser(ExplanationUnit, {})
    {
        FParser.SetOverwriteDecimalSymbol(landDot);
        FParser.SetConvertAllColonsAndDots(convert);
        FParser.InitLandDot();
    }
    TStages(const TStages&) = delete;
    TStages& operator=(const TStages&) = delete;

    /// Whether CreateTree builds text: the same stages and limits.
    bool Accepts(const std::string& text)
    {
        std::string normalised = FParser.EntferneLeerzeichen(text);
        if (normalised.size() > TParserPipeline::MaxExpressionLength)
            return false;
        normalised = FParser.WandleSinCosTanUm(FParser.EntferneKlammern(normalised));
        if (normalised.size() > TParserPipeline::MaxExpressionLength)
            return false;
        Tree root;
        const bool built = FParser.BuildTree(&root, normalised);
        ExplanationUnit().Nodes.Recycle(root);
        return built;
    }

    /// The length of a text without blanks once CreateTree has normalised it.
    std::size_t NormalisedLength(const std::string& blankless) const
    {
        return FParser.WandleSinCosTanUm(FParser.EntferneKlammern(blankless)).size();
    }

    const std::string& LandDot() const { return FParser.LandDot(); }
    bool Convert() const { return FParser.ConvertAllColonsAndDots(); }

private:
    TParserPipeline FParser;
};

// ---------------------------------------------------------------------------
// Characters outside the language that stand for something in it.

struct TForeign {
    char32_t Character;
    const char* Name;
    const char* Ascii; // " " for the blanks, which stand for nothing
};

constexpr TForeign ForeignCharacters[] = {
    {0x09, "A tab", " "},
    {0x0A, "A line break", " "},
    {0x0D, "A carriage return", " "},
    {0xA0, "A non-breaking blank (U+00A0)", " "},
    {0x2007, "A figure space (U+2007)", " "},
    {0x2009, "A thin space (U+2009)", " "},
    {0x202F, "A narrow non-breaking blank (U+202F)", " "},
    {0xD7, "The multiplication sign \"\xC3\x97\" (U+00D7)", "*"},
    {0xB7, "The middle dot \"\xC2\xB7\" (U+00B7)", "*"},
    {0x22C5, "The dot operator \"\xE2\x8B\x85\" (U+22C5)", "*"},
    {0x2217, "The asterisk operator \"\xE2\x88\x97\" (U+2217)", "*"},
    {0xF7, "The division sign \"\xC3\xB7\" (U+00F7)", "/"},
    {0x2215, "The division slash \"\xE2\x88\x95\" (U+2215)", "/"},
    {0x2212, "The minus sign \"\xE2\x88\x92\" (U+2212)", "-"},
    {0x2013, "The en dash \"\xE2\x80\x93\" (U+2013)", "-"},
    {0x2010, "The hyphen \"\xE2\x80\x90\" (U+2010)", "-"},
    {0x3C0, "The letter \"\xCF\x80\" (U+03C0)", "pi"},
    {'[', "The bracket \"[\"", "("},
    {']', "The bracket \"]\"", ")"},
    {'{', "The brace \"{\"", "("},
    {'}', "The brace \"}\"", ")"},
};

constexpr char32_t SuperscriptMinus = 0x207B;

// Superscript digits write a power: x² is x^2. -1 for other characters.
int SuperscriptDigit(char32_t c)
{
    switch (c) {
    case 0x2070: return 0;
    case 0xB9: return 1;
    case 0xB2: return 2;
    case 0xB3: return 3;
    default: return c >= 0x2074 && c <= 0x2079 ? static_cast<int>(c - 0x2070) : -1;
    }
}

std::string CodePoint(char32_t c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// ---------------------------------------------------------------------------
// Problems and the edits that mend them.

// An edit of the blank-free text: bytes [Begin, End) replaced by Text. An
// insertion (Begin == End) goes right after the byte before it (After) or
// right before the byte at Begin, so blanks around it stay where they were.
struct TEdit {
    std::size_t Begin;
    std::size_t End;
    std::string Text;
    bool After = false;
};

struct TProblem {
    std::size_t Begin; // bytes of the blank-free text
    std::size_t End;
    std::string Message;
    std::vector<TEdit> Fix; // empty: no unambiguous correction
    bool Lexical = false;   // a character outside the language, told first
};

struct TTypedEdit {
    std::size_t Begin;
    std::size_t End;
    std::string Text;
    // At one place: closing parentheses, then operators, then openings (so
    // "2*-3x" becomes "2*(-3)*x"), then replacements.
    int Rank;
};

int RankOf(const TEdit& edit)
{
    if (edit.Begin != edit.End)
        return 3;
    return edit.Text == ")" ? 0 : edit.Text == "(" ? 2 : 1;
}

// The typed text with the edits applied; an edit that overlaps an earlier one
// waits for the next round.
std::string Apply(const std::string& typed, const TView& view, const std::vector<TProblem>& problems)
{
    std::vector<TTypedEdit> edits;
    for (const TProblem& problem : problems)
        for (const TEdit& edit : problem.Fix) {
            std::size_t begin = 0, end = 0;
            if (edit.Begin != edit.End) {
                begin = view.Source[edit.Begin];
                end = view.Source[edit.End - 1] + 1;
            } else if (edit.After && edit.Begin > 0) {
                begin = end = view.Source[edit.Begin - 1] + 1;
            } else {
                begin = end = edit.Begin < view.Source.size() ? view.Source[edit.Begin] : typed.size();
            }
            edits.push_back({begin, end, edit.Text, RankOf(edit)});
        }
    std::stable_sort(edits.begin(), edits.end(), [](const TTypedEdit& a, const TTypedEdit& b) {
        return a.Begin != b.Begin ? a.Begin < b.Begin : a.Rank < b.Rank;
    });
    std::string out;
    out.reserve(typed.size() + 16);
    std::size_t at = 0;
    for (const TTypedEdit& edit : edits) {
        if (edit.Begin < at)
            continue;
        out.append(typed, at, edit.Begin - at);
        out += edit.Text;
        at = edit.End;
    }
    out.append(typed, at, std::string::npos);
    return out;
}

// ---------------------------------------------------------------------------
// Numbers.

// The significant digits of a number text (digits, separators, an exponent)
// without leading and trailing zeros, and the power of ten that scales them;
// false when the number is zero.
bool SignificantDigits(std::string_view number, char platform, std::string& digits, long long& scale)
{
    const std::size_t e = number.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t j = e + 1;
        const bool negative = j < number.size() && number[j] == '-';
        if (j < number.size() && (number[j] == '-' || number[j] == '+'))
            ++j;
        for (; j < number.size(); ++j)
            exponent = std::min(exponent * 10 + (number[j] - '0'), 1000000LL);
        if (negative)
            exponent = -exponent;
    }
    digits.clear();
    long long shift = 0;
    bool fraction = false;
    for (const char c : number.substr(0, e)) {
        if (IsSeparator(c, platform)) {
            fraction = true;
        } else {
            digits += c;
            shift -= fraction;
        }
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return false;
    const std::size_t last = digits.find_last_not_of('0');
    scale = exponent + shift + static_cast<long long>(digits.size() - 1 - last);
    digits = digits.substr(first, last + 1 - first);
    return true;
}

// 10 to the power k as the language writes it: 1000, or 1E20 from 10^15 on.
std::string PowerOfTen(long long k)
{
    return k <= 14 ? "1" + std::string(static_cast<std::size_t>(k), '0') : "1E" + std::to_string(k);
}

// Texts in messages are cut to this many bytes around the middle.
constexpr std::size_t MaxQuoted = 40;

// text, or its start and end around "..." when it is longer than MaxQuoted
// (cut between UTF-8 characters).
std::string Cut(std::string_view text)
{
    if (text.size() <= MaxQuoted)
        return std::string(text);
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::size_t head = MaxQuoted / 2;
    while (head > 0 && continuation(text[head]))
        --head;
    std::size_t tail = text.size() - MaxQuoted / 2;
    while (tail < text.size() && continuation(text[tail]))
        ++tail;
    return std::string(text.substr(0, head)) + "..." + std::string(text.substr(tail));
}

// The walk's place: what came before it.
enum class TContext { Start, Open, Operator, Function, LeadingMinus, Sign };

class TExplainer {
public:
    TExplainer(const std::string& typed, const TStages& stages)
        : FTyped(typed), FView(WithoutBlanks(typed)), FStages(stages), FPlatform(DecimalSeparator())
    {
        FTokens = Tokenise(FView.Text, FPlatform);
        MatchParentheses();
        Walk();
    }

    const TView& View() const { return FView; }
    const std::vector<TProblem>& Problems() const { return FProblems; }

private:
    std::string Quoted(std::size_t begin, std::size_t end) const;
    std::string QuotedToken(std::size_t i) const { return Quoted(FTokens[i].Begin, FTokens[i].End); }
    std::string_view TextOf(const TToken& t) const
    {
        return std::string_view(FView.Text).substr(t.Begin, t.End - t.Begin);
    }
    std::string OperatorName(std::size_t i) const
    {
        return FTokens[i].Kind == TKind::Mod ? std::string("\"mod\"") : "the operator " + QuotedToken(i);
    }

    std::size_t Add(std::size_t begin, std::size_t end, std::string message, std::vector<TEdit> fix = {},
                    bool lexical = false)
    {
        FProblems.push_back({begin, end, std::move(message), std::move(fix), lexical});
        return FProblems.size() - 1;
    }
    std::size_t AddAt(std::size_t i, std::string message, std::vector<TEdit> fix = {})
    {
        return Add(FTokens[i].Begin, FTokens[i].End, std::move(message), std::move(fix));
    }

    void MatchParentheses();
    void CheckNumber(std::size_t i);
    void CheckWord(std::size_t i);
    /// Notes the problem of a character outside the language; the kind it
    /// stands for (Other when none), its operator in op, and in last the
    /// last token it covers.
    TKind CheckForeign(std::size_t i, char& op, std::size_t& last);
    std::size_t OperandEnd(std::size_t i) const;
    void ImpliedProduct(std::size_t i);
    void StartOperand(std::size_t i);
    void NeedsOperand();
    void Walk();

    const std::string& FTyped;
    TView FView;
    const TStages& FStages;
    const char FPlatform;
    std::vector<TToken> FTokens;
    std::vector<std::size_t> FMatch;
    std::vector<TProblem> FProblems;
    // The problem noted for a word token, by token.
    std::vector<std::size_t> FWordProblem;

    // The walk's state.
    bool FExpectOperand = true;
    TContext FContext = TContext::Start;
    std::size_t FContextToken = None; // the operator, function or sign of the context
    std::size_t FPrevious = None;     // the last token that counted
    bool FStray = false;              // a ")" without partner came after it
    // The operand before the walk's place: its first token, what stood
    // before it, and whether it holds a function argument without
    // parentheses. A product is only mended where it cannot be read two ways.
    struct TOperand {
        std::size_t Start = None;
        char After = 0; // the operator before it, or 0
        bool BareArgument = false;
    } FOperand;
    // The operand state at each "(", which its ")" brings back: the part in
    // parentheses is the operand.
    std::vector<TOperand> FOperandAtOpen;
};

std::string TExplainer::Quoted(std::size_t begin, std::size_t end) const
{
    const std::size_t from = FView.Source[begin];
    // Appended piece by piece: "\"" + Cut(...) trips GCC 12's -Wrestrict.
    std::string quoted = "\"";
    quoted += Cut(std::string_view(FTyped).substr(from, FView.Source[end - 1] + 1 - from));
    quoted += '"';
    return quoted;
}

void TExplainer::MatchParentheses()
{
    FMatch.assign(FTokens.size(), None);
    FWordProblem.assign(FTokens.size(), None);
    FOperandAtOpen.assign(FTokens.size(), {});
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

void TExplainer::CheckNumber(std::size_t i)
{
    const TToken& token = FTokens[i];
    std::string number(TextOf(token));
    const std::size_t e = number.find_first_of("eE");
    const bool signedExponent = e != std::string::npos && (number[e + 1] == '+' || number[e + 1] == '-');
    std::size_t separatorAt = None;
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
            if (grouping || !typeable) {
                AddAt(i, separatorMessage);
                return;
            }
        }
        number[separatorAt] = FPlatform; // as the number test reads it
    }
    try {
        if (separatorMessage.empty() && !signedExponent && Qparser::Internal::IsCanonicalNumber(number))
            return;
        long double value = 0;
        if (!TryStrToFloat(number, value, FPlatform)) {
            AddAt(i, "The number " + QuotedToken(i) + " is beyond the range of numbers.");
            return;
        }
        if (BeyondDouble(value)) {
            AddAt(i,
                  "The number " + QuotedToken(i) + " is larger than any number that can be written (about 1.8E308).");
            return;
        }
        const std::string canonical = FloatToStr(RoundToDouble(value), FPlatform);
        std::string digits;
        long long scale = 0;
        const bool nonZero = SignificantDigits(number, FPlatform, digits, scale);
        if (canonical.find("E-") != std::string::npos || (nonZero && canonical == "0")) {
            // The exponent's "-" would be split off as a subtraction; a
            // quotient of two numbers that can be written has the value.
            if (!(nonZero && digits.size() <= 15 && scale < 0 && -scale <= 308)) {
                AddAt(i, "The number " + QuotedToken(i) + " is too small to be written, even as a quotient.");
                return;
            }
            std::string quotient = digits + "/" + PowerOfTen(-scale);
            // Alone in the text or in its parentheses it needs none of its own.
            const bool alone = (i == 0 || FTokens[i - 1].Kind == TKind::Open) &&
                               (i + 1 == FTokens.size() || FTokens[i + 1].Kind == TKind::Close);
            if (!alone)
                quotient = "(" + quotient + ")";
            AddAt(i,
                  "Numbers below 0" + platform +
                      "0001 cannot be written as numbers, since their exponent would be read as a subtraction; " +
                      QuotedToken(i) + " is written as a quotient, " + quotient + ".",
                  {{token.Begin, token.End, quotient}});
            return;
        }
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
        AddAt(i,
              !separatorMessage.empty() ? separatorMessage
                                        : "Numbers are written as the parser writes them: " + QuotedToken(i) +
                                              " is written \"" + canonical + "\".",
              {{token.Begin, token.End, canonical}});
    } catch (const Exception&) {
        AddAt(i, "The number " + QuotedToken(i) + " cannot be read.");
    }
}

void TExplainer::CheckWord(std::size_t i)
{
    const TToken& token = FTokens[i];
    const std::string_view word = TextOf(token);
    if (token.Problem == TWordProblem::LowerCode) {
        const std::string lower(1, LowerAscii(word[0]));
        FWordProblem[i] =
            AddAt(i, "Function codes are written in lower case: \"" + std::string(word) + "#\" is \"" + lower + "#\".",
                  {{token.Begin, token.End, lower}});
        return;
    }
    if (token.Problem == TWordProblem::Product) {
        std::vector<std::string_view> parts;
        SplitIntoNames(word, parts);
        std::string product;
        for (const std::string_view part : parts)
            product += (product.empty() ? "" : "*") + std::string(part);
        FWordProblem[i] = AddAt(i,
                                "The name " + QuotedToken(i) +
                                    " is unknown; a product of names is written with \"*\", as in " + Cut(product) +
                                    ".",
                                {{token.Begin, token.End, product}});
        return;
    }
    std::string hint;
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

TKind TExplainer::CheckForeign(std::size_t i, char& op, std::size_t& last)
{
    const TToken& token = FTokens[i];
    last = i;
    if (token.Character == 0) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(FView.Text[token.Begin])));
        Add(token.Begin, token.End,
            std::string("The byte ") + byte + " is not a character of the language (the text is not UTF-8).", {}, true);
        return TKind::Other;
    }
    for (const TForeign& f : ForeignCharacters) {
        if (f.Character != token.Character)
            continue;
        const std::string ascii = f.Ascii;
        Add(token.Begin, token.End,
            std::string(f.Name) + " is not part of the language; write " +
                (ascii == " " ? "a blank" : "\"" + ascii + "\"") + " instead.",
            {{token.Begin, token.End, ascii}}, true);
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
        std::size_t k = negative ? i + 1 : i;
        for (; k < FTokens.size() && FTokens[k].Kind == TKind::Other && SuperscriptDigit(FTokens[k].Character) >= 0;
             ++k)
            digits += static_cast<char>('0' + SuperscriptDigit(FTokens[k].Character));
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
std::size_t TExplainer::OperandEnd(std::size_t i) const
{
    const std::size_t n = FTokens.size();
    for (;;) {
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
        if (!(i < n && FTokens[i].Kind == TKind::Operator && (FTokens[i].Op == '^' || FTokens[i].Op == '#')))
            return i;
        ++i;
    }
}

void TExplainer::ImpliedProduct(std::size_t i)
{
    const TToken& left = FTokens[FPrevious];
    const TToken& right = FTokens[i];
    // 2x is 2*x; but x2, 2^3x, 1/2x, sin2x can each be read two ways.
    const bool nameThenNumber = (left.Kind == TKind::Name || left.Kind == TKind::Word) && right.Kind == TKind::Number;
    const bool ambiguous = FOperand.BareArgument || nameThenNumber || FOperand.After == '^' || FOperand.After == '#' ||
                           FOperand.After == '/' || FOperand.After == 'm';
    const bool leftWord = left.Kind == TKind::Word, rightWord = right.Kind == TKind::Word;
    if (leftWord || rightWord) {
        // A word has a problem of its own; where it is a product of names,
        // the "*" before or after it joins that problem's mending.
        const bool products = (!leftWord || left.Problem == TWordProblem::Product) &&
                              (!rightWord || right.Problem == TWordProblem::Product);
        const std::size_t problem = FWordProblem[leftWord ? FPrevious : i];
        if (products && !ambiguous && problem != None)
            FProblems[problem].Fix.push_back({left.End, left.End, "*", true});
        return;
    }
    std::vector<TEdit> fix;
    if (!ambiguous)
        fix.push_back({left.End, left.End, "*", true});
    const std::size_t start = FOperand.Start == None ? FPrevious : FOperand.Start;
    const std::size_t rightEnd = right.Kind == TKind::Open && FMatch[i] != None ? FTokens[FMatch[i]].End : right.End;
    Add(FTokens[start].Begin, rightEnd,
        "A product is written with \"*\": there is none between " + Quoted(FTokens[start].Begin, left.End) + " and " +
            Quoted(right.Begin, rightEnd) + ".",
        std::move(fix));
}

// Token i begins an operand, or continues one that a function or sign began.
void TExplainer::StartOperand(std::size_t i)
{
    if (!FExpectOperand) {
        if (!FStray)
            ImpliedProduct(i);
        FOperand.Start = i;
        FOperand.After = '*';
        FOperand.BareArgument = false;
        return;
    }
    if (FContext == TContext::Function) {
        FOperand.BareArgument = FTokens[i].Kind != TKind::Open && FTokens[i].Kind != TKind::Function;
        return;
    }
    if (FContext == TContext::Sign || FContext == TContext::LeadingMinus)
        return;
    FOperand.Start = i;
    FOperand.After = FContext == TContext::Operator ? FTokens[FContextToken].Op : 0;
    FOperand.BareArgument = false;
}

// Nothing came where the walk's context needs an operand.
void TExplainer::NeedsOperand()
{
    if (FContext == TContext::Function)
        AddAt(FContextToken,
              "The function " + QuotedToken(FContextToken) + " needs an argument after it, as in sin(x).");
    else if (FContext == TContext::Operator || FContext == TContext::Sign || FContext == TContext::LeadingMinus)
        AddAt(FContextToken, "Nothing follows " +
                                 (FContext == TContext::Operator ? OperatorName(FContextToken)
                                                                 : "the sign " + QuotedToken(FContextToken)) +
                                 ".");
}

void TExplainer::Walk()
{
    const std::size_t n = FTokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TToken& token = FTokens[i];
        TKind kind = token.Kind;
        char op = token.Op;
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
            if (token.Kind == TKind::Open && FMatch[i] != None && i + 1 < n && FTokens[i + 1].Kind == TKind::Open &&
                FMatch[i + 1] != None && FMatch[i + 1] + 1 == FMatch[i] && FTokens[FMatch[i]].Kind == TKind::Close)
                Add(token.Begin, FTokens[FMatch[i]].End,
                    "A part may be enclosed in one pair of parentheses only; here there are two.",
                    {{token.Begin, token.End, ""}, {FTokens[FMatch[i]].Begin, FTokens[FMatch[i]].End, ""}});
            else if (FMatch[i] == i + 1)
                Add(token.Begin, FTokens[i + 1].End, "There is nothing between \"(\" and \")\".");
            FOperandAtOpen[i] = FOperand;
            FExpectOperand = true;
            FContext = TContext::Open;
            FContextToken = i;
            break;
        case TKind::Close:
            if (FMatch[i] == None) {
                // Only a stray ")" at the end is plainly one too many.
                bool trailing = true;
                for (std::size_t k = i; k < n && trailing; ++k)
                    trailing = IsClosing(FTokens[k]) && FMatch[k] == None;
                AddAt(i, "This " + QuotedToken(i) + " has no matching \"(\" before it.",
                      trailing ? std::vector<TEdit>{{token.Begin, token.End, ""}} : std::vector<TEdit>{});
                // What follows it is no product with what came before.
                FStray = true;
                continue;
            }
            if (FExpectOperand && FMatch[i] + 1 != i)
                NeedsOperand();
            FOperand = FOperandAtOpen[FMatch[i]];
            FExpectOperand = false;
            break;
        case TKind::Operator:
        case TKind::Mod:
            if (kind == TKind::Mod)
                op = 'm';
            if (!FExpectOperand) {
                FExpectOperand = true;
                FContext = TContext::Operator;
                FContextToken = i;
                break;
            }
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
                if (const std::size_t end = OperandEnd(i + 1); end != None)
                    fix = {{token.Begin, token.Begin, "("}, {FTokens[end - 1].End, FTokens[end - 1].End, ")", true}};
                AddAt(i, "A sign directly after " + after + " must be put in parentheses with its operand, as in (-3).",
                      std::move(fix));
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
            FContext = TContext::Operator;
            FContextToken = i;
            break;
        case TKind::Other: break;
        }
        FPrevious = i;
        FStray = false;
    }
    if (FExpectOperand && FContextToken != None && FContext != TContext::Open)
        NeedsOperand();
    // A "(" without a partner: its ")" is taken to belong at the end.
    for (std::size_t i = 0; i < n; ++i)
        if (IsOpening(FTokens[i]) && FMatch[i] == None)
            AddAt(i, "This " + QuotedToken(i) + " has no matching \")\".",
                  {{FView.Text.size(), FView.Text.size(), ")", true}});
}

bool Mendable(const std::vector<TProblem>& problems)
{
    return std::any_of(problems.begin(), problems.end(), [](const TProblem& p) { return !p.Fix.empty(); });
}

// The column (from 1) of each byte of text: that of the UTF-8 character it
// belongs to (a byte that is no UTF-8 counts as one); the end has the next.
std::vector<int> Columns(const std::string& text)
{
    std::vector<int> columns(text.size() + 1);
    int column = 1;
    for (std::size_t i = 0; i < text.size(); ++column) {
        char32_t c = 0;
        const std::size_t length = std::max<std::size_t>(DecodeUtf8Character(std::string_view(text).substr(i), c), 1);
        for (std::size_t k = 0; k < length; ++k)
            columns[i + k] = column;
        i += length;
    }
    columns[text.size()] = column;
    return columns;
}

// The problem told: characters outside the language before all else, since
// they make the rest hard to read; then the leftmost.
const TProblem& First(const std::vector<TProblem>& problems)
{
    return *std::min_element(problems.begin(), problems.end(), [](const TProblem& a, const TProblem& b) {
        return a.Lexical != b.Lexical ? a.Lexical : a.Begin < b.Begin;
    });
}

// Each round mends every problem it finds; some only show once another is
// mended (a doubled pair inside a doubled pair, an added ")" that doubles a
// pair), so a few rounds are allowed.
constexpr int MaxRounds = 8;

} // namespace

TSyntaxExplanation ExplainSyntaxError(const std::string& text, const std::string& landDot, bool convert)
{
    const TFloatControlGuard guard;
    TStages stages(landDot, convert);
    if (stages.Accepts(text))
        return {};
    const std::vector<int> columns = Columns(text);
    const int characters = columns[text.size()] - 1;
    TSyntaxExplanation explanation;
    const TExplainer explainer(text, stages);
    const TView& view = explainer.View();
    if (view.Text.empty()) {
        explanation.Column = 1;
        explanation.Length = characters;
        explanation.Message = characters == 0 ? "The expression is empty." : "The expression holds only blanks.";
        return explanation;
    }
    if (view.Text.size() > TParserPipeline::MaxExpressionLength ||
        stages.NormalisedLength(view.Text) > TParserPipeline::MaxExpressionLength) {
        explanation.Column = 1;
        explanation.Length = characters;
        explanation.Message = "The expression is longer than the limit of " +
                              std::to_string(TParserPipeline::MaxExpressionLength) +
                              " characters, counted without blanks and with the function names coded.";
        return explanation;
    }
    const auto span = [&](std::size_t begin, std::size_t end) {
        explanation.Column = columns[view.Source[begin]];
        explanation.Length = columns[view.Source[end - 1]] - explanation.Column + 1;
    };
    const std::vector<TProblem>& problems = explainer.Problems();
    if (problems.empty()) {
        span(0, view.Text.size());
        explanation.Message = "This text cannot be built into an expression.";
        return explanation;
    }
    const TProblem& first = First(problems);
    span(first.Begin, first.End);
    explanation.Message = first.Message;

    std::string candidate = Apply(text, view, problems);
    for (int round = 1; Mendable(problems) && candidate != text && round <= MaxRounds; ++round) {
        if (stages.Accepts(candidate)) {
            explanation.Suggestion = candidate;
            break;
        }
        const TExplainer next(candidate, stages);
        if (!Mendable(next.Problems()))
            break;
        const std::string mended = Apply(candidate, next.View(), next.Problems());
        if (mended == candidate)
            break;
        candidate = mended;
    }
    return explanation;
}

TSyntaxExplanation TParserPipeline::SyntaxErrorExplanation() const
{
    if (!FLastInput.Rejected)
        return {};
    return ExplainSyntaxError(FLastInput.Text, FLastInput.LandDot, FLastInput.Convert);
}
