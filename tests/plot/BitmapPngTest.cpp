// PNG files written from bitmaps of few and of many colours, read back with
// libpng and compared pixel by pixel.
#include "platform/Exception.h"
#include "platform/graphics/TBitmap.h"
#include "plot/TQGraphics.h"
#include "tests/shared/PngImage.h"
#include "tests/shared/ScratchPath.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A colour made of the numbers i, spread over all three bytes.
TColor Numbered(int i)
{
    // The product wraps modulo 2^32 in unsigned arithmetic, and the mask keeps only the low 24
    // bits. Each result is therefore a plain RGB value with nothing set above bit 23.
    return static_cast<TColor>((i * 2654435761u) & 0xFFFFFF);
}

// One picture to save: its size, the drawing applied to a fresh bitmap, and the PNG colour type
// the saved file is expected to carry.
struct TPictureCase {
    const char* Name;
    int Width, Height;
    std::function<void(TBitmap&)> Draw;
    int ColourType; // 3 palette, 2 RGB
};

// Each case is drawn, saved to a scratch file, read back with ReadPng, and deleted before any
// check runs. A failing expectation therefore leaves no file behind.
TEST(BitmapPng, PixelsReadBackUnchanged)
{
    const TPictureCase cases[] = {
        {"one pixel", 1, 1, [](TBitmap&) {}, 3},
        {"two colours", 3, 2, [](TBitmap& b) { b.Canvas().SetPixel(0, 0, clRed); }, 3},
        {"a plot with grid and curves", 640, 480,
         [](TBitmap& b) {
             TQGraphics plot(nullptr);
             plot.SetExpressions(TStringList({"sin(x)*5", "x^2/10-5"}));
             plot.SetSteps(TStringList({"", "0.05"}));
             plot.SetColors(TStringList({"255", "16711680"}));
             plot.SetGrid(true);
             plot.DrawToCanvas(b.Canvas());
         },
         3},
        {"exactly 256 colours", 32, 9,
         [](TBitmap& b) {
             // 32x9 is 288 pixels. The 255 numbered colours fill the first 255 of them, and the
             // other 33 keep the bitmap's white, which with the numbered colours makes the 256 of
             // the case name.
             for (int i = 0; i < 255; ++i) // and the white of the rest
                 b.Canvas().SetPixel(i % 32, i / 32, Numbered(i + 1));
         },
         3},
        {"257 colours, the last one in the last pixel", 32, 9,
         [](TBitmap& b) {
             for (int i = 0; i < 255; ++i)
                 b.Canvas().SetPixel(i % 32, i / 32, Numbered(i + 1));
             // The loop's last pixel is index 254, at (30, 7). So (31, 8), the 288th and last
             // pixel, is still white until this call. One more distinct colour there moves the
             // expected type from palette (3) to RGB (2).
             b.Canvas().SetPixel(31, 8, Numbered(300));
         },
         2},
        {"a gradient of many colours", 300, 200,
         [](TBitmap& b) {
             // 60000 pixels take colours Numbered(0) to Numbered(59999), so RGB is expected.
             for (int y = 0; y < 200; ++y)
                 for (int x = 0; x < 300; ++x)
                     b.Canvas().SetPixel(x, y, Numbered(y * 300 + x));
         },
         2},
        {"system colours and values above 24 bits", 4, 3,
         [](TBitmap& b) {
             b.Canvas().SetPixel(0, 0, clHighlight);
             b.Canvas().SetPixel(1, 0, 0x7F0000FF); // paints as red
             b.Canvas().SetPixel(2, 0, clRed);
             b.Canvas().SetPixel(3, 2, clBtnFace);
         },
         3},
    };
    for (const TPictureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap bitmap(c.Width, c.Height);
        c.Draw(bitmap);
        const std::string path = ScratchPath("picture.png");
        bitmap.SaveToPng(path);
        const TPngImage back = ReadPng(path);
        std::remove(path.c_str());
        // The colour type is only an EXPECT, so the pixel comparison still runs. Width and height
        // are ASSERTs because the loops below index the read-back image by the case's size.
        EXPECT_EQ(back.ColourType, c.ColourType);
        ASSERT_EQ(back.Width, c.Width);
        ASSERT_EQ(back.Height, c.Height);
        int wrong = 0;
        // The expected value is what the canvas holds after drawing, masked to 24 bits, not the
        // colour given to SetPixel. System colours are therefore compared by the RGB they painted.
        // Mismatches are counted so one expectation reports how many pixels differ.
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                wrong += back.Pixel(x, y) != (static_cast<std::uint32_t>(bitmap.Canvas().Pixel(x, y)) & 0xFFFFFF);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BitmapPng, ASmallPlotGivesASmallFile)
{
    TBitmap bitmap(640, 480);
    TQGraphics plot(nullptr);
    plot.SetExpressions(TStringList({"sin(x)"}));
    plot.SetSteps(TStringList({""}));
    plot.SetColors(TStringList({"255"}));
    plot.SetGrid(true);
    plot.DrawToCanvas(bitmap.Canvas());
    const std::string path = ScratchPath("plot.png");
    bitmap.SaveToPng(path);
    // Opening with ate places the read position at the end, so tellg gives the byte count. A file
    // that failed to open gives -1 and fails the first check.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const auto size = static_cast<long long>(in.tellg());
    std::remove(path.c_str());
    // 307200 pixels of four colours: the runs and repeated rows compress.
    EXPECT_GT(size, 0);
    EXPECT_LT(size, 20000);
}

} // namespace
