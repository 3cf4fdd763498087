/*
 * Checks that QParser keeps its expression text, builds the same tree on each CreateTree and
 * evaluates on a root of its own rather than on the root of a TQParser built after it. It also
 * checks that a rejected text gets the same column, length, message and suggestion from QParser as
 * from the TQParser component.
 */
#include "parser/TQParser.h"
#include "plot/QParser.h"

#include <gtest/gtest.h>

namespace {

TEST(QParser, KeepsItsExpressionTextAndBuildsTheSameTreeTwice)
{
    QParser p;
    p.SetExpression("(x)");
    p.SetX("3");
    ASSERT_TRUE(p.CreateTree());
    EXPECT_EQ(p.Expression(), "(x)");
    EXPECT_EQ(p.Evaluate(), 3);
    // A second CreateTree on the unchanged text must leave the text as it was and give the same
    // value, 3 for "(x)" with x = 3.
    ASSERT_TRUE(p.CreateTree());
    EXPECT_EQ(p.Expression(), "(x)");
    EXPECT_EQ(p.Evaluate(), 3);
    EXPECT_EQ(p.ErgebnisString(), "3");
}

TEST(QParser, DoesNotShareItsTreeWithTheParserComponent)
{
    QParser p;
    p.SetExpression("x*2");
    p.SetX("4");
    ASSERT_TRUE(p.CreateTree());
    // q builds its own tree after p's, so a shared tree would make p evaluate 100 instead of 4*2 =
    // 8.
    TQParser q(nullptr);
    q.SetExpression("100");
    ASSERT_TRUE(q.CreateTree());
    EXPECT_EQ(p.Evaluate(), 8);
    EXPECT_EQ(q.Evaluate(), 100);
    EXPECT_NE(&p.Root(), &q.Root());
}

TEST(QParser, PowerErrorsPassUnchanged)
{
    QParser p;
    p.SetExpression("(1E300*1E300)^2");
    ASSERT_TRUE(p.CreateTree());
    EXPECT_THROW(p.Evaluate(), EOverflow);

    TQParser q(nullptr);
    q.SetExpression("(1E300*1E300)^2");
    ASSERT_TRUE(q.CreateTree());
    try {
        q.Evaluate();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Kein negativer Ausdruck unter Wurzel erlaubt.");
    }
}

TEST(QParser, VariablesOtherThanXAreZero)
{
    QParser p;
    p.SetExpression("a*x+1");
    p.SetX("7");
    ASSERT_TRUE(p.CreateTree());
    // a is never set, so with x = 7 the value is 0*7+1 = 1.
    EXPECT_EQ(p.Evaluate(), 1);
}

TEST(QParser, ExplainsASyntaxErrorAsTheParserComponentDoes)
{
    QParser plot;
    TQParser component(nullptr);
    // Each text is rejected by both parsers, and the two explanations must agree field by field
    // with a non-empty message, while the plot parser still reports the text exactly as it was
    // set.
    for (const char* text : {"2*-3", "((x))", "sqrt(x)", "1.0+x"}) {
        SCOPED_TRACE(text);
        plot.SetExpression(text);
        ASSERT_FALSE(plot.CreateTree());
        component.SetExpression(text);
        ASSERT_FALSE(component.CreateTree());
        const TSyntaxExplanation p = plot.SyntaxErrorExplanation();
        const TSyntaxExplanation c = component.SyntaxErrorExplanation();
        EXPECT_EQ(p.Column, c.Column);
        EXPECT_EQ(p.Length, c.Length);
        EXPECT_EQ(p.Message, c.Message);
        EXPECT_EQ(p.Suggestion, c.Suggestion);
        EXPECT_FALSE(p.Message.empty());
        EXPECT_EQ(plot.Expression(), text);
    }
    // The text as set when CreateTree ran is explained, not a later one.
    plot.SetExpression("2*-3");
    ASSERT_FALSE(plot.CreateTree());
    plot.SetExpression("1+1");
    // The explanation still belongs to "2*-3", so its suggestion puts the negative factor in
    // brackets although the current text is "1+1".
    EXPECT_EQ(plot.SyntaxErrorExplanation().Suggestion, "2*(-3)");
    plot.SetExpression("x");
    ASSERT_TRUE(plot.CreateTree());
    // Once a build succeeds, the explanation's column is 0.
    EXPECT_EQ(plot.SyntaxErrorExplanation().Column, 0);
}

} // namespace
