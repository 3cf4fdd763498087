#include "ParserFixture.h"

#include "parser/Compiler.h"
#include "parser/Operations.h"
#include "platform/MathRoutines.h"
#include "platform/NumericEnvironment.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

/// What an evaluation shows: the value's bits and its text, or the exception.
std::string Outcome(long double value, const std::string& text)
{
    unsigned char bits[10];
    std::memcpy(bits, &value, sizeof bits);
    std::string out = text + " [";
    for (unsigned char b : bits)
        out += std::to_string(b) + " ";
    return out + "]";
}

std::string Failure(const Exception& e) { return std::string(e.ClassName()) + ": " + e.Message(); }

/// The program's evaluation, as Evaluate and ErgebnisString show it.
std::string ByProgram(TQParser& parser)
{
    try {
        const long double value = parser.Evaluate();
        return Outcome(value, parser.ErgebnisString());
    } catch (const Exception& e) {
        return Failure(e);
    }
}

/// The plain evaluation: a walk of the tree converting every operand, then
/// the result text.
std::string ByTree(TQParser& parser)
{
    try {
        const long double value = parser.Eval(&parser.Root());
        return Outcome(value, parser.LongDoubleToStr(value));
    } catch (const Exception& e) {
        return Failure(e);
    }
}

class TExpressionMaker {
public:
    explicit TExpressionMaker(unsigned seed) : FRandom(seed) {}

    std::string Expression(int depth)
    {
        static const char* const operands[] = {"x", "X", "a", "2", "0", "3.5", "1E300", "pi", "e", "-1", "0.1"};
        static const char* const ops[] = {"+", "-", "*", "/", " mod ", "^"};
        static const char* const functions[] = {"sin", "cos", "tan", "ln", "lg", "abs"};
        if (depth == 0 || Pick(3) == 0)
            return operands[Pick(static_cast<int>(std::size(operands)))];
        std::string text = Expression(depth - 1);
        const int count = 1 + Pick(3);
        for (int i = 0; i < count; ++i) {
            text += ops[Pick(static_cast<int>(std::size(ops)))];
            std::string part = Expression(depth - 1);
            if (Pick(3) == 0)
                part = std::string(functions[Pick(6)]) + "(" + part + ")";
            else if (Pick(2) == 0)
                part = "(" + part + ")";
            text += part;
        }
        return text;
    }

    std::string Number()
    {
        static const char* const texts[] = {"0", "-0", "1", "-2.5", "1E4000", "1E-4000", "abc", "2e4932", "NAN",
                                            "-INF", "7", "0.001", "3,5", "1E20", "-1E300", "12abc"};
        if (Pick(2) == 0)
            return texts[Pick(static_cast<int>(std::size(texts)))];
        return std::to_string(std::uniform_real_distribution<double>(-20, 20)(FRandom));
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }

private:
    std::mt19937 FRandom;
};

TEST_F(ParserTest, ProgramEvaluatesAsTheTree)
{
    TExpressionMaker maker(99);
    int evaluations = 0, failures = 0;
    while (evaluations < 1000000) {
        const std::string expression = maker.Expression(3);
        Parser.SetExpression(expression);
        if (!Parser.CreateTree())
            continue;
        Parser.SetPrecision(maker.Pick(4) == 0 ? maker.Pick(20) : 8);
        Parser.SetA(maker.Number());
        for (int i = 0; i < 40; ++i, ++evaluations) {
            // Keep x now and then, so that cached values are used as well.
            if (maker.Pick(4) != 0)
                Parser.SetX(maker.Number());
            const std::string plain = ByTree(Parser);
            const std::string compiled = ByProgram(Parser);
            failures += plain.find('[') == std::string::npos;
            if (plain != compiled)
                FAIL() << expression << " with x " << Parser.X() << ", a " << Parser.A() << ": " << compiled
                       << " instead of " << plain;
        }
    }
    EXPECT_GT(failures, evaluations / 20); // the errors are compared as well
}

TEST_F(ParserTest, CachedOperandsFollowTheirInputs)
{
    Parser.SetExpression("x+a+1.5+pi");
    ASSERT_TRUE(Parser.CreateTree());
    Parser.SetX("2,5");
    Parser.SetA("1");
    EXPECT_EQ(ByProgram(Parser), ByTree(Parser));
    const std::string pointRead = ByProgram(Parser);

    struct Step {
        const char* Rule;
        std::function<void()> Change;
    };
    const Step steps[] = {
        {"the locale's separator", [] { SetDecimalSeparator(','); }},
        {"the separator back", [] { SetDecimalSeparator('.'); }},
        {"an overriding decimal symbol", [this] { Parser.SetOverwriteDecimalSymbol(","); }},
        {"the convert flag", [this] { Parser.SetConvertAllColonsAndDots(true); }},
        {"a variable that names another", [this] { Parser.SetX("a"); }},
        {"the variable named", [this] { Parser.SetA("4"); }},
        {"a text that does not convert", [this] { Parser.SetA("2e4932"); }},
        {"one that does again", [this] { Parser.SetA("5"); }},
        {"x set as a value", [this] { PipelineOf(Parser).SetXValue(2.75L); }},
        {"the separator under a value of x", [] { SetDecimalSeparator(','); }},
        {"x as a text again", [this] { Parser.SetX("3,5"); }},
        {"x as a value once more", [this] { PipelineOf(Parser).SetXValue(-1.25L); }},
        {"the variable named by an earlier x", [this] { Parser.SetA("6"); }},
        {"the separator back under a value of x", [] { SetDecimalSeparator('.'); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Rule);
        step.Change();
        const std::string expected = ByTree(Parser);
        EXPECT_EQ(ByProgram(Parser), expected);
        EXPECT_EQ(ByProgram(Parser), expected); // again, from the cache
    }
    EXPECT_NE(pointRead, ByProgram(Parser));
}

TEST_F(ParserTest, FoldedConstantsReadAsTheirTextsUnderEverySetting)
{
    // Subtrees of numbers are computed when the tree is built, read as their
    // texts stand; a decimal symbol in effect (or a converted ",") among
    // those texts reads them otherwise, and then the operations run as they
    // stand. The settings change between evaluations of the one tree, as a
    // parser of the unit may have others than the one that built it.
    struct TSetting {
        char Separator;
        const char* Overwrite;
        bool Convert;
    };
    const TSetting settings[] = {{'.', "", false}, {',', "", false}, {',', "", true},  {'.', "", true},
                                 {'5', "", false}, {'.', ",", false}, {'.', "ab", true}, {'.', "2", false},
                                 {'_', "", false}, {'.', "", false}};
    const char* const expressions[] = {
        "2*(3+4)",       "2,5*2",         "1.5+2",        "3.5/0.5",      "sin(1.5)*2",    "lg(1000)+ln(1)",
        "ln(0)+1",       "1/0",           "2#(1/0)",      "1E300*1E300",  "(1E300*1E300)^2", "s+2",
        "7 mod 3",       "(-8)^0.5-1",    "x+2*3",        "pi*2+1",       "-2^2",          "2*(-3)",
        "25/5*2-1",      "abs(2-5)*x",    "0*(1/0)",      "(2^3^2)/x",    "1,5*(2+x)",     "10000000000 mod 3",
    };
    for (const char built : {'.', ','}) {
        for (const char* expression : expressions) {
            SetDecimalSeparator(built);
            Parser.SetOverwriteDecimalSymbol("");
            Parser.SetConvertAllColonsAndDots(false);
            Parser.SetExpression(expression);
            if (!Parser.CreateTree())
                continue;
            Parser.SetX("1,25");
            for (const TSetting& setting : settings) {
                SCOPED_TRACE(std::string(expression) + " built with '" + built + "', evaluated with '" +
                             setting.Separator + "' / '" + setting.Overwrite + "' / " + std::to_string(setting.Convert));
                SetDecimalSeparator(setting.Separator);
                Parser.SetOverwriteDecimalSymbol(setting.Overwrite);
                Parser.SetConvertAllColonsAndDots(setting.Convert);
                const std::string expected = ByTree(Parser);
                EXPECT_EQ(ByProgram(Parser), expected);
                EXPECT_EQ(ByProgram(Parser), expected); // again, from the cache
            }
        }
    }
}

TEST_F(ParserTest, TheTextOfXAfterABlockIsTheLastPoints)
{
    // Right after a construction, the first point converts the operands and
    // reads the text of X on the way; the text must still follow the points
    // that come after it.
    Parser.SetExpression("x*2+1");
    ASSERT_TRUE(Parser.CreateTree());
    std::vector<long double> xs;
    for (int i = 0; i < 100; ++i)
        xs.push_back(i / 8.0L - 3);
    std::vector<long double> values(xs.size());
    std::unique_ptr<bool[]> done(new bool[xs.size()]);
    ASSERT_EQ(PipelineOf(Parser).TryEvaluateEach(xs.data(), xs.size(), values.data(), done.get()), xs.size());
    EXPECT_EQ(Parser.X(), Parser.LongDoubleToStr(xs.back()));
    EXPECT_EQ(Parser.StrToLongDouble("x"), xs.back());
}

TEST_F(ParserTest, AnotherParserRebuildingTheSharedTreeIsSeen)
{
    TQParser other(nullptr);
    Parser.SetExpression("x*2");
    ASSERT_TRUE(Parser.CreateTree());
    Parser.SetX("3");
    EXPECT_EQ(Parser.Evaluate(), 6);
    other.SetExpression("x+100");
    ASSERT_TRUE(other.CreateTree());
    EXPECT_EQ(Parser.Evaluate(), 103); // the shared tree, with this parser's x
    other.SetExpression("(");
    ASSERT_FALSE(other.CreateTree());
    EXPECT_THROW(Parser.Evaluate(), Exception);
    // A value kept as it stands after two evaluations gives way to the new
    // tree's, also where that one cannot be kept (2^1023 and more) or its
    // operand does not convert, and the parser's own settings did not
    // change in between.
    Parser.SetA("abc");
    for (const char* next : {"7", "x", "2^1023*1.5", "2^1024", "1E400", "a", "("}) {
        other.SetExpression("5");
        ASSERT_TRUE(other.CreateTree());
        EXPECT_EQ(Parser.Evaluate(), 5);
        EXPECT_EQ(Parser.Evaluate(), 5);
        other.SetExpression(next);
        const bool built = other.CreateTree();
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(next);
            if (built) {
                EXPECT_EQ(ByProgram(Parser), ByTree(Parser));
            } else {
                EXPECT_THROW(Parser.Evaluate(), Exception);
            }
        }
    }
}

TEST_F(ParserTest, ResultTextUsesTheSettingsOfEvaluate)
{
    Parser.SetExpression("1/3");
    ASSERT_TRUE(Parser.CreateTree());
    Parser.SetPrecision(3);
    Parser.Evaluate();
    Parser.SetPrecision(8);
    SetDecimalSeparator(',');
    EXPECT_EQ(Parser.ErgebnisString(), "0.333"); // made now, with Evaluate's settings
    Parser.Evaluate();
    EXPECT_EQ(Parser.ErgebnisString(), "0,33333333");

    // A failing evaluation, raising or not, leaves the last text.
    Parser.SetExpression("x/0");
    ASSERT_TRUE(Parser.CreateTree());
    long double value = 0;
    EXPECT_FALSE(PipelineOf(Parser).TryEvaluate(value));
    EXPECT_THROW(Parser.Evaluate(), Exception);
    EXPECT_EQ(Parser.ErgebnisString(), "0,33333333");
    // The overflow of a value beyond the double range is raised by Evaluate.
    Parser.SetExpression("1E300*1E300");
    ASSERT_TRUE(Parser.CreateTree());
    EXPECT_FALSE(PipelineOf(Parser).TryEvaluate(value));
    EXPECT_THROW(Parser.Evaluate(), EOverflow);
}

TEST_F(ParserTest, NumericXReadsAsItsText)
{
    // SetXValue against SetX of the text: the same values, results and text.
    TQParser byText(nullptr);
    std::mt19937_64 random(7);
    const long double specials[] = {0.0L, -0.0L, 1E300L, -1E4000L, 0.5E-8L, 1.5E-8L, 2.5E-8L, -2.5E-8L,
                                    std::numeric_limits<long double>::infinity(),
                                    std::numeric_limits<long double>::quiet_NaN(), 123456789.123456785L};
    Parser.SetExpression("x*3+x");
    ASSERT_TRUE(Parser.CreateTree());
    for (int i = 0; i < 1000000; ++i) {
        SetDecimalSeparator(i % 3 == 0 ? ',' : '.');
        Parser.SetPrecision(i % 7 == 0 ? 3 : 8);
        byText.SetPrecision(Parser.Precision());
        long double x;
        if (i < static_cast<int>(std::size(specials)))
            x = specials[i];
        else if (i % 2)
            x = std::ldexp(static_cast<long double>(random() >> 11), static_cast<int>(random() % 80) - 80);
        else
            x = static_cast<long double>(static_cast<std::int64_t>(random() % 200000000) - 100000000) / 1E8L * 20;
        try {
            byText.SetX(byText.LongDoubleToStr(x));
        } catch (const EOverflow&) {
            EXPECT_THROW(PipelineOf(Parser).SetXValue(x), EOverflow);
            continue;
        }
        PipelineOf(Parser).SetXValue(x);
        const std::string compiled = ByProgram(Parser); // from the value
        const std::string plain = ByTree(Parser);       // from the text, made now
        if (compiled != plain || Parser.X() != byText.X())
            FAIL() << static_cast<double>(x) << ": " << compiled << " against " << plain << ", text " << Parser.X()
                   << " against " << byText.X();
    }
}

TEST_F(ParserTest, PointsInABlockAsOneByOne)
{
    // TryEvaluateEach against TryEvaluateAt at each x in turn: the same
    // points evaluate, to the same bits, and the parsers are left with the
    // same X, result text and next evaluation. A block stops before an x
    // beyond the double range, where setting X raises. The points are many
    // more than a block runs at once, and fail at different steps. The
    // expressions keep operands, X and computed values at every depth of the
    // stack, and end on each of them.
    TQParser single(nullptr);
    const long double pattern[] = {-2.5L, 0, 1E-9L, 0.125L, 2.5E-8L, -1E300L, 3};
    std::vector<long double> xs;
    for (int i = 0; i < 30; ++i)
        xs.insert(xs.end(), std::begin(pattern), std::end(pattern));
    const std::size_t beyond = xs.size();
    xs.insert(xs.end(), {1E4000L, 4});
    // Decimal symbol, overriding symbol and precision: beyond 27 decimals and
    // below 0 the rounding of x takes its slow ways.
    const std::tuple<const char*, const char*, int> settings[] = {{".", "", 8},  {",", "", 8}, {"_", "", 8},
                                                                  {".", "ab", 8}, {".", "", 30}, {".", "", -3}};
    for (const char* expression : {"sin(x)*2", "1/x", "ln(x)+a", "ln(x)*(1/(x-3))", "x^x", "1E300*1E300*x", "a", "x",
                                   "((x+1)*(x-1)+(x+2)*(a-2))/((3+x)*(x-3)+1)", "("}) {
        for (const auto& [separator, overwrite, precision] : settings) {
            SCOPED_TRACE(std::string(expression) + " with '" + separator + "' / '" + overwrite + "' / " +
                         std::to_string(precision));
            SetDecimalSeparator(separator[0]);
            Parser.SetExpression(expression);
            Parser.CreateTree();
            for (TQParser* p : {&Parser, &single}) {
                p->SetPrecision(precision);
                p->SetOverwriteDecimalSymbol(overwrite);
                p->SetA("x");
                p->SetX("7");
                long double value = 0;
                PipelineOf(*p).TryEvaluate(value);
            }
            std::vector<long double> values(xs.size());
            std::unique_ptr<bool[]> done(new bool[xs.size()]);
            ASSERT_EQ(PipelineOf(Parser).TryEvaluateEach(xs.data(), xs.size(), values.data(), done.get()), beyond);
            for (std::size_t i = 0; i < beyond; ++i) {
                long double value = 0;
                const bool evaluated = PipelineOf(single).TryEvaluateAt(xs[i], value);
                EXPECT_EQ(done[i], evaluated) << i;
                if (evaluated) {
                    EXPECT_EQ(Outcome(values[i], ""), Outcome(value, "")) << i;
                }
            }
            EXPECT_EQ(Parser.X(), single.X());
            EXPECT_EQ(Parser.ErgebnisString(), single.ErgebnisString());
            EXPECT_EQ(ByProgram(Parser), ByProgram(single));
            EXPECT_EQ(PipelineOf(Parser).TryEvaluateEach(xs.data() + beyond, 2, values.data(), done.get()), 0u);
        }
    }
}

TEST_F(ParserTest, PreparedValuesAsTheTree)
{
    // A program that is one value, evaluated again with nothing changed,
    // is copied out without a run (and without the x87 guard); it must
    // still give the tree's value, text and error, for values near and
    // beyond the double range too, and follow a decimal symbol changed in
    // between.
    std::mt19937_64 random(17);
    const char* const expressions[] = {"x", "(x)", "a", "2*(3+4)", "2^1023*1.5", "2^1024", "0.1+0.2", "pi"};
    const char* const texts[] = {"0", "-0", "1E308", "1,7976931348623157E308", "1.797693134862315807E308",
                                 "8.98846567431158E307", "1E4000", "-1E4000", "2e4932", "abc", "NAN", "-INF"};
    int evaluations = 0;
    for (int round = 0; evaluations < 1000000; ++round) {
        SetDecimalSeparator('.');
        Parser.SetExpression(expressions[round % std::size(expressions)]);
        ASSERT_TRUE(Parser.CreateTree()) << expressions[round % std::size(expressions)];
        for (int i = 0; i < 100; ++i, evaluations += 2) {
            std::string x;
            if (random() % 4 == 0) {
                x = texts[random() % std::size(texts)];
            } else {
                char text[64];
                std::snprintf(text, sizeof text, "%.21Lg",
                              std::ldexp(static_cast<long double>(random() >> 11), static_cast<int>(random() % 2100) - 1060));
                x = text;
            }
            Parser.SetX(x);
            Parser.SetA(x);
            Parser.SetPrecision(random() % 5 == 0 ? static_cast<int>(random() % 20) : 8);
            const std::string expected = ByTree(Parser);
            const std::string first = ByProgram(Parser);
            if (random() % 8 == 0)
                SetDecimalSeparator(random() % 2 ? ',' : '.');
            const std::string second = ByProgram(Parser);
            const std::string plain = ByTree(Parser);
            if (first != expected || second != plain)
                FAIL() << Parser.Expression() << " with x " << x << ": " << first << ", " << second << " instead of "
                       << expected << ", " << plain;
        }
    }
}

TEST_F(ParserTest, PowersOfValueExponentsAsTheTree)
{
    // A power whose exponent is a value keeps what that value means for the
    // power (a whole number from 1 to 8 once rounded to double, or not) from
    // one run to the next; against the tree walk, over bases inside and
    // outside the range of the inline powers, and exponents that round to a
    // whole number, lie beyond the double range or are x.
    std::mt19937_64 random(29);
    const char* const expressions[] = {"x^2+3*x-5", "x^a", "(x-1)^a/x", "a^x", "x^a^2", "x^8*x^1", "2^a"};
    const char* const exponents[] = {"1",   "2", "8", "9", "0", "0.5", "-2", "2.0000000000000000001", "7.9999999999999999999",
                                     "1E400", "x", "abc"};
    int evaluations = 0;
    for (int round = 0; evaluations < 1000000; ++round) {
        Parser.SetExpression(expressions[round % std::size(expressions)]);
        ASSERT_TRUE(Parser.CreateTree());
        for (int i = 0; i < 50; ++i, evaluations += 2) {
            if (i % 5 == 0) // the exponent changes under a prepared program too
                Parser.SetA(exponents[random() % std::size(exponents)]);
            char x[64];
            if (random() % 4 == 0)
                std::snprintf(x, sizeof x, "%d", static_cast<int>(random() % 41) - 20);
            else
                std::snprintf(x, sizeof x, "%.21Lg",
                              std::ldexp(static_cast<long double>(random() >> 11), static_cast<int>(random() % 400) - 250) *
                                  (random() % 2 ? 1 : -1));
            Parser.SetX(x);
            const std::string expected = ByTree(Parser);
            const std::string first = ByProgram(Parser);  // prepares the run
            const std::string second = ByProgram(Parser); // runs it as prepared
            if (first != expected || second != expected)
                FAIL() << Parser.Expression() << " with x " << x << ", a " << Parser.A() << ": " << first << ", "
                       << second << " instead of " << expected;
        }
    }
}

TEST_F(ParserTest, FusedStepsStopWhereTheirPairWould)
{
    // A push, a step of two values and the step that takes the pushed value
    // run as one fused step. The value pushed is computed first, so where it
    // and the fused step's own operations fail, its failure must win, as in
    // the tree. Each expression is fused, and the x values make either part
    // fail, both, or neither; the second evaluation runs as prepared.
    const char* const expressions[] = {
        "x/0+ln(x)",         // division by zero after the logarithm's domain
        "x^2-1/x",           // a whole power of a base beyond double after 1/0
        "x^a*ln(x)",         // a power that calls the routine
        "(x+1)^ln(x)",       // the outer step a power of a computed exponent
        "(x*x)*ln(x)",       // the inner product overflows
        "(x-3)*x mod ln(x)", // the outer step a remainder
        "((x+1)*(x-1)+(x+2)*(x-2))/((x+3)*(x-3)+1)",
    };
    const char* const xs[] = {"-1", "0", "0.5", "2", "3", "1E300", "1E3000", "1E4000", "-1E4000"};
    for (const char* expression : expressions) {
        Parser.SetExpression(expression);
        ASSERT_TRUE(Parser.CreateTree()) << expression;
        Qparser::Internal::TCompiler compiler;
        TProgram program;
        compiler.Compile(Parser.Root(), true, program);
        EXPECT_TRUE(std::any_of(program.Plain.Steps.begin(), program.Plain.Steps.end(),
                                [](const TStep& step) { return IsFused(step.Code); }))
            << expression;
        for (const char* a : {"2", "0.5"}) {
            for (const char* x : xs) {
                Parser.SetA(a);
                Parser.SetX(x);
                const std::string expected = ByTree(Parser);
                EXPECT_EQ(ByProgram(Parser), expected) << expression << " with x " << x << ", a " << a;
                EXPECT_EQ(ByProgram(Parser), expected) << expression << " with x " << x << ", a " << a;
            }
        }
    }
}

TEST_F(ParserTest, BlocksOfPowersAsOneByOne)
{
    // A block runs its points one after another, with x read where the
    // block keeps it, and its powers of a whole exponent up to 8 inline.
    // Against TryEvaluateAt point by point, over bases inside and outside
    // the range that the inline powers take.
    TQParser single(nullptr);
    std::mt19937_64 random(23);
    const char* const expressions[] = {"x^2+3*x-5", "(x-1)^8/x", "x^3/7+x^1", "2^x", "x^a", "x^a*x^2", "(x*a)^2"};
    const char* const exponents[] = {"2", "8", "9", "0.5", "-2", "x"};
    constexpr std::size_t Block = 200;
    std::vector<long double> xs(Block), values(Block);
    std::unique_ptr<bool[]> done(new bool[Block]);
    int points = 0;
    for (int round = 0; points < 1000000; ++round) {
        Parser.SetExpression(expressions[round % std::size(expressions)]);
        ASSERT_TRUE(Parser.CreateTree());
        const char* exponent = exponents[random() % std::size(exponents)];
        const int precision = random() % 4 == 0 ? 30 : 8;
        for (TQParser* p : {&Parser, &single}) {
            p->SetA(exponent);
            p->SetPrecision(precision);
        }
        for (long double& x : xs) {
            const int kind = static_cast<int>(random() % 4);
            if (kind == 0)
                x = static_cast<long double>(static_cast<std::int64_t>(random() % 2001) - 1000) / 8;
            else
                x = std::ldexp(static_cast<long double>(random() >> 11), static_cast<int>(random() % 300) - 200) *
                    (random() % 2 ? 1 : -1);
        }
        ASSERT_EQ(PipelineOf(Parser).TryEvaluateEach(xs.data(), Block, values.data(), done.get()), Block);
        for (std::size_t i = 0; i < Block; ++i, ++points) {
            long double value = 0;
            const bool evaluated = PipelineOf(single).TryEvaluateAt(xs[i], value);
            if (done[i] != evaluated || (evaluated && Outcome(values[i], "") != Outcome(value, "")))
                FAIL() << Parser.Expression() << " with a " << exponent << " at " << static_cast<double>(xs[i]);
        }
        ASSERT_EQ(Parser.ErgebnisString(), single.ErgebnisString());
        ASSERT_EQ(Parser.X(), single.X());
    }
}

TEST(Operations, SmallWholePowersAsThePowerRoutine)
{
    // The evaluation computes whole powers up to 8 of moderate bases itself;
    // Power is the oracle, for every base and exponent around those bounds.
    const TFloatControlGuard guard;
    std::mt19937_64 random(31);
    const long double exponents[] = {0, 1, 2, 3, 4, 7, 8, 9, 2.5L, -2, 1E-300L, 8.000000000000001L};
    for (int i = 0; i < 1000000; ++i) {
        const long double f = std::ldexp(static_cast<long double>(random() >> 1) / 9223372036854775808.0L,
                                         static_cast<int>(random() % 240) - 120) *
                              (random() % 2 ? 1 : -1);
        const long double s = exponents[random() % std::size(exponents)];
        const std::string expected = Outcome(Power(static_cast<double>(f), static_cast<double>(s)), "");
        if (Outcome(Qparser::Internal::PowValue(f, s), "") != expected)
            FAIL() << static_cast<double>(f) << " ^ " << static_cast<double>(s);
    }
}

TEST(ResultText, StripZerosAsCharacterByCharacter)
{
    std::mt19937 random(5);
    const std::string symbols[] = {".", ",", "0", "", "ab", "-"};
    const char alphabet[] = "0000012.,-9a";
    for (int i = 0; i < 1000000; ++i) {
        std::string text(random() % 12, ' ');
        for (char& c : text)
            c = alphabet[random() % (sizeof alphabet - 1)];
        const std::string& symbol = symbols[random() % std::size(symbols)];
        const std::string plain = TParserPipeline::EntferneNullenUndPunkte(text, symbol);
        if (TParserPipeline::StripZeros(text, symbol) != plain)
            FAIL() << "'" << text << "' with '" << symbol << "'";
    }
}

TEST(ResultText, FormattedAsFromTheDigitString)
{
    std::mt19937_64 random(11);
    const std::string symbols[] = {".", ",", "0", "ab"};
    const long double specials[] = {0.0L, -0.0L, 0.5E-8L, 1.5E-8L, -2.5E-8L, 1E19L, 9.99999999999E18L, 1E300L,
                                    1E308L, 1E4000L, std::numeric_limits<long double>::infinity(),
                                    std::numeric_limits<long double>::quiet_NaN(), 5E-324L};
    auto shown = [](auto format) {
        try {
            return format();
        } catch (const Exception& e) {
            return std::string(e.ClassName());
        }
    };
    for (int i = 0; i < 1000000; ++i) {
        long double v;
        if (i < static_cast<int>(std::size(specials)))
            v = specials[i];
        else if (i % 3 == 0)
            v = static_cast<long double>(static_cast<std::int64_t>(random() % 4000000000) - 2000000000) / 1024;
        else
            v = std::ldexp(static_cast<long double>(random() >> 11), static_cast<int>(random() % 200) - 150) *
                (random() % 2 ? 1 : -1);
        const int precision = static_cast<int>(random() % 34) - 3;
        const std::string& symbol = symbols[random() % std::size(symbols)];
        const std::string plain = shown([&] { return TParserPipeline::FormatResultReference(v, symbol, precision); });
        if (shown([&] { return TParserPipeline::FormatResult(v, symbol, precision); }) != plain)
            FAIL() << static_cast<double>(v) << " at " << precision << " with '" << symbol << "': " << plain;
    }
}

TEST_F(ParserTest, EachDistinctOperandIsConvertedOnce)
{
    // A long variable text in a long sum: converted once, not once per leaf.
    std::string sum = "x";
    for (int i = 0; i < 20000; ++i)
        sum += "+x";
    Parser.SetExpression(sum);
    ASSERT_TRUE(Parser.CreateTree());
    Parser.SetX("1" + std::string(200000, '0'));
    EXPECT_THROW(Parser.Evaluate(), Exception); // saturates, then the sum overflows
    Parser.SetX("0.5");
    EXPECT_EQ(Parser.Evaluate(), 10000.5L);
}

} // namespace
