/*
 * Tests the explanation TQParser gives after refusing a text, a TSyntaxExplanation with a 1-based
 * column, a length, a message and a suggestion. Fixed cases check the place, a part of the message
 * and the exact suggestion, both with default settings and with other decimal separators and
 * parser settings. Further tests check that an explanation belongs to its own parser and survives
 * other parsers building, that long texts are cut only in messages, and that random texts are
 * always explained. A suggestion that is made must be accepted by a fresh parser with the same
 * settings.
 */
#include "parser/TQParser.h"
#include "parser/TSyntaxExplanation.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class SyntaxExplanation : public ::testing::Test {
protected:
    // The separator is set through a free function, not through the parser, so each test starts
    // and ends at '.' so that no test's setting reaches the next.
    void SetUp() override { SetDecimalSeparator('.'); }
    void TearDown() override { SetDecimalSeparator('.'); }

    // Only a refused text has an explanation, so a text that builds is itself a failure here; the
    // explanation is then read from the same parser.
    TSyntaxExplanation Explain(const std::string& text)
    {
        Parser.SetExpression(text);
        EXPECT_FALSE(Parser.CreateTree()) << text;
        return Parser.SyntaxErrorExplanation();
    }

    // A fresh parser judges the suggestion, so Parser's refused state and explanation are
    // untouched; it copies the decimal symbol and conversion settings, since a suggestion such as
    // "1,5" is only right under the settings that produced it.
    bool Accepted(const std::string& text)
    {
        TQParser fresh(nullptr);
        fresh.SetOverwriteDecimalSymbol(Parser.OverwriteDecimalSymbol());
        fresh.SetConvertAllColonsAndDots(Parser.ConvertAllColonsAndDots());
        fresh.SetExpression(text);
        return fresh.CreateTree();
    }

    TQParser Parser{nullptr};
};

// One fixed case; Rule only labels the trace, so a failure shows which rule broke.
struct TExplainedCase {
    const char* Text;
    // Column is 1-based and, like Length, counts characters rather than bytes; for "2*-3" the sign
    // is at column 3 with length 1.
    int Column;
    int Length;
    const char* Suggestion; // "" where none may be made
    const char* Said;       // a part of the message
    const char* Rule;
};

TEST_F(SyntaxExplanation, NamesThePlaceTheRuleAndTheCorrection)
{
    // Several rows check that nothing is suggested where the text has more than one reading, as
    // with "x2" or "1/2x"; "2*-3x" shows that two edits at one place combine into "2*(-3)*x".
    const TExplainedCase cases[] = {
        {"", 1, 0, "", "empty", "the empty text"},
        {"   ", 1, 3, "", "only blanks", "blanks alone"},
        {"(1+2", 1, 1, "(1+2)", "\"(\" has no matching \")\"", "the ( without partner, closed at the end"},
        {"1+2)", 4, 1, "1+2", "\")\" has no matching \"(\"", "a stray ) at the end goes"},
        {"(1+2))*3", 6, 1, "", "no matching", "a stray ) inside is not guessed at"},
        {"((1+2))", 1, 7, "(1+2)", "one pair of parentheses", "a doubled pair around the whole"},
        {"2*((3+4))", 3, 7, "2*(3+4)", "one pair of parentheses", "a doubled pair around a part"},
        {"(((1)))", 1, 7, "(1)", "one pair of parentheses", "pairs inside pairs all go at once"},
        {"sin((x))", 4, 5, "sin(x)", "one pair", "a doubled pair around an argument"},
        {"2+", 2, 1, "", "Nothing follows the operator \"+\"", "nothing after an operator"},
        {"*3", 1, 1, "", "Nothing comes before the operator \"*\"", "nothing before an operator"},
        {"5 mod", 3, 3, "", "Nothing follows \"mod\"", "mod is an operator"},
        {"2*/3", 2, 2, "", "Nothing stands between", "two operators"},
        {"+5", 1, 1, "5", "without a \"+\" sign", "a leading plus"},
        {"(+5)", 2, 1, "(5)", "without a \"+\" sign", "a plus after ("},
        {"2*+3", 3, 1, "2*3", "\"+\" sign directly after", "a plus after an operator"},
        {"2*-3", 3, 1, "2*(-3)", "parentheses with its operand", "a sign after an operator"},
        {"2^-1", 3, 1, "2^(-1)", "parentheses", "a sign in an exponent"},
        {"1--2", 3, 1, "1-(-2)", "parentheses", "a sign after a minus"},
        {"2+-3", 3, 1, "2+(-3)", "parentheses", "a sign after a plus"},
        {"--3", 2, 1, "-(-3)", "after the sign", "a sign after a leading minus"},
        {"2*-3^2", 3, 1, "2*(-3^2)", "parentheses", "the sign's operand takes its powers"},
        {"2^-x^2", 3, 1, "2^(-x^2)", "parentheses", "so a power of a power keeps its meaning"},
        {"2*-sin(x)", 3, 1, "2*(-sin(x))", "parentheses", "and its function"},
        {"2*-3x", 3, 1, "2*(-3)*x", "parentheses", "edits at one place close before they multiply"},
        {"sin-3", 4, 1, "sin(-3)", "after the function \"sin\"", "a sign after a function"},
        {"sin+1", 4, 1, "", "after the function", "sin+1 may be sin(1) or sin(x)+1"},
        {"1.0+2", 1, 3, "1+2", "\"1.0\" is written \"1\"", "a trailing zero"},
        {"1.50", 1, 4, "1.5", "\"1.5\"", "trailing zeros"},
        {".5", 1, 2, "0.5", "\"0.5\"", "a missing leading zero"},
        {"5.", 1, 2, "5", "\"5\"", "a point without fraction"},
        {"007", 1, 3, "7", "\"7\"", "leading zeros"},
        {"1e20", 1, 4, "1E20", "\"1E20\"", "the exponent letter"},
        {"1E+5", 1, 4, "100000", "\"100000\"", "an exponent with a plus sign"},
        {"1.0+2.50", 1, 3, "1+2.5", "\"1\"", "every number is mended, the first is told"},
        {"1 .0 + 2", 1, 4, "1 + 2", "\"1\"", "blanks inside a number count, and stay elsewhere"},
        {"1234567890123456", 1, 16, "", "at most 15 significant digits", "a 16-digit integer has no exact spelling"},
        {"1000000000000000", 1, 16, "1E15", "\"1E15\"", "unless it has one"},
        {"3.14159265358979323", 1, 19, "3.14159265358979", "rounds to", "a long fraction is rounded"},
        {"0.00001", 1, 7, "1/100000", "quotient", "a small number alone"},
        {"1E-5", 1, 4, "1/100000", "quotient", "a negative exponent"},
        {"2.5E-7*x", 1, 6, "(25/100000000)*x", "quotient", "a quotient inside a product keeps to itself"},
        {"3/0.00001", 3, 7, "3/(1/100000)", "quotient", "and after a division"},
        {"1E-3", 1, 4, "0.001", "\"0.001\"", "a negative exponent of a number that can be written"},
        {"1E-400", 1, 6, "", "too small", "beyond any quotient"},
        {"1E400", 1, 5, "", "larger than any number", "beyond double"},
        {"1.2.3", 1, 5, "", "more than one decimal separator", "two separators"},
        {"1,5", 1, 3, "1.5", "in effect is \".\"", "the comma where the point is in effect"},
        {"1,000", 1, 5, "", "in effect is \".\"", "a thousands group may be meant"},
        {"sqrt(2)", 1, 4, "", "sin, cos, tan, ln, lg and abs", "an unknown function names the functions"},
        {"exp(1)", 1, 3, "", "the constants pi and e", "and the constants"},
        {"log(2)", 1, 3, "", "lg the decimal one", "log is ln or lg"},
        {"asin(1)", 1, 4, "", "no inverse", "asin is no product a*sin"},
        {"model", 1, 5, "", "unknown", "mod inside a word is no operator here"},
        {"2pi", 1, 3, "2*pi", "product is written with \"*\"", "a number before a name"},
        {"2(3)", 1, 4, "2*(3)", "\"*\"", "a number before a parenthesis"},
        {"2x", 1, 2, "2*x", "\"*\"", "a number before a variable"},
        {"2e", 1, 2, "2*e", "\"*\"", "2e is no number"},
        {"2sin(x)", 1, 4, "2*sin(x)", "\"*\"", "a number before a function"},
        {"(1+2)(3+4)", 1, 10, "(1+2)*(3+4)", "between \"(1+2)\" and \"(3+4)\"", "two parts"},
        {"x(1+2)", 1, 6, "x*(1+2)", "\"*\"", "a name before a part"},
        {"pix", 1, 3, "pi*x", "product of names", "names written together"},
        {"2pix", 2, 3, "2*pi*x", "product of names", "and a number before them"},
        {"x2", 1, 2, "", "\"*\"", "x2 may be x*2 or x^2"},
        {"2^3x", 3, 2, "", "\"*\"", "2^3x may be (2^3)x or 2^(3x)"},
        {"1/2x", 3, 2, "", "\"*\"", "1/2x may be (1/2)x or 1/(2x)"},
        {"sin2x", 1, 5, "", "\"*\"", "sin2x may be sin(2x)"},
        {"S#(1)", 1, 1, "s#(1)", "lower case", "a function code in the wrong case"},
        {"sin", 1, 3, "", "needs an argument", "a function alone"},
        {"sin()", 4, 2, "", "nothing between", "empty parentheses"},
        {"2**3", 2, 2, "2^3", "\"^\"", "a power written as in other languages"},
        {"2\u00D73", 2, 1, "2*3", "U+00D7", "the multiplication sign"},
        {"2\u22123", 2, 1, "2-3", "U+2212", "the minus sign"},
        {"2\xCF\x80", 2, 1, "2*pi", "U+03C0", "pi as a letter"},
        {"x\xC2\xB2", 2, 1, "x^2", "power", "a superscript"},
        {"x\xE2\x81\xBB\xC2\xB9", 2, 2, "x^(-1)", "power", "a negative superscript"},
        {"1\t+2", 2, 1, "1 +2", "tab", "a tab"},
        {"1\xC2\xA0+2", 2, 1, "1 +2", "non-breaking", "a non-breaking blank"},
        {"\xC3\xA4 + (1", 1, 1, "", "U+00E4", "characters outside the language are told first"},
        {"1+\xFF", 3, 1, "", "0xFF", "a byte that is no UTF-8"},
        {"[1+2]*3", 1, 1, "(1+2)*3", "bracket", "brackets"},
        {"1+2=", 4, 1, "1+2", "\"=\"", "an equals sign at the end"},
        {"\xC3\xA4\xC3\xB6 2*-3", 1, 1, "", "U+00E4", "columns count characters, not bytes"},
        {"\xC3\xA4\xC3\xB6", 1, 1, "", "U+00E4", "the first of them"},
        {"  2 x", 3, 3, "  2* x", "\"*\"", "columns count blanks, and the suggestion keeps them"},
    };
    for (const TExplainedCase& c : cases) {
        SCOPED_TRACE(std::string(c.Rule) + ": " + c.Text);
        const TSyntaxExplanation e = Explain(c.Text);
        EXPECT_EQ(e.Column, c.Column);
        EXPECT_EQ(e.Length, c.Length);
        EXPECT_EQ(e.Suggestion, c.Suggestion);
        // The message is matched only by a part of it, so its wording may change around the quoted
        // part.
        EXPECT_NE(e.Message.find(c.Said), std::string::npos) << e.Message;
        // A suggestion is non-empty exactly when its first character is not the terminator.
        if (*c.Suggestion) {
            EXPECT_TRUE(Accepted(c.Suggestion));
        }
    }
}

// Separator, overwrite symbol and conversion flag change the expected spelling; with ',' in effect
// "1.5" is mended to "1,5", not accepted as it stands.
TEST_F(SyntaxExplanation, ReadsTheSeparatorAndSettingsInEffect)
{
    struct Case {
        char Separator;
        const char* Symbol;
        bool Convert;
        const char* Text;
        const char* Suggestion;
        const char* Said;
    } const cases[] = {
        {',', "", false, "1.5", "1,5", "in effect is \",\""},
        {',', "", false, "1,50", "1,5", "\"1,5\""},
        {',', "", false, "0,00001", "1/100000", "0,0001"},
        {'.', ",", true, "1.5", "", "becomes the decimal symbol \",\""},
        {'.', ";;", false, "1.5+", "", "Nothing follows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // All three settings are set in every case, so nothing carries over from the case before.
        SetDecimalSeparator(c.Separator);
        Parser.SetOverwriteDecimalSymbol(c.Symbol);
        Parser.SetConvertAllColonsAndDots(c.Convert);
        const TSyntaxExplanation e = Explain(c.Text);
        EXPECT_EQ(e.Suggestion, c.Suggestion);
        EXPECT_NE(e.Message.find(c.Said), std::string::npos) << e.Message;
        if (*c.Suggestion) {
            EXPECT_TRUE(Accepted(c.Suggestion));
        }
    }
}

// The explanation must depend only on this parser's own refused text and leave all parser state as
// it was.
TEST_F(SyntaxExplanation, ChangesNothingTheParserDefines)
{
    TQParser other(nullptr);
    other.SetExpression("1+1");
    ASSERT_TRUE(other.CreateTree());
    Parser.SetExpression("((1.0+2))");
    ASSERT_FALSE(Parser.CreateTree());
    // Kept so the call below can be shown not to alter the stored expression.
    const std::string normalised = Parser.Expression();
    // Another parser builds in between: the explanation is still of this one's text.
    other.SetExpression("5");
    ASSERT_TRUE(other.CreateTree());
    const TSyntaxExplanation e = Parser.SyntaxErrorExplanation();
    EXPECT_EQ(e.Column, 1);
    // Two mends combine in one suggestion: the doubled pair goes and "1.0" becomes "1", giving
    // "(1+2)".
    EXPECT_EQ(e.Suggestion, "(1+2)");
    EXPECT_EQ(Parser.Expression(), normalised);
    // The shared tree is expected to hold the other parser's last build, so explaining must not
    // rebuild or replace it.
    EXPECT_EQ(TreeToText(SharedTree), "5");
    EXPECT_EQ(other.Evaluate(), 5);
    // Asking again gives the same message; the explanation is not used up by reading it.
    EXPECT_EQ(Parser.SyntaxErrorExplanation().Message, e.Message);

    // A success leaves nothing to explain, and neither does a fresh parser.
    Parser.SetExpression("1+2");
    ASSERT_TRUE(Parser.CreateTree());
    // Column 0 marks that there is nothing to explain.
    EXPECT_EQ(Parser.SyntaxErrorExplanation().Column, 0);
    EXPECT_TRUE(Parser.SyntaxErrorExplanation().Message.empty());
    EXPECT_EQ(TQParser(nullptr).SyntaxErrorExplanation().Column, 0);
}

TEST_F(SyntaxExplanation, LongTextsAreNamedShortly)
{
    // One character over the limit is enough to be refused.
    const std::string text(TQParser::MaxExpressionLength + 1, '1');
    const TSyntaxExplanation e = Explain(text);
    EXPECT_EQ(e.Column, 1);
    // The whole over-long text is marked, from column 1.
    EXPECT_EQ(e.Length, static_cast<int>(text.size()));
    EXPECT_NE(e.Message.find("1048576"), std::string::npos);
    EXPECT_TRUE(e.Suggestion.empty());
    // Long texts are cut in messages, never in suggestions.
    const TSyntaxExplanation word = Explain(std::string(5000, 'x'));
    // 5000 letters are told in a message under 300 bytes.
    EXPECT_LT(word.Message.size(), 300u) << word.Message;
    // 9999 is the 5000 letters with a "*" between each neighbouring pair, so the suggestion is
    // kept whole.
    EXPECT_EQ(word.Suggestion.size(), 9999u);
}

// Random texts of the language's pieces and some foreign ones: every text
// the parser refuses is explained at a place inside it, and every
// suggestion is one the parser accepts.
TEST_F(SyntaxExplanation, EveryRefusalIsExplainedAndEverySuggestionAccepted)
{
    // "(" and ")" appear twice to weigh parentheses more, and foreign characters and pieces such
    // as "sqrt" or "**" make refusals common.
    const char* const pieces[] = {"1",  "2.5",  "0",   "1.0",      ".5",       "1e5",      "1E-5", "x",   "pi",
                                  "e",  "a",    "sin", "cos",      "ln",       "mod",      "abs",  "(",   ")",
                                  "(",  ")",    "+",   "-",        "*",        "/",        "^",    " ",   "2",
                                  "10", "sqrt", "#",   "s",        "S",        "xy",       "007",  ",",   "1,5",
                                  "E",  "**",   "=",   "\xC3\x97", "\xCF\x80", "\xC2\xB2", "\t",   "\xFF"};
    // A fixed seed makes every run draw the same texts, so a failing text can be reproduced.
    std::mt19937 random(20);
    int refused = 0, suggested = 0;
    // Each separator gets 6000 rounds, 12000 texts in all.
    for (const char separator : {'.', ','})
        for (int round = 0; round < 6000; ++round) {
            SetDecimalSeparator(separator);
            // The conversion setting is on for every third round.
            Parser.SetConvertAllColonsAndDots(round % 3 == 0);
            std::string text;
            // k starts between 0 and 7 and counts down to 0, so a text has 1 to 8 pieces.
            for (int k = static_cast<int>(random() % 8); k >= 0; --k)
                text += pieces[random() % std::size(pieces)];
            Parser.SetExpression(text);
            if (Parser.CreateTree()) {
                // An accepted text must leave nothing to explain, even after a refusal in the
                // round before.
                EXPECT_EQ(Parser.SyntaxErrorExplanation().Column, 0) << text;
                continue;
            }
            ++refused;
            const TSyntaxExplanation e = Parser.SyntaxErrorExplanation();
            const int characters = static_cast<int>(Utf8CharacterCount(text));
            EXPECT_GE(e.Column, 1) << text;
            // An empty text is marked with length 0; otherwise the span must lie inside the text,
            // so for "2+" of 2 characters, column 2 and length 1 end at character 2.
            EXPECT_TRUE(characters == 0 ? e.Length == 0 : e.Length >= 1 && e.Column + e.Length - 1 <= characters)
                << text;
            EXPECT_FALSE(e.Message.empty()) << text;
            if (!e.Suggestion.empty()) {
                ++suggested;
                // The suggestion is judged under the round's separator and conversion setting,
                // which Accepted copies.
                EXPECT_TRUE(Accepted(e.Suggestion)) << text << " -> " << e.Suggestion;
            }
        }
    // The generator must reach both outcomes for the test to mean something.
    EXPECT_GT(refused, 1000);
    // Both counts must clear a floor, so a generator that drifts toward only accepted texts or no
    // suggestions fails rather than passing trivially.
    EXPECT_GT(suggested, 500);
}

} // namespace
