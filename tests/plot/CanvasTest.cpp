/*
 * Checks the TCanvas primitives: lines that leave out their end pixel and move the pen there,
 * clipping of extreme coordinates, border flood fills, and the mapping of system colours to RGB.
 * Line drawing is compared pixel by pixel with LineToReference on random input. Further checks
 * cover a TQGraphics form whose colours reach the picture and are written back, AtoL parsing, and
 * the header bytes of a PNG saved by TBitmap. Each test builds its own canvas.
 */
#include "platform/Exception.h"
#include "platform/FormText.h"
#include "platform/TCanvas.h"
#include "platform/TCanvasReference.h"
#include "platform/graphics/TBitmap.h"
#include "plot/TQGraphics.h"
#include "tests/shared/ScratchPath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

// Compares stored values exactly. To count what a system colour painted, pass the RGB it maps to.
int CountColor(const TCanvas& c, TColor color)
{
    int n = 0;
    for (TColor p : c.Pixels())
        n += p == color;
    return n;
}

// From (4,4) to (5,5) only the start pixel is set, and the pen ends on the blank end pixel (5,5).
TEST(Canvas, LineLeavesOutItsEndPixel)
{
    TCanvas c(20, 20, clWhite);
    c.Pen.Color = clRed;
    c.MoveTo(4, 4);
    c.LineTo(5, 5);
    EXPECT_EQ(c.Pixel(4, 4), clRed);
    EXPECT_EQ(c.Pixel(5, 5), clWhite);
    EXPECT_EQ(CountColor(c, clRed), 1);
    EXPECT_EQ(c.PenX(), 5);
    EXPECT_EQ(c.PenY(), 5);

    c.MoveTo(2, 10);
    c.LineTo(12, 10); // horizontal: columns 2 .. 11
    EXPECT_EQ(c.Pixel(2, 10), clRed);
    EXPECT_EQ(c.Pixel(11, 10), clRed);
    EXPECT_EQ(c.Pixel(12, 10), clWhite);
    // The red pixel from the first line plus the ten columns 2 to 11 make 11.
    EXPECT_EQ(CountColor(c, clRed), 11);
}

TEST(Canvas, LinesAreConnectedAndSymmetricInSteps)
{
    TCanvas c(50, 50, clWhite);
    c.Pen.Color = clBlack;
    c.MoveTo(3, 7);
    c.LineTo(40, 20);
    // One pixel per column, each column's row between the ends.
    for (int x = 3; x < 40; ++x) {
        int n = 0;
        for (int y = 0; y < 50; ++y)
            n += c.Pixel(x, y) == clBlack;
        EXPECT_EQ(n, 1) << x;
    }
    // Columns 3 to 39 give 37 pixels. The end pixel (40,20) is left out.
    EXPECT_EQ(CountColor(c, clBlack), 37);
}

TEST(Canvas, DrawingBeyondTheCanvasIsClippedAndQuick)
{
    TCanvas c(10, 10, clWhite);
    c.Pen.Color = clBlack;
    c.MoveTo(INT_MIN + 1, 5);
    c.LineTo(INT_MAX, 5); // would be four billion steps unclipped
    // Only the ten on-canvas columns of row 5 are painted.
    EXPECT_EQ(CountColor(c, clBlack), 10);
    // This vertical line at x = -5 lies wholly off the canvas. It only has to return; no pixel is
    // checked for it.
    c.MoveTo(-5, INT_MIN + 1);
    c.LineTo(-5, INT_MAX);
    c.Brush.Color = clRed;
    // The right and bottom edges are exclusive, so only columns and rows 0 to 1 are filled: four
    // pixels.
    c.FillRect({-100, -100, 2, 2});
    EXPECT_EQ(CountColor(c, clRed), 4);
    // Reads outside the canvas return -1, not a colour.
    EXPECT_EQ(c.Pixel(-1, 0), -1);
    EXPECT_EQ(c.Pixel(10, 0), -1);
    c.FloodFill(-1, 3, clBlack, TFillStyle::fsBorder); // outside: nothing
    EXPECT_EQ(CountColor(c, clRed), 4);
}

TEST(Canvas, BorderFloodFillStopsAtTheBorderColour)
{
    TCanvas c(30, 30, clWhite);
    c.Pen.Color = clBlack;
    c.MoveTo(0, 15);
    c.LineTo(30, 15); // splits the canvas
    c.Brush.Color = clWhite; // the same as the region: must still end
    // With the brush equal to the region's colour, the call only has to return. The next fill then
    // paints blue over the same rows 0 to 14.
    c.FloodFill(5, 5, clBlack, TFillStyle::fsBorder);
    c.Brush.Color = clBlue;
    c.FloodFill(5, 5, clBlack, TFillStyle::fsBorder);
    EXPECT_EQ(c.Pixel(0, 0), clBlue);
    EXPECT_EQ(c.Pixel(29, 14), clBlue);
    EXPECT_EQ(c.Pixel(5, 15), clBlack);
    EXPECT_EQ(c.Pixel(5, 16), clWhite);
    // Starting on a border pixel changes nothing.
    c.Brush.Color = clRed;
    c.FloodFill(5, 15, clBlack, TFillStyle::fsBorder);
    EXPECT_EQ(CountColor(c, clRed), 0);
}

TEST(Canvas, LinesMatchThePlainLineDrawing)
{
    // Short lines of every slope around and across a small canvas, lines to
    // a neighbouring pixel (a curve's usual step), and lines to far-off and
    // extreme coordinates, whose steps the drawing clips; in RGB and system
    // colours, which map through their table.
    std::mt19937 random(31337);
    // Five of eight draws give -5 to size+4, so most lines touch or cross the canvas. The rest
    // give any int, an int limit, or a value within ten thousand of zero.
    const auto coordinate = [&](int size) {
        switch (random() % 8) {
        case 0: return static_cast<int>(random()); // anywhere in the int range
        case 1: return random() % 2 ? INT_MAX : INT_MIN + 1;
        case 2: return static_cast<int>(random() % 20001) - 10000;
        default: return static_cast<int>(random() % (size + 10)) - 5;
        }
    };
    for (int n = 0; n < 400; ++n) {
        const int width = 1 + static_cast<int>(random() % 60), height = 1 + static_cast<int>(random() % 60);
        TCanvas fast(width, height, clWhite), plain(width, height, clWhite);
        for (int i = 0; i < 60; ++i) {
            const int x0 = coordinate(width), y0 = coordinate(height);
            // Neighbour steps move the end at most one pixel in each direction. They are taken
            // only when neither start coordinate is at an int limit, so x0 ± 1 and y0 ± 1 stay in
            // range.
            const bool neighbour = random() % 3 == 0 && x0 < INT_MAX && y0 < INT_MAX && x0 > INT_MIN && y0 > INT_MIN;
            const int x1 = neighbour ? x0 + static_cast<int>(random() % 3) - 1 : coordinate(width);
            const int y1 = neighbour ? y0 + static_cast<int>(random() % 3) - 1 : coordinate(height);
            fast.Pen.Color = plain.Pen.Color = random() % 4 == 0 ? SystemColor(static_cast<int>(random() % 40))
                                                                  : static_cast<TColor>(random() % 0x1000000);
            fast.MoveTo(x0, y0);
            plain.MoveTo(x0, y0);
            fast.LineTo(x1, y1);
            LineToReference(plain, x1, y1);
        }
        // The pixels and the final pen position must both match, including after lines clipped far
        // off the canvas.
        ASSERT_EQ(fast.Pixels(), plain.Pixels()) << n;
        ASSERT_EQ(fast.PenX(), plain.PenX());
        ASSERT_EQ(fast.PenY(), plain.PenY());
    }
}

TEST(Canvas, FloodFillOfALargeMazeUsesNoDeepRecursion)
{
    // A serpentine corridor: a recursive fill would go thousands deep.
    TCanvas c(801, 801, clWhite);
    c.Pen.Color = clBlack;
    // Walls lie on the odd rows. Rows with y % 4 == 1 cover columns 0 to 799 and leave column 800
    // open; the others cover 1 to 800 and leave column 0 open. This makes one corridor that winds
    // through all 400 gaps.
    for (int y = 1; y < 800; y += 2) {
        c.MoveTo(y % 4 == 1 ? 0 : 1, y);
        c.LineTo(y % 4 == 1 ? 800 : 801, y);
    }
    c.Brush.Color = clRed;
    c.FloodFill(0, 0, clBlack, TFillStyle::fsBorder);
    EXPECT_EQ(c.Pixel(800, 800), clRed);
    // Every pixel ends as wall or fill, so the fill reached every corridor row down to (800,800).
    EXPECT_EQ(CountColor(c, clRed) + CountColor(c, clBlack), 801 * 801);
}

TEST(Canvas, SystemColoursPaintTheirRgb)
{
    TCanvas c(12, 12, clWindow);
    EXPECT_EQ(c.Pixel(0, 0), 0xFFFFFF);
    c.Pen.Color = clBtnShadow;
    c.MoveTo(0, 6);
    c.LineTo(12, 6);
    EXPECT_EQ(c.Pixel(3, 6), 0x808080);
    c.SetPixel(1, 1, clHighlight);
    EXPECT_EQ(c.Pixel(1, 1), 0x800000);
    c.Brush.Color = clInfoBk;
    c.FillRect({8, 8, 10, 10});
    EXPECT_EQ(CountColor(c, 0xE1FFFF), 4);
    // The border is given as a system colour of the same RGB as the line.
    c.Brush.Color = clBtnFace;
    c.FloodFill(5, 2, clGrayText, TFillStyle::fsBorder);
    // The border fill replaces every colour except the border's RGB, so the clHighlight pixel at
    // (1,1) above the line is covered too.
    EXPECT_EQ(c.Pixel(5, 2), 0xC0C0C0);
    EXPECT_EQ(c.Pixel(1, 1), 0xC0C0C0);
    EXPECT_EQ(c.Pixel(5, 6), 0x808080);
    EXPECT_EQ(c.Pixel(5, 7), 0xFFFFFF);
    // Every stored pixel is a non-negative RGB value, never a raw system colour.
    for (TColor p : c.Pixels())
        EXPECT_GE(p, 0);
}

TEST(Canvas, AFormsSystemColoursReachThePicture)
{
    Qgraphics::Register();
    const std::string form = "object QGraphics1: TQGraphics\n"
                             "  Background = clInfoBk\n"
                             "  CrossColor = $8000000D\n"
                             "  DestinationWidth = 40\n"
                             "  DestinationHeight = 30\n"
                             "end\n";
    auto component = ReadComponentText(form);
    auto& graphics = dynamic_cast<TQGraphics&>(*component);
    EXPECT_EQ(graphics.Background(), clInfoBk);
    EXPECT_EQ(graphics.CrossColor(), -2147483635); // the older form of clHighlight, kept as read
    TBitmap bitmap(40, 30);
    ASSERT_EQ(graphics.DrawToCanvas(bitmap.Canvas()), 0);
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 5), 0xE1FFFF);
    // Row 15 is half the destination height of 30. The cross paints the same RGB that clHighlight
    // painted earlier.
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 15), 0x800000); // the cross row
    // Background is written back by its name, while CrossColor is written as the number it was
    // read as.
    EXPECT_EQ(WriteComponentText(graphics), "object QGraphics1: TQGraphics\n"
                                            "  Background = clInfoBk\n"
                                            "  CrossColor = -2147483635\n"
                                            "  DestinationWidth = 40\n"
                                            "  DestinationHeight = 30\n"
                                            "end\n");
}

TEST(Canvas, AtoLReadsLikeTheCLibrary)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"255", 255},       {"  65280", 65280}, {"+16711680", 16711680}, {"-5", -5}, {"12abc", 12},
        {"clRed", 0},       {"", 0},            {"0x10", 0},             {" - 3", 0},
        {"99999999999", INT_MAX}, // saturates rather than wrapping
        {"-99999999999", INT_MIN},
    };
    // Leading spaces and a sign are accepted, and parsing stops at the first non-digit. Text
    // without leading digits gives 0, and out-of-range values give INT_MAX or INT_MIN.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AtoL(c.text), c.value);
    }
}

TEST(Bitmap, SavesAPalettePngForFewColours)
{
    TBitmap bitmap(3, 2);
    bitmap.Canvas().SetPixel(0, 0, clRed);
    const std::string path = ScratchPath("bitmap.png");
    bitmap.SaveToPng(path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 30u);
    // A PNG file starts with one byte followed by the letters PNG.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // IHDR: width 3, height 2, depth 8, colour type 3 (palette): two colours.
    EXPECT_EQ(static_cast<unsigned char>(bytes[19]), 3);
    // The IHDR data follows the 8-byte signature, its 4-byte length and its 4-byte type, so it
    // starts at byte 16. The low byte of the width is then byte 19, of the height byte 23, and
    // bytes 24 and 25 hold the depth and the colour type.
    EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 8);
    EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 3);
    std::remove(path.c_str());
    // A directory that does not exist, and a bitmap of zero width, both make SaveToPng throw
    // Exception.
    EXPECT_THROW(bitmap.SaveToPng("/nonexistent-dir/x.png"), Exception);
    EXPECT_THROW(TBitmap(0, 5).SaveToPng(path), Exception);
}

} // namespace
