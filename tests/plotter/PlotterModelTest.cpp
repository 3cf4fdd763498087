/*
 * Tests the pure window arithmetic of PlotNavigation and the TPlotDocument model that the plotter
 * window edits. A TWindow is XFrom, XTo, YFrom, YTo; ZoomedAbout, Panned and ZoomedTo map mouse
 * and pixel input to a new window and return the old one when the result would not be usable.
 * TPlotDocument reads form text into rows of expression, colour, step and visibility, writes the
 * same text back, and copies the visible rows into a TQGraphics view.
 */
#include "plot/TQGraphics.h"
#include "plotter/PlotNavigation.h"
#include "plotter/TPlotDocument.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace PlotNavigation;

TEST(PlotNavigation, ZoomKeepsThePointUnderTheMouse)
{
    const TWindow w{-10, 10, -5, 5};
    // Zooming by 2 about (2, 1) halves each edge's distance from that point: x edges -12 and +8
    // away become -6 and +4, giving -4..6, and y goes from -5..5 to -2..3.
    const TWindow in = ZoomedAbout(w, 2, 1, 2);
    EXPECT_EQ(in, (TWindow{-4, 6, -2, 3}));
    // Zooming by the inverse factor about the same point gives back the exact window.
    EXPECT_EQ(ZoomedAbout(in, 2, 1, 0.5L), w);
    // The point keeps its place: its column is the same in both windows.
    EXPECT_EQ(ColumnToX(w, 384, 640), ColumnToX(ZoomedAbout(w, ColumnToX(w, 384, 640), 0, 1.25L), 384, 640));
}

TEST(PlotNavigation, PanningFollowsTheMouse)
{
    const TWindow w{-10, 10, -10, 10};
    // 64 pixels of 640 are 2 units: dragging right shows what lies left,
    // dragging down shows what lies above.
    EXPECT_EQ(Panned(w, 64, 48, 640, 480), (TWindow{-12, 8, -8, 12}));
    // Dragging 64 pixels left moves the window 2 units right, and a zero vertical drag leaves y
    // unchanged.
    EXPECT_EQ(Panned(w, -64, 0, 640, 480), (TWindow{-8, 12, -10, 10}));
}

TEST(PlotNavigation, ARectangleBecomesTheWindow)
{
    const TWindow w{-10, 10, -10, 10};
    // Columns 320 and 480 of 640 over -10..10 are x = 0 and 5; rows 240 and 120 of 480 are y = 0
    // and 5, since row 0 is the top, y = 10.
    EXPECT_EQ(ZoomedTo(w, 320, 240, 480, 120, 640, 480), (TWindow{0, 5, 0, 5}));
    // The corners may come in either order; the window's own direction decides which edge is
    // which.
    EXPECT_EQ(ZoomedTo(w, 480, 120, 320, 240, 640, 480), (TWindow{0, 5, 0, 5}));
    // A reversed window stays reversed.
    EXPECT_EQ(ZoomedTo({10, -10, 10, -10}, 320, 240, 480, 120, 640, 480), (TWindow{0, -5, 0, -5}));
}

// Whatever comes, the window stays usable: moves that would break it are
// not made.
TEST(PlotNavigation, AWindowThatWouldBreakIsKept)
{
    // Each case must give back the input window unchanged instead of a window that cannot be
    // drawn.
    const long double max = std::numeric_limits<long double>::max();
    const TWindow w{-10, 10, -10, 10};
    const TWindow tiny{1, 1 + 1e-17L, 1, 1 + 1e-17L};
    EXPECT_EQ(ZoomedAbout(tiny, 1, 1, 1e6L), tiny);           // the width would be lost to rounding
    EXPECT_EQ(ZoomedAbout(w, 0, 0, 1 / max), w);               // infinite
    EXPECT_EQ(ZoomedAbout(w, 0, 0, 0), w);                     // no factor
    EXPECT_EQ(Panned(w, std::numeric_limits<long double>::infinity(), 0, 640, 480), w);
    EXPECT_EQ(Panned(w, 10, 10, 0, 480), w);                   // no area
    EXPECT_EQ(ZoomedTo(w, 5, 5, 5, 9, 640, 480), w);           // no width
}

// Three rows in which the second has an empty step, plus a grid, a changed x start and a
// destination width, so that the round trip covers lists, booleans, numbers and sizes.
const char* const Form = "object Plot1: TQGraphics\n"
                         "  Expressions.Strings = (\n"
                         "    'sin(x)'\n"
                         "    'x^2'\n"
                         "    'x/2')\n"
                         "  Colors.Strings = (\n"
                         "    '255'\n"
                         "    '16711680'\n"
                         "    '0')\n"
                         "  Steps.Strings = (\n"
                         "    '0.1'\n"
                         "    ''\n"
                         "    '1')\n"
                         "  Grid = True\n"
                         "  X_From = -2.5\n"
                         "  DestinationWidth = 300\n"
                         "end\n";

TEST(PlotDocument, FormTextReadsBackToTheSameValues)
{
    const TPlotDocument document = TPlotDocument::FromFormText(Form);
    ASSERT_EQ(document.Curves.size(), 3u);
    // A row holds expression, colour, step and visibility; rows read from a file are visible.
    EXPECT_EQ(document.Curves[1], (TCurve{"x^2", "16711680", "", true}));
    // Writing the document back gives the input text exactly, and another read and write cycle
    // does not change it.
    EXPECT_EQ(document.FormText(), Form);
    EXPECT_EQ(TPlotDocument::FromFormText(document.FormText()).FormText(), Form);
}

// Hidden curves are saved and not drawn; empty rows are neither. The view
// keeps its own size and name.
TEST(PlotDocument, TheViewGetsTheVisibleCurvesWithTheirLines)
{
    // The rows become: hidden sin(x), an empty row, x^2, x/2.
    TPlotDocument document = TPlotDocument::FromFormText(Form);
    document.Curves[0].Visible = false;
    document.Curves.insert(document.Curves.begin() + 1, TCurve{"", "255", "", true});
    TQGraphics view(nullptr);
    view.SetName("View");
    view.SetDestWidth(800);
    // The returned numbers are the document rows of the curves drawn, in view order, so the view's
    // curve i comes from document row lines[i].
    const std::vector<std::size_t> lines = document.ApplyTo(view);
    EXPECT_EQ(lines, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(view.Expressions()->Text(), "x^2\nx/2\n");
    EXPECT_EQ(view.Colors()->Text(), "16711680\n0\n");
    // The view gets the steps of the drawn rows only, keeping the empty step of x^2.
    EXPECT_EQ(view.Steps()->Text(), "\n1\n");
    EXPECT_TRUE(view.Grid());
    EXPECT_EQ(view.X_From(), -2.5L);
    // The view keeps its own destination width and name and takes only the plot's settings from
    // the document.
    EXPECT_EQ(view.DestinationWidth(), 800);
    EXPECT_EQ(view.Name(), "View");
    // Neither the empty row nor hiding a curve changes what would be saved.
    EXPECT_EQ(document.FormText(), Form);
}

TEST(PlotDocument, ShortListsGiveEmptyLines)
{
    const TPlotDocument document = TPlotDocument::FromFormText("object P: TQGraphics\n"
                                                               "  Expressions.Strings = (\n"
                                                               "    'x'\n"
                                                               "    'x+1')\n"
                                                               "  Colors.Strings = (\n"
                                                               "    '255')\n"
                                                               "end\n");
    ASSERT_EQ(document.Curves.size(), 2u);
    // A row beyond the end of the colour or step list gets an empty colour and an empty step.
    EXPECT_EQ(document.Curves[1], (TCurve{"x+1", "", "", true}));
    // A new document starts with one row, so the table is never empty.
    EXPECT_EQ(TPlotDocument().Curves.size(), 1u);
}

} // namespace
