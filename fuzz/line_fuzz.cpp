// Draws the lines the input describes with TCanvas::LineTo and with the plain
// line drawing, and stops on the first pixel where they differ. Two bytes
// give the canvas size, then every 16 bytes the two ends of a line, anywhere
// in the int range.
#include "platform/TCanvas.h"
#include "platform/TCanvasReference.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    TCanvas fast(width, height, clWhite), plain(width, height, clWhite);
    fast.Pen.Color = plain.Pen.Color = clBlack;
    for (std::size_t at = 2; at + 16 <= size; at += 16) {
        std::int32_t ends[4];
        std::memcpy(ends, data + at, sizeof ends);
        fast.MoveTo(ends[0], ends[1]);
        plain.MoveTo(ends[0], ends[1]);
        fast.LineTo(ends[2], ends[3]);
        LineToReference(plain, ends[2], ends[3]);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (fast.Pixel(x, y) != plain.Pixel(x, y)) {
                std::fprintf(stderr, "pixel (%d, %d): LineTo %d, plain drawing %d\n", x, y, fast.Pixel(x, y),
                             plain.Pixel(x, y));
                std::abort();
            }
    return 0;
}
