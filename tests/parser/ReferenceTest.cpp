#include "ParserFixture.h"

#include <cmath>
#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>

namespace {

/// A value of the reference with a bound on its rounding error, so that a
/// divisor that cancels to almost nothing can be told from a real one.
struct TBounded {
    long double V = 0;
    long double Err = 0;
};

/// Thrown for a divisor too close to zero for its error bound: the two
/// evaluators may then rightly disagree on whether it is zero.
struct TIllConditioned {};

/// A straightforward evaluator of numbers, + - * / and parentheses with the
/// conventional precedence, each level left to right. It models one kept
/// difference of the parser: after the first "/" of a product chain, a "*"
/// factor becomes part of a divisor, so a zero factor there is a division
/// by zero (1/2*0 is built as 1/(2/0)).
class TReference {
public:
    explicit TReference(const std::string& text) : FText(text) {}

    /// The value, or std::domain_error for a division by zero.
    TBounded Value()
    {
        const TBounded v = Sum();
        if (FPos != FText.size())
            throw std::logic_error("unparsed rest in " + FText);
        return v;
    }

private:
    // Generous against the 64-bit significand: each operation adds this
    // much relative error to the bound.
    static constexpr long double Unit = 1E-18L;

    static TBounded Rounded(long double v, long double err) { return {v, err + Unit * std::fabs(v)}; }

    TBounded Sum()
    {
        TBounded v = Product();
        while (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) {
            const char op = FText[FPos++];
            const TBounded f = Product();
            v = Rounded(op == '+' ? v.V + f.V : v.V - f.V, v.Err + f.Err);
        }
        return v;
    }

    TBounded Product()
    {
        TBounded v = Factor();
        bool afterSlash = false;
        while (FPos < FText.size() && (FText[FPos] == '*' || FText[FPos] == '/')) {
            const char op = FText[FPos++];
            const TBounded f = Factor();
            const bool divisor = op == '/' || afterSlash;
            if (divisor && f.V != 0 && std::fabs(f.V) <= 100 * f.Err)
                throw TIllConditioned{};
            if (divisor && f.V == 0) {
                if (f.Err != 0)
                    throw TIllConditioned{};
                throw std::domain_error("Division durch 0");
            }
            if (op == '/') {
                const long double q = v.V / f.V;
                v = Rounded(q, (v.Err + std::fabs(q) * f.Err) / std::fabs(f.V));
                afterSlash = true;
            } else {
                v = Rounded(v.V * f.V, std::fabs(v.V) * f.Err + std::fabs(f.V) * v.Err + v.Err * f.Err);
            }
        }
        return v;
    }

    TBounded Factor()
    {
        if (FText[FPos] == '(') {
            ++FPos;
            const TBounded v = Sum();
            ++FPos; // ")"
            return v;
        }
        const std::size_t start = FPos;
        while (FPos < FText.size() && (std::isdigit(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '.'))
            ++FPos;
        return Rounded(std::stold(FText.substr(start, FPos - start)), 0);
    }

    std::string FText;
    std::size_t FPos = 0;
};

/// Random expressions whose operands are canonical numbers, never wrapping a
/// part in two pairs of parentheses (the parser strips only one pair).
class TExpressionMaker {
public:
    explicit TExpressionMaker(unsigned seed) : FRandom(seed) {}

    std::string Make(int depth)
    {
        if (depth == 0 || Pick(4) == 0)
            return Number();
        static const char ops[] = {'+', '-', '*', '/'};
        std::string text = Make(depth - 1);
        const int more = 1 + Pick(3);
        for (int i = 0; i < more; ++i) {
            text += ops[Pick(4)];
            std::string part = Make(depth - 1);
            const bool compound = part.find_first_of("+-*/") != std::string::npos;
            if (compound && Pick(2) == 0)
                part = "(" + part + ")";
            text += part;
        }
        return text;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }

    std::string Number()
    {
        static const char* const numbers[] = {"0", "1", "2", "3", "4", "5", "7", "9", "10", "12",
                                              "0.5", "1.5", "2.25", "0.1", "3.75", "100", "0.2"};
        return numbers[Pick(static_cast<int>(std::size(numbers)))];
    }

    std::mt19937 FRandom;
};

TEST_F(ParserTest, AgreesWithAConventionalEvaluator)
{
    TExpressionMaker maker(20261212);
    const int cases = 20000;
    int illConditioned = 0;
    for (int i = 0; i < cases; ++i) {
        const std::string text = maker.Make(4);
        SCOPED_TRACE(text);
        Parser.SetExpression(text);
        ASSERT_TRUE(Parser.CreateTree());
        TBounded expected;
        bool divides = false;
        try {
            expected = TReference(text).Value();
        } catch (const std::domain_error&) {
            divides = true;
        } catch (const TIllConditioned&) {
            ++illConditioned;
            continue;
        }
        try {
            const long double value = Parser.Evaluate();
            ASSERT_FALSE(divides) << "gave " << static_cast<double>(value);
            const long double tolerance = 1E-9L * std::fmax(1.0L, std::fabs(expected.V)) + 100 * expected.Err;
            ASSERT_LE(std::fabs(value - expected.V), tolerance)
                << static_cast<double>(value) << " against " << static_cast<double>(expected.V);
        } catch (const Exception& e) {
            ASSERT_TRUE(divides) << e.Message();
            ASSERT_EQ(e.Message(), "Division durch 0");
        }
    }
    // Divisors that cancel to nearly nothing are rare; most cases must count.
    EXPECT_LT(illConditioned, cases / 100);
}

} // namespace
