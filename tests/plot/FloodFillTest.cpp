// The span fill against the plain seed fill it replaced: hand-drawn shapes
// with their expected result, and many random shapes compared pixel by pixel.
#include "platform/TCanvas.h"
#include "platform/TCanvasReference.h"
#include "tests/shared/FillCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Pictures as text, one character per pixel: '.' white, '#' black,
// 's' silver, 'b' blue, 'n' navy.
TColor CharColour(char c)
{
    // Any character not listed, '.' included, reads as white.
    switch (c) {
    case '#':
        return clBlack;
    case 's':
        return clSilver;
    case 'b':
        return clBlue;
    case 'n':
        return clNavy;
    default:
        return clWhite;
    }
}

char ColourChar(TColor c)
{
    // Colours outside the five become '?', so an unexpected pixel shows in the failure text and
    // never matches a picture.
    switch (c) {
    case clBlack:
        return '#';
    case clSilver:
        return 's';
    case clBlue:
        return 'b';
    case clNavy:
        return 'n';
    case clWhite:
        return '.';
    default:
        return '?';
    }
}

TCanvas FromText(const std::vector<std::string>& rows)
{
    // The width comes from the first row, so every row must be that long.
    TCanvas c(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), clWhite);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            c.SetPixel(x, y, CharColour(rows[y][x]));
    return c;
}

std::vector<std::string> ToText(const TCanvas& c)
{
    // Every space is overwritten, so each character comes from ColourChar.
    std::vector<std::string> rows(c.Height(), std::string(c.Width(), ' '));
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            rows[y][x] = ColourChar(c.Pixel(x, y));
    return rows;
}

// One hand-drawn case: the picture, the start point, the colour and style passed to FloodFill, the
// brush, and the picture expected afterwards.
struct TShapeCase {
    const char* Name;
    std::vector<std::string> Before;
    int X, Y;
    TColor Color;
    TFillStyle Style;
    TColor Brush;
    std::vector<std::string> After;
};

// In the table, a diagonal line stops a border fill although its pixels touch only at corners, and
// a surface fill does not pass a diagonal of its own colour. A brush equal to the border colour
// fills the region and leaves everything black.
TEST(FloodFill, FillsHandDrawnShapesLikeThePlainFill)
{
    constexpr auto Border = TFillStyle::fsBorder;
    constexpr auto Surface = TFillStyle::fsSurface;
    const TShapeCase cases[] = {
        {"a line bounds the fill",
         {"......", "######", "......"}, 2, 0, clBlack, Border, clBlue,
         {"bbbbbb", "######", "......"}},
        {"a diagonal line closes its corner",
         {"#.....", ".#....", "..#...", "...#.."}, 4, 0, clBlack, Border, clBlue,
         {"#bbbbb", ".#bbbb", "..#bbb", "...#bb"}},
        {"a gap in a line lets the fill through",
         {"......", "###.##", "......"}, 0, 0, clBlack, Border, clBlue,
         {"bbbbbb", "###b##", "bbbbbb"}},
        {"inside a ring",
         {"......", ".####.", ".#..#.", ".####.", "......"}, 2, 2, clBlack, Border, clBlue,
         {"......", ".####.", ".#bb#.", ".####.", "......"}},
        {"around a ring, whose inside stays",
         {"......", ".####.", ".#..#.", ".####.", "......"}, 0, 0, clBlack, Border, clBlue,
         {"bbbbbb", "b####b", "b#..#b", "b####b", "bbbbbb"}},
        {"a border fill takes every other colour",
         {"..s...", ".s##..", "..#s.."}, 0, 0, clBlack, Border, clBlue,
         {"bbbbbb", "bb##bb", "bb#bbb"}},
        {"a start on the border colour changes nothing",
         {"......", "######", "......"}, 3, 1, clBlack, Border, clBlue,
         {"......", "######", "......"}},
        {"a surface fill takes only its colour, also up a bend",
         {"s.s.s.", "s.s.s.", "sssss.", "......"}, 4, 0, clSilver, Surface, clBlue,
         {"b.b.b.", "b.b.b.", "bbbbb.", "......"}},
        {"a surface fill takes its colour up a bend on the other side",
         {".s.s.s", ".s.s.s", ".sssss", "......"}, 1, 0, clSilver, Surface, clBlue,
         {".b.b.b", ".b.b.b", ".bbbbb", "......"}},
        {"a surface fill does not cross a diagonal",
         {"s.....", ".s....", "..s..."}, 0, 0, clSilver, Surface, clBlue,
         {"b.....", ".s....", "..s..."}},
        {"a surface fill away from its colour changes nothing",
         {"s.....", "......"}, 3, 1, clSilver, Surface, clBlue,
         {"s.....", "......"}},
        {"a surface fill with its own colour changes nothing",
         {"ss....", "s.s..."}, 0, 0, clSilver, Surface, clSilver,
         {"ss....", "s.s..."}},
        {"a border fill with a brush it would take again ends",
         {"......", "..#...", "......"}, 0, 0, clBlack, Border, clWhite,
         {"......", "..#...", "......"}},
        {"a border fill with the border colour as brush",
         {"......", "..#...", "......"}, 0, 0, clBlack, Border, clBlack,
         {"######", "######", "######"}},
        {"system colours are compared by their RGB",
         {"......", "######", "......"}, 2, 2, clWindowText, Border, clHighlight,
         {"......", "######", "nnnnnn"}},
        {"a start left of the canvas changes nothing",
         {"......", "......"}, -1, 0, clBlack, Border, clBlue,
         {"......", "......"}},
        {"a start below the canvas changes nothing",
         {"......", "......"}, 0, 2, clBlack, Border, clBlue,
         {"......", "......"}},
    };
    for (const TShapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCanvas fast = FromText(c.Before);
        fast.Brush.Color = c.Brush;
        // The copy is taken after the brush is set, so the reference fill paints with the same
        // brush.
        TCanvas plain = fast;
        fast.FloodFill(c.X, c.Y, c.Color, c.Style);
        FloodFillReference(plain, c.X, c.Y, c.Color, c.Style);
        EXPECT_EQ(ToText(fast), c.After);
        EXPECT_EQ(fast.Pixels(), plain.Pixels());
    }
}

// Fills the case both ways and compares every pixel.
void ExpectSameAsPlainFill(const std::vector<std::uint8_t>& bytes)
{
    // The bytes give the canvas, the start point, the colour and the style.
    TFillCase c = FillCaseFromBytes(bytes.data(), bytes.size());
    TCanvas plain = c.Canvas;
    c.Canvas.FloodFill(c.X, c.Y, c.Color, c.Style);
    FloodFillReference(plain, c.X, c.Y, c.Color, c.Style);
    ASSERT_EQ(c.Canvas.Pixels(), plain.Pixels());
}

TEST(FloodFill, MatchesThePlainFillOnRandomShapes)
{
    std::mt19937 random(20240607);
    for (int n = 0; n < 20000; ++n) {
        const std::size_t shapes = random() % 24;
        // The length grows five bytes per shape, from 9 bytes for no shapes to 124 bytes for 23.
        std::vector<std::uint8_t> bytes(9 + 5 * shapes);
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(random());
        SCOPED_TRACE(n);
        ExpectSameAsPlainFill(bytes);
        // An ASSERT inside the helper only leaves the helper. The loop therefore stops here after
        // the first mismatch instead of running and failing all 20000 cases.
        if (HasFatalFailure())
            return;
    }
}

TEST(FloodFill, MatchesThePlainFillOnLargeMazes)
{
    // Many thin walls on a larger canvas give spans that turn back often.
    std::mt19937 random(7);
    for (int n = 0; n < 20; ++n) {
        TCanvas fast(200, 150, clWhite);
        fast.Pen.Color = clBlack;
        for (int i = 0; i < 300; ++i) {
            fast.MoveTo(static_cast<int>(random() % 200), static_cast<int>(random() % 150));
            fast.LineTo(static_cast<int>(random() % 200), static_cast<int>(random() % 150));
        }
        // Odd runs paint red and even runs black. In the border runs, a black brush equals the
        // border colour.
        fast.Brush.Color = n % 2 ? clRed : clBlack;
        TCanvas plain = fast;
        const int x = static_cast<int>(random() % 200), y = static_cast<int>(random() % 150);
        // Runs with n % 4 of 0 or 1 use a border fill against the black walls. The others use a
        // surface fill of the white background.
        const TFillStyle style = n % 4 < 2 ? TFillStyle::fsBorder : TFillStyle::fsSurface;
        const TColor colour = style == TFillStyle::fsBorder ? clBlack : clWhite;
        fast.FloodFill(x, y, colour, style);
        FloodFillReference(plain, x, y, colour, style);
        ASSERT_EQ(fast.Pixels(), plain.Pixels()) << n;
    }
}

TEST(FloodFill, FillsAFreshAreaCompletely)
{
    // The border colour is white and no pixel has it at first, while the brush is white too. The
    // fill must therefore reach all 640x480 pixels and paint each one white.
    TCanvas c(640, 480, clSilver);
    c.Brush.Color = clWhite;
    c.FloodFill(10, 10, clWhite, TFillStyle::fsBorder);
    for (TColor p : c.Pixels())
        ASSERT_EQ(p, clWhite);
}

} // namespace
