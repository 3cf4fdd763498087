#include "plotimage/AxisLabels.h"

#include "platform/FormatSettings.h"
#include "plot/TQGraphics.h"
#include "plotimage/LabelFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const std::vector<TAxisLabel>& labels, bool xAxis, int axisTop)
{
    std::vector<std::string> texts;
    for (const TAxisLabel& label : labels)
        if ((label.Top == axisTop) == xAxis)
            texts.push_back(label.Text);
    return texts;
}

class AxisLabelsTest : public testing::Test {
protected:
    AxisLabelsTest() { SetDecimalSeparator('.'); }
    ~AxisLabelsTest() override { SetDecimalSeparator('.'); }
    TQGraphics G{nullptr};
};

TEST_F(AxisLabelsTest, NumberTextsAreShortAndUseTheDecimalSeparator)
{
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {3 * 0.1L, "0.3"}, // six significant digits hide the binary remainder
        {-2.5L, "-2.5"},
        {1e6L, "1E6"},
        {2.5e-5L, "2.5E-5"},
        {123456, "123456"},
        {1234567, "1.23457E6"},
        {-1e300L, "-1E300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AxisNumberText(c.value), c.text);
    SetDecimalSeparator(',');
    EXPECT_EQ(AxisNumberText(-2.5L), "-2,5");
}

// The default window, 640 by 480: round numbers every 2 on x (56 pixels are
// 1.75 units) and every 1 on y, the edges' numbers left out as they would
// not fit, the origin numbered once beside the y axis.
TEST_F(AxisLabelsTest, RoundNumbersAlongTheAxesOfTheDefaultWindow)
{
    const std::vector<TAxisLabel> labels = AxisLabels(G);
    const int xTop = 240 + 3;
    EXPECT_EQ(Texts(labels, true, xTop),
              (std::vector<std::string>{"-8", "-6", "-4", "-2", "0", "2", "4", "6", "8"}));
    EXPECT_EQ(Texts(labels, false, xTop), (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "-1",
                                                                     "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9"}));
    for (const TAxisLabel& label : labels) {
        const int width = LabelFont::TextWidth(label.Text);
        if (label.Top == xTop && label.Text == "2") {
            EXPECT_EQ(label.Left + width / 2, 384); // centred on x = 2
        } else if (label.Top == xTop && label.Text == "0") {
            EXPECT_EQ(label.Left, 324); // right of the y axis
        } else if (label.Top != xTop) {
            EXPECT_EQ(label.Left + width, 317); // right-aligned left of the y axis
            if (label.Text == "1") {
                EXPECT_EQ(label.Top + 3, 216); // centred on y = 1
            }
        }
    }
}

// With the grid on, numbers are multiples of its spacing, on every line or,
// where lines are too close, on every 2nd, 5th, 10th ... line.
TEST_F(AxisLabelsTest, NumbersAreMultiplesOfTheGridSpacing)
{
    G.SetGrid(true);
    G.SetGridSpace(0.1L); // lines 3.2 pixels apart: every 20th is numbered
    EXPECT_EQ(Texts(AxisLabels(G), true, 243),
              (std::vector<std::string>{"-8", "-6", "-4", "-2", "0", "2", "4", "6", "8"}));

    G.SetGridSpace(2.5L); // lines 80 pixels apart: each one is numbered, on the line
    const std::vector<TAxisLabel> labels = AxisLabels(G);
    EXPECT_EQ(Texts(labels, true, 243),
              (std::vector<std::string>{"-7.5", "-5", "-2.5", "0", "2.5", "5", "7.5"}));
    TCanvas canvas(640, 480);
    G.SetCross(false);
    G.DrawToCanvas(canvas);
    for (const TAxisLabel& label : labels)
        if (label.Top == 243 && label.Text != "0") {
            const int column = label.Left + LabelFont::TextWidth(label.Text) / 2;
            EXPECT_EQ(canvas.Pixel(column, 100), clSilver) << label.Text << " at " << column;
        }
}

TEST_F(AxisLabelsTest, AnAxisOutsideTheAreaPutsItsNumbersAtTheEdge)
{
    G.SetMinusX(5);
    G.SetPlusX(15);
    G.SetMinusY(5);
    G.SetPlusY(15);
    const std::vector<TAxisLabel> labels = AxisLabels(G);
    ASSERT_FALSE(labels.empty());
    int xs = 0, ys = 0;
    for (const TAxisLabel& label : labels) {
        if (label.Top == 480 - 2 - LabelFont::Height)
            ++xs; // the x axis lies below the area
        else if (label.Left == 2)
            ++ys; // the y axis lies left of it
        else
            ADD_FAILURE() << label.Text << " at " << label.Left << "," << label.Top;
    }
    EXPECT_GT(xs, 3);
    EXPECT_GT(ys, 3);
}

TEST_F(AxisLabelsTest, AReversedWindowNumbersInItsOwnDirection)
{
    G.SetMinusX(10);
    G.SetPlusX(-10);
    const std::vector<TAxisLabel> labels = AxisLabels(G);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().Text, "8"); // the leftmost x number
}

// Windows that cannot be mapped give no numbers, and extreme ones neither
// hang nor crash.
TEST_F(AxisLabelsTest, UnusableWindowsGiveNoNumbers)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const struct {
        const char* why;
        long double x0, x1, y0, y1;
        int w, h;
        bool any;
    } cases[] = {
        {"no width", 1, 1, -10, 10, 640, 480, false},
        {"no height", -10, 10, 3, 3, 640, 480, false},
        {"not a number", nan, 10, -10, 10, 640, 480, false},
        {"infinite", -inf, 10, -10, 10, 640, 480, false},
        {"beyond double", -1e4000L, 10, -10, 10, 640, 480, false},
        {"no pixels", -10, 10, -10, 10, 0, 480, false},
        {"huge window", -1e300L, 1e300L, -1e300L, 1e300L, 640, 480, true},
        {"tiny window", 1e-300L, 2e-300L, -10, 10, 640, 480, true},
        {"far from 0", 1e30L, 1e30L + 1e16L, -10, 10, 640, 480, true},
        {"one pixel", -10, 10, -10, 10, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        G.SetMinusX(c.x0);
        G.SetPlusX(c.x1);
        G.SetMinusY(c.y0);
        G.SetPlusY(c.y1);
        G.SetDestWidth(c.w);
        G.SetDestHeight(c.h);
        EXPECT_EQ(!AxisLabels(G).empty(), c.any);
        TCanvas canvas(c.w, c.h);
        DrawAxisLabels(canvas, G);
    }
}

} // namespace
