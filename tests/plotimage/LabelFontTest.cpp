#include "plotimage/LabelFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TEST(LabelFont, TextWidthAddsGlyphsAndTheGapsBetweenThem)
{
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},
        {"0", 5},
        {"-1", 4 + 1 + 5},          // the minus is narrower than a digit
        {"1.5", 5 + 1 + 2 + 1 + 5}, // and the point narrower still
        {"2,5E-3", 5 + 1 + 2 + 1 + 5 + 1 + 5 + 1 + 4 + 1 + 5},
        {"x", 0},                   // no glyph: not drawn, not counted
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelFont::TextWidth(c.text), c.width) << c.text;
}

// The text pixels of "1" and the halo around them, and nothing else.
TEST(LabelFont, DrawsTheGlyphInItsColourInsideAHalo)
{
    TCanvas canvas(12, 12, clWhite);
    LabelFont::DrawText(canvas, 3, 2, "1", clBlack, clRed);
    const std::vector<std::string> expected = {
        "............",
        "....rrr.....",
        "...rr#r.....",
        "...r##r.....",
        "...rr#r.....",
        "....r#r.....",
        "....r#r.....",
        "...rr#rr....",
        "...r###r....",
        "...rrrrr....",
        "............",
        "............",
    };
    std::vector<std::string> drawn;
    for (int y = 0; y < canvas.Height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.Width(); ++x) {
            const TColor c = canvas.Pixel(x, y);
            row += c == clBlack ? '#' : c == clRed ? 'r' : c == clWhite ? '.' : '?';
        }
        drawn.push_back(row);
    }
    EXPECT_EQ(drawn, expected);
}

// Text partly or wholly off the canvas is clipped, at any position.
TEST(LabelFont, ClipsAtTheCanvasEdgesAndFarAway)
{
    TCanvas canvas(8, 8, clWhite);
    for (const auto& [x, y] : {std::pair{INT_MIN, INT_MIN}, std::pair{INT_MAX, INT_MAX}, std::pair{INT_MIN, 0},
                               std::pair{0, INT_MAX}, std::pair{-100, 3}})
        LabelFont::DrawText(canvas, x, y, "-8.5E1", clBlack, clRed);
    for (const TColor pixel : canvas.Pixels())
        EXPECT_EQ(pixel, clWhite);
    LabelFont::DrawText(canvas, -3, -3, "8", clBlack, clRed);
    EXPECT_EQ(canvas.Pixel(0, 0), clBlack); // the lower right of the 8
}

} // namespace
