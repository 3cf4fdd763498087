#include "ParserFixture.h"

#include "parser/TTreeBuilder.h"

#include <random>
#include <string>

namespace {

/// The tree that a construction leaves, or "Syntax Error" when it fails.
template <typename Build>
std::string Built(Build build)
{
    Tree root;
    const bool built = build(&root);
    std::string text = built ? TreeToText(root) : "Syntax Error";
    ReleaseSubtrees(root);
    return text;
}

/// Random normalised texts: most are well formed, many are not, and all
/// stay short so that the plain construction is cheap to compare with.
class TTextMaker {
public:
    explicit TTextMaker(unsigned seed) : FRandom(seed) {}

    std::string Make()
    {
        return Pick(3) == 0 ? Noise() : Expression(3);
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }

    std::string Noise()
    {
        static const char* const tokens[] = {"1", "2", "0", "10", "0.5", "1E5", "1E", "-", "+", "*", "/", "m", "^",
                                             "#", "s#", "c", "r#", "(", ")", "x", "X", "pi", "e", ".", "5", "+-"};
        std::string text;
        const int count = 1 + Pick(12);
        for (int i = 0; i < count; ++i)
            text += tokens[Pick(static_cast<int>(std::size(tokens)))];
        return text;
    }

    std::string Expression(int depth)
    {
        static const char* const operands[] = {"1", "2", "0", "3.5", "x", "A", "pi", "-3", "1E-20", "0.25"};
        static const char* const ops[] = {"+", "-", "*", "/", "m", "^", "-+", "+"};
        static const char* const functions[] = {"s#", "c#", "t#", "n#", "g#", "r#"};
        if (depth == 0 || Pick(4) == 0)
            return operands[Pick(static_cast<int>(std::size(operands)))];
        std::string text;
        if (Pick(6) == 0)
            text += "-";
        const int count = 1 + Pick(4);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ops[Pick(static_cast<int>(std::size(ops)))];
            std::string part = Expression(depth - 1);
            switch (Pick(6)) {
            case 0: part = "(" + part + ")"; break;
            case 1: part = std::string(functions[Pick(6)]) + "(" + part + ")"; break;
            case 2: part = "((" + part + "))"; break;
            default: break;
            }
            text += part;
        }
        return text;
    }

    std::mt19937 FRandom;
};

TEST_F(ParserTest, LinearConstructionGivesThePlainTrees)
{
    TTextMaker maker(1212);
    int built = 0;
    const int cases = 1000000;
    for (int i = 0; i < cases; ++i) {
        SetDecimalSeparator(i % 5 == 0 ? ',' : '.');
        const std::string text = maker.Make();
        const std::string plain = Built([&](Tree* root) { return Parser.MakeTree(root, text); });
        const std::string linear = Built([&](Tree* root) { return PipelineOf(Parser).BuildTree(root, text); });
        if (plain != linear)
            FAIL() << text << " with separator " << DecimalSeparator() << ": " << linear << " instead of " << plain;
        built += plain != "Syntax Error";
    }
    // Both kinds of outcome must be well represented for the comparison to mean much.
    EXPECT_GT(built, cases / 5);
    EXPECT_LT(built, cases * 4 / 5);
}

TEST_F(ParserTest, LinearConstructionOfLongTexts)
{
    // Chains of every operator kind, nested parentheses and long runs of
    // signs, each far beyond what the plain construction could build in time.
    const std::size_t n = 200000;
    struct LongCase {
        std::string Text;
        std::string Value;
    };
    std::string sums = "1", differences = "1", products = "1", quotients = "1";
    for (std::size_t i = 0; i < n; ++i) {
        sums += "+1";
        differences += "-1";
        products += i % 2 ? "*2" : "/2";
        quotients += "/1";
    }
    std::string deep(n, '(');
    deep += "2";
    for (std::size_t i = 0; i < n; ++i)
        deep += "*1)";
    const LongCase cases[] = {
        {sums, std::to_string(n + 1)},
        {differences, std::to_string(-static_cast<long long>(n) + 1)},
        {products, "1"},
        {quotients, "1"},
        {deep, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 20));
        EXPECT_EQ(Run(c.Text), c.Value);
    }
}

TEST_F(ParserTest, ParenthesisSeparatorUsesThePlainConstruction)
{
    // With "(" as the separator an operand may hold a parenthesis, which the
    // linear construction's links cannot tell from a group.
    SetDecimalSeparator('(');
    EXPECT_EQ(TreeOf("2+1(5"), "+(2, 1(5)");
    EXPECT_EQ(TreeOf("(1(5)*2"), "*(1(5, 2)");
}

} // namespace
