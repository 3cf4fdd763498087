/*
 * Reads TQGraphics objects from form text, maps form problems to EReadError messages, checks
 * picture sizes before drawing, and draws a plot with or without axis numbers. ReadPlotForm
 * returns the graphics object, PlotSizeProblem gives an empty string for an acceptable size,
 * DrawPlotImage draws the component's picture and may add the labels over it, and TReplacingFile
 * writes through a temporary path while naming the target in its messages.
 */
#include "plotimage/PlotFile.h"

#include "parser/TQParser.h"
#include "platform/Exception.h"
#include "plot/TQGraphics.h"
#include "plotimage/AxisLabels.h"
#include "plotimage/TReplacingFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlotFile, ReadsTheGraphicsObjectOfFormText)
{
    const auto g = ReadPlotForm("object Plot1: TQGraphics\n"
                                "  Expressions.Strings = (\n"
                                "    'sin(x)')\n"
                                "  Grid = True\n"
                                "  X_From = -2.5\n"
                                "end\n");
    EXPECT_EQ(g->Name(), "Plot1");
    EXPECT_EQ(g->Expressions()->Text(), "sin(x)\n");
    EXPECT_TRUE(g->Grid());
    EXPECT_EQ(g->X_From(), -2.5L);
}

// The message tells what is wrong and, for malformed text, on which line.
TEST(PlotFile, RejectsOtherObjectsAndMalformedText)
{
    // Registered before the cases, since the first case reads a TQParser object and expects the
    // message about its class, not about malformed text.
    Qparser::Register();
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"object P: TQParser\nend\n", "the object is a TQParser, not a TQGraphics"},
        {"object P: TQGraphics\n  Grid = True\n  Gird = True\nend\n", "Line 3: Property Gird does not exist"},
        {"", "Line 1: 'object' expected"},
    };
    for (const auto& c : cases) {
        try {
            ReadPlotForm(c.text);
            ADD_FAILURE() << c.text;
        } catch (const EReadError& e) {
            // rfind at position 0 tests for a prefix, so the message must start with the expected
            // text and may continue after it.
            EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
        }
    }
}

TEST(PlotFile, SizeProblemsNameTheLimit)
{
    EXPECT_EQ(PlotSizeProblem(640, 480), "");
    // Both limits are inclusive: a side of 1 and a side of MaxPngSide are each accepted.
    EXPECT_EQ(PlotSizeProblem(1, MaxPngSide), "");
    EXPECT_EQ(PlotSizeProblem(0, 480), "the width must be between 1 and 1000000 pixels (the longest side of a PNG file), not 0");
    EXPECT_EQ(PlotSizeProblem(5, 1000001),
              "the height must be between 1 and 1000000 pixels (the longest side of a PNG file), not 1000001");
    // Each side is within the PNG limit, but 65536*4097 = 268500992 pixels exceeds 268435456, so
    // the product check gives the message.
    EXPECT_EQ(PlotSizeProblem(65536, 4097), "65536 by 4097 is 268500992 pixels; a picture holds at most 268435456 (1 GiB)");
}

// Without labels the picture is the component's; with them, the numbers
// are drawn over it and nothing else changes.
TEST(PlotFile, DrawsThePlotAndItsNumbersOverIt)
{
    TQGraphics g(nullptr);
    g.SetExpressions(TStringList({"x"}));
    g.SetColors(TStringList({"255"}));
    // An empty step is allowed, and the drawing still returns 0.
    g.SetSteps(TStringList({""}));
    TCanvas plain(640, 480), image(640, 480), labelled(640, 480);
    EXPECT_EQ(g.DrawToCanvas(plain), 0);
    EXPECT_EQ(DrawPlotImage(g, image, false), 0);
    EXPECT_EQ(image.Pixels(), plain.Pixels());
    EXPECT_EQ(DrawPlotImage(g, labelled, true), 0);
    // The unlabelled picture with DrawAxisLabels applied over it must match the labelled picture
    // pixel for pixel, so the labels change nothing else.
    TCanvas expected = plain;
    DrawAxisLabels(expected, g);
    EXPECT_EQ(labelled.Pixels(), expected.Pixels());
    EXPECT_NE(labelled.Pixels(), plain.Pixels());
}

TEST(ReplacingFile, MessagesNameTheTargetNotTheTemporaryFile)
{
    const std::string target = testing::TempDir() + "/quorvane_replacing_target.png";
    TReplacingFile file(target);
    // The file writes to a temporary path beside the target, never to the target itself.
    EXPECT_NE(file.Path(), target);
    // NamedAsTarget replaces the temporary path inside a message with the target path and keeps
    // the rest of the text.
    EXPECT_EQ(file.NamedAsTarget("Cannot write " + file.Path() + ": No space left on device"),
              "Cannot write " + target + ": No space left on device");
}

} // namespace
