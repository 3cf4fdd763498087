/*
 * Tokenises the blank-free text for the syntax explanation. Tokenise scans left to right and picks
 * the token kind by the first character. It hands each run of letters to TokeniseWord, which cuts
 * out function names and mod the way the coding step finds them and then decides whether the rest
 * are names or the whole run is one Word token with a problem. WithoutBlanks gives both the text
 * that Tokenise reads and the Source map that places tokens in the typed text.
 */
#include "parser/SyntaxTokens.h"

#include "platform/Conversions.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace SyntaxTokens {

namespace {

// The function names and mod, found as the parser's coding step finds them:
// at every position, in this order, in any letter case.
struct TCodedName {
    std::string_view Name;
    char Code; // 0 for mod
};
// The order counts: at a position, the first name here that matches is taken.
constexpr TCodedName CodedNames[] = {{"sin", 's'}, {"cos", 'c'}, {"tan", 't'}, {"ln", 'n'},
                                     {"lg", 'g'},  {"abs", 'r'}, {"mod", 0}};

const TCodedName* CodedNameAt(std::string_view text, std::size_t at)
{
    for (const TCodedName& name : CodedNames)
        if (at + name.Name.size() <= text.size() && SameTextAscii(text.substr(at, name.Name.size()), name.Name))
            return &name;
    return nullptr;
}

// A run of letters: the function names and mods the coding step finds in it,
// and the names between them. A run that holds anything else is one word.
void TokeniseWord(const std::string& text, std::size_t begin, std::size_t end, std::vector<TToken>& tokens)
{
    const std::string_view word = std::string_view(text).substr(begin, end - begin);
    struct TPiece {
        std::size_t Begin, End;
        const TCodedName* Coded;
    };
    std::vector<TPiece> pieces;
    // At each position a coded name is cut out, or else a piece runs up to the next position where
    // one starts; "xsin" gives "x" and "sin".
    for (std::size_t i = 0; i < word.size();) {
        if (const TCodedName* coded = CodedNameAt(word, i)) {
            pieces.push_back({i, i + coded->Name.size(), coded});
            i += coded->Name.size();
            continue;
        }
        std::size_t j = i + 1;
        while (j < word.size() && !CodedNameAt(word, j))
            ++j;
        pieces.push_back({i, j, nullptr});
        i = j;
    }
    bool names = true;
    // The loop stops at the first plain piece that is no name; coded pieces always pass.
    for (std::size_t k = 0; k < pieces.size() && names; ++k) {
        if (pieces[k].Coded)
            continue;
        const std::string_view name = word.substr(pieces[k].Begin, pieces[k].End - pieces[k].Begin);
        // A name right before a function name is no product: asin is not a*sin.
        const bool beforeFunction = k + 1 < pieces.size() && pieces[k + 1].Coded && pieces[k + 1].Coded->Code != 0;
        // So "asin" (pieces "a" and "sin") becomes a Word.
        names = !beforeFunction && (IsVariableOrConstant(name) || IsCodeLetter(name));
    }
    if (!names) {
        std::vector<std::string_view> parts;
        TWordProblem problem = TWordProblem::Unknown;
        // Product only when the run holds no coded name and splits wholly into names, as "pix"
        // into "pi" and "x". LowerCode covers a single upper-case letter from the list followed by
        // "#", as "S#": such a letter is no name, since IsCodeLetter checks letter case.
        if (pieces.size() == 1 && SplitIntoNames(word, parts))
            problem = TWordProblem::Product;
        else if (word.size() == 1 && std::string_view("STNGR").find(word[0]) != std::string_view::npos &&
                 end < text.size() && text[end] == '#')
            problem = TWordProblem::LowerCode;
        // One Word token covers the whole run, coded names included.
        tokens.push_back({TKind::Word, begin, end, 0, problem});
        return;
    }
    for (const TPiece& piece : pieces) {
        // Mod tokens carry 'm' in Op, and Function tokens carry their code letter.
        if (!piece.Coded)
            tokens.push_back({TKind::Name, begin + piece.Begin, begin + piece.End});
        else if (piece.Coded->Code == 0)
            tokens.push_back({TKind::Mod, begin + piece.Begin, begin + piece.End, 'm'});
        else
            tokens.push_back({TKind::Function, begin + piece.Begin, begin + piece.End, piece.Coded->Code});
    }
}

// Where the number that starts at i ends: digits and decimal separators, and
// an exponent where digits follow its letter (and its sign).
std::size_t NumberEnd(const std::string& text, std::size_t i, char platform)
{
    // Any run of digits and separators is taken, several separators included; ExponentEnd then
    // decides where an exponent ends.
    while (i < text.size() && (IsDigit(text[i]) || IsSeparator(text[i], platform)))
        ++i;
    return ExponentEnd(text, i);
}

} // namespace

TView WithoutBlanks(const std::string& typed)
{
    TView view;
    view.Text.reserve(typed.size());
    view.Source.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (typed[i] != ' ') {
            view.Text += typed[i];
            view.Source.push_back(i);
        }
    return view;
}

bool IsSeparator(char c, char platform)
{
    // "." and "," always count; the platform's character counts only when it cannot be read as a
    // digit, a letter, a space, an operator or a parenthesis.
    if (c == '.' || c == ',')
        return true;
    return c == platform && !IsDigit(c) && !IsLetter(c) && c != ' ' &&
           std::string_view("+-*/^#()").find(c) == std::string_view::npos;
}

bool IsVariableOrConstant(std::string_view name)
{
    // A single letter is compared in lower case, so "X" counts; of longer names only "pi", in any
    // case, counts.
    if (name.size() == 1)
        return std::string_view("xabcde").find(LowerAscii(name[0])) != std::string_view::npos;
    return SameTextAscii(name, "pi");
}

bool IsCodeLetter(std::string_view name)
{
    // Letter case counts here: "s" is a code letter, "S" is not.
    return name.size() == 1 && std::string_view("sctngr").find(name[0]) != std::string_view::npos;
}

bool SplitIntoNames(std::string_view text, std::vector<std::string_view>& parts)
{
    for (std::size_t i = 0; i < text.size();) {
        // "pi" is tried before "p", and a lone "p" fails. On false, parts keeps what was pushed
        // before the failure.
        const std::size_t length = i + 1 < text.size() && SameTextAscii(text.substr(i, 2), "pi") ? 2 : 1;
        if (!IsVariableOrConstant(text.substr(i, length)))
            return false;
        parts.push_back(text.substr(i, length));
        i += length;
    }
    return true;
}

std::vector<TToken> Tokenise(const std::string& text, char platform)
{
    std::vector<TToken> tokens;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char c = text[i];
        std::size_t end = i + 1;
        // A number starts at a digit or at a separator right before a digit (".5"); a separator
        // with no digit after it becomes an Other token.
        if (IsDigit(c) || (IsSeparator(c, platform) && i + 1 < n && IsDigit(text[i + 1]))) {
            end = NumberEnd(text, i, platform);
            tokens.push_back({TKind::Number, i, end});
        } else if (IsLetter(c)) {
            while (end < n && IsLetter(text[end]))
                ++end;
            TokeniseWord(text, i, end, tokens);
        } else if (std::string_view("+-*/^#").find(c) != std::string_view::npos) {
            tokens.push_back({TKind::Operator, i, end, c});
        } else if (c == '(' || c == ')') {
            tokens.push_back({c == '(' ? TKind::Open : TKind::Close, i, end, c});
        } else {
            char32_t character = 0;
            const std::size_t length = DecodeUtf8Character(std::string_view(text).substr(i), character);
            end = i + std::max<std::size_t>(length, 1);
            // A byte that does not decode gives length 0: it is taken alone, with Character 0.
            tokens.push_back({TKind::Other, i, end, 0, TWordProblem::Unknown, length == 0 ? 0 : character});
        }
        i = end;
    }
    return tokens;
}

bool IsOpening(const TToken& t)
{
    return t.Kind == TKind::Open || (t.Kind == TKind::Other && (t.Character == '[' || t.Character == '{'));
}

bool IsClosing(const TToken& t)
{
    return t.Kind == TKind::Close || (t.Kind == TKind::Other && (t.Character == ']' || t.Character == '}'));
}

} // namespace SyntaxTokens
