// Parsers and drawings on several threads at once, each thread with objects
// of its own: every thread must see exactly what one thread alone sees. The
// CI also runs this program under ThreadSanitizer.
#include "parser/TQParser.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/TCanvas.h"
#include "plot/TQGraphics.h"
#include "tests/shared/ExpressionCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Threads = 4;

/// What an evaluation shows: the value's bits and its text, or the error.
std::string Outcome(TQParser& parser)
{
    try {
        const long double value = parser.Evaluate();
        unsigned char bits[10];
        std::memcpy(bits, &value, sizeof bits);
        std::string out = parser.ErgebnisString() + " [";
        for (unsigned char b : bits)
            out += std::to_string(b) + " ";
        return out + "]";
    } catch (const Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
    }
}

/// One thread's work, starting at case `first` of the table so that the
/// threads build different trees at the same time. Two parsers of the thread
/// share its tree, as the parsers of one unit do: the second one's
/// construction is what the first one evaluates. Each case ends with a
/// drawing of three curves, the case's expression among them.
std::vector<std::string> Work(std::size_t first)
{
    std::vector<std::string> seen;
    TQParser p(nullptr), q(nullptr);
    p.SetX("1.25");
    p.SetA("-3");
    q.SetX("7");
    const std::size_t count = std::size(TreeCases);
    for (std::size_t k = 0; k < count; ++k) {
        const TreeCase& own = TreeCases[(first + k) % count];
        const TreeCase& other = TreeCases[(first + k + 1) % count];
        p.SetExpression(own.Typed);
        seen.push_back(p.CreateTree() ? TreeToText(SharedTree) : "Syntax Error");
        seen.push_back(Outcome(p));
        q.SetExpression(other.Typed);
        seen.push_back(q.CreateTree() ? TreeToText(p.Root()) : "Syntax Error");
        seen.push_back(Outcome(p)); // q's tree with p's variables
        seen.push_back(Outcome(q));

        TQGraphics graphics(nullptr);
        graphics.Expressions()->Add(own.Typed);
        graphics.Expressions()->Add("sin(x)*3");
        graphics.Expressions()->Add("1/(x-1)");
        for (const char* color : {"255", "65280", "16711680"})
            graphics.Colors()->Add(color);
        for (const char* step : {"0.05", "0.01", "0.1"})
            graphics.Steps()->Add(step);
        graphics.SetDestWidth(120);
        graphics.SetDestHeight(90);
        TCanvas canvas(120, 90);
        try {
            seen.push_back(std::to_string(graphics.DrawToCanvas(canvas)));
        } catch (const Exception& e) {
            seen.push_back(e.Message());
        }
        std::string pixels;
        for (TColor pixel : canvas.Pixels())
            pixels += std::to_string(pixel) + ",";
        seen.push_back(pixels);

        // A rejected text explained while the other threads build, draw and
        // explain theirs: the explanation tries its suggestions on trees of
        // its own.
        const char* const rejected[] = {"1.0+2", "2*-3", "((1+2))", "sqrt(2)", "2pi", "(1+2", "x\xC3\x97" "2"};
        p.SetExpression(rejected[(first + k) % std::size(rejected)]);
        if (!p.CreateTree()) {
            const TSyntaxExplanation why = p.SyntaxErrorExplanation();
            seen.push_back(std::to_string(why.Column) + " " + std::to_string(why.Length) + " " + why.Message + " | " +
                           why.Suggestion);
        }
        seen.push_back(TreeToText(SharedTree));
    }
    return seen;
}

TEST(Threads, SeparateParsersAndDrawingsGiveTheOneThreadResults)
{
    SetDecimalSeparator('.');
    std::vector<std::vector<std::string>> alone(Threads);
    for (int t = 0; t < Threads; ++t)
        alone[t] = Work(static_cast<std::size_t>(t) * 7);

    std::vector<std::vector<std::string>> together(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&together, t] { together[t] = Work(static_cast<std::size_t>(t) * 7); });
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < Threads; ++t) {
        ASSERT_EQ(together[t].size(), alone[t].size());
        for (std::size_t i = 0; i < alone[t].size(); ++i)
            ASSERT_EQ(together[t][i], alone[t][i]) << "thread " << t << ", item " << i;
    }
}

TEST(Threads, EachThreadHasItsOwnSharedTree)
{
    // A tree built on another thread is not the one this thread evaluates,
    // and the other thread's tree is released when it ends.
    SetDecimalSeparator('.');
    TQParser parser(nullptr);
    parser.SetExpression("2*(3+4)");
    ASSERT_TRUE(parser.CreateTree());
    const Tree* mine = &SharedTree;
    const Tree* theirs = nullptr;
    std::thread([&theirs] {
        TQParser other(nullptr);
        other.SetExpression("1+1");
        other.CreateTree();
        theirs = &SharedTree;
    }).join();
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(TreeToText(SharedTree), "*(2, +(3, 4))");
    EXPECT_EQ(parser.Evaluate(), 14);
}

TEST(Threads, AParserHandedToAnotherThreadUsesThatThreadsTree)
{
    // The parser keeps operand values for the program it ran last; the
    // other thread's program is another one, even where both threads built
    // as many trees.
    SetDecimalSeparator('.');
    TQParser parser(nullptr);
    parser.SetX("2");
    parser.SetExpression("x+1");
    ASSERT_TRUE(parser.CreateTree());
    EXPECT_EQ(parser.Evaluate(), 3);
    long double there = 0;
    std::thread([&] {
        TQParser other(nullptr);
        other.SetExpression("x*100+1");
        other.CreateTree();
        there = parser.Evaluate(); // the tree of this thread, with the parser's x
    }).join();
    EXPECT_EQ(there, 201);
    EXPECT_EQ(parser.Evaluate(), 3);
}

} // namespace
