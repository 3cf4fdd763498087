#pragma once

#include "platform/TCanvas.h"
#include "platform/TColor.h"

#include <string_view>

/// The small built-in bitmap font of the axis numbers: the digits, the signs,
/// the decimal point and comma and the exponent letter E, seven pixels high.
/// It is drawn pixel by pixel onto the canvas, so a plot with numbers looks
/// the same wherever it is made, with or without a windowing system.
namespace LabelFont {

/// The height of every glyph in pixels.
constexpr int Height = 7;

/// Whether the font has a glyph for c.
bool HasGlyph(char c);

/// The width in pixels of text drawn with DrawText: the glyphs' widths and
/// one pixel between neighbours. Characters without a glyph count as 0.
int TextWidth(std::string_view text);

/// Draws text with its top left corner at (left, top): first a one-pixel
/// border around every glyph pixel in the halo colour, so the text stays
/// readable over lines and curves, then the glyph pixels in the text colour.
/// Pixels off the canvas are left out; characters without a glyph are
/// skipped.
void DrawText(TCanvas& canvas, int left, int top, std::string_view text, TColor color, TColor halo);

} // namespace LabelFont
