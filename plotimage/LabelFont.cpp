#include "plotimage/LabelFont.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace LabelFont {

namespace {

struct TGlyph {
    char Char;
    // Rows top to bottom, '#' for a set pixel; all rows have the glyph's width.
    std::array<const char*, Height> Rows;
};

// Drawn for legibility at one pixel per dot: the digits are the classic 5x7
// shapes, the point and the comma are narrow so numbers do not look spaced.
constexpr TGlyph Glyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'-', {"....", "....", "....", "####", "....", "....", "...."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'.', {"..", "..", "..", "..", "..", "##", "##"}},
    {',', {"..", "..", "..", "..", "##", "##", "#."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
};

const TGlyph* Find(char c)
{
    for (const TGlyph& glyph : Glyphs)
        if (glyph.Char == c)
            return &glyph;
    return nullptr;
}

int Width(const TGlyph& glyph) { return static_cast<int>(std::strlen(glyph.Rows[0])); }

} // namespace

bool HasGlyph(char c) { return Find(c) != nullptr; }

int TextWidth(std::string_view text)
{
    int width = 0, glyphs = 0;
    for (const char c : text)
        if (const TGlyph* glyph = Find(c)) {
            width += Width(*glyph);
            ++glyphs;
        }
    return glyphs == 0 ? 0 : width + glyphs - 1;
}

void DrawText(TCanvas& canvas, int left, int top, std::string_view text, TColor color, TColor halo)
{
    // The text's pixels as a mask with a one-pixel margin for the halo.
    const int width = TextWidth(text) + 2, height = Height + 2;
    // Text wholly off the canvas draws nothing; this also keeps the pixel
    // arithmetic below within range.
    const std::int64_t l = left, t = top;
    if (l - 1 >= canvas.Width() || t - 1 >= canvas.Height() || l + width <= 0 || t + height <= 0)
        return;
    std::vector<bool> ink(static_cast<std::size_t>(width) * height);
    int x = 1;
    for (const char c : text) {
        const TGlyph* glyph = Find(c);
        if (!glyph)
            continue;
        const int w = Width(*glyph);
        for (int row = 0; row < Height; ++row)
            for (int column = 0; column < w; ++column)
                if (glyph->Rows[row][column] == '#')
                    ink[static_cast<std::size_t>(row + 1) * width + x + column] = true;
        x += w + 1;
    }
    const auto at = [&](int column, int row) {
        return column >= 0 && row >= 0 && column < width && row < height &&
               ink[static_cast<std::size_t>(row) * width + column];
    };
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            if (at(column, row))
                continue;
            bool border = false;
            for (int dy = -1; dy <= 1 && !border; ++dy)
                for (int dx = -1; dx <= 1 && !border; ++dx)
                    border = at(column + dx, row + dy);
            if (border)
                canvas.SetPixel(left - 1 + column, top - 1 + row, halo);
        }
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            if (at(column, row))
                canvas.SetPixel(left - 1 + column, top - 1 + row, color);
}

} // namespace LabelFont
