#pragma once

// A flood fill situation read from bytes, shared by the differential test
// (random bytes) and the fill fuzz target (the fuzzer's bytes): a small
// canvas in two or three colours with lines, rectangles, rings and single
// pixels on it, a start point that may lie off the canvas, a style, a target
// colour and a brush. Colours come in RGB and in system colour form.

#include "platform/TCanvas.h"

#include <cstddef>
#include <cstdint>

struct TFillCase {
    TCanvas Canvas{0, 0};
    int X = 0;
    int Y = 0;
    TColor Color = clBlack;
    TFillStyle Style = TFillStyle::fsBorder;
};

namespace fill_case_detail {

// The bytes one at a time; 0 once they run out.
class TByteReader {
public:
    TByteReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    std::uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }
    bool AtEnd() const { return FPos >= FSize; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// One of the first `count` (2 or 3) colours white, black and silver, in its
// RGB or its system colour form.
inline TColor CanvasColour(std::uint8_t b, int count)
{
    static constexpr TColor Rgb[] = {clWhite, clBlack, clSilver};
    static constexpr TColor System[] = {clWindow, clWindowText, clBtnFace};
    const int i = (b >> 1) % count;
    return (b & 1) ? System[i] : Rgb[i];
}

// A coordinate from two pixels before the canvas to two beyond it.
inline int Coordinate(std::uint8_t b, int size) { return static_cast<int>(b % (size + 4)) - 2; }

// A start coordinate: on the canvas but for one byte value in sixteen.
inline int StartCoordinate(std::uint8_t b, int size) { return b % 16 == 0 ? Coordinate(b / 16, size) : (b / 16) % size; }

} // namespace fill_case_detail

/// The fill situation the bytes describe: nine leading bytes for the size,
/// colours, start point and style, then five bytes per shape.
inline TFillCase FillCaseFromBytes(const std::uint8_t* data, std::size_t size)
{
    using namespace fill_case_detail;
    TByteReader in(data, size);
    const int width = 1 + in.Next() % 40;
    const int height = 1 + in.Next() % 40;
    const int colours = 2 + in.Next() % 2;
    TFillCase c;
    c.Canvas = TCanvas(width, height, CanvasColour(in.Next(), colours));
    c.X = StartCoordinate(in.Next(), width);
    c.Y = StartCoordinate(in.Next(), height);
    c.Style = in.Next() & 1 ? TFillStyle::fsSurface : TFillStyle::fsBorder;
    c.Color = CanvasColour(in.Next(), colours);
    // The brush may also be red, a colour the canvas does not have.
    const std::uint8_t brush = in.Next();
    c.Canvas.Brush.Color = brush % 8 == 7 ? clRed : CanvasColour(brush, colours);

    TCanvas& canvas = c.Canvas;
    for (int shapes = 0; shapes < 64 && !in.AtEnd(); ++shapes) {
        const std::uint8_t kind = in.Next();
        const TColor colour = CanvasColour(kind >> 2, colours);
        const int x0 = Coordinate(in.Next(), width), y0 = Coordinate(in.Next(), height);
        const int x1 = Coordinate(in.Next(), width), y1 = Coordinate(in.Next(), height);
        canvas.Pen.Color = colour;
        switch (kind & 3) {
        case 0: // a line, at any slope
            canvas.MoveTo(x0, y0);
            canvas.LineTo(x1, y1);
            break;
        case 1: { // a filled rectangle
            const TColor brushColour = canvas.Brush.Color;
            canvas.Brush.Color = colour;
            canvas.FillRect({x0, y0, x1, y1});
            canvas.Brush.Color = brushColour;
            break;
        }
        case 2: // a single pixel
            canvas.SetPixel(x0, y0, colour);
            break;
        default: // a ring: the outline of a rectangle
            canvas.MoveTo(x0, y0);
            canvas.LineTo(x1, y0);
            canvas.LineTo(x1, y1);
            canvas.LineTo(x0, y1);
            canvas.LineTo(x0, y0);
            break;
        }
    }
    return c;
}
