// Fills the shapes the input describes (see tests/shared/FillCase.h) with the
// span fill and with the plain seed fill, and stops on the first pixel where
// they differ.
#include "platform/TCanvas.h"
#include "platform/TCanvasReference.h"
#include "tests/shared/FillCase.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFillCase c = FillCaseFromBytes(data, size);
    TCanvas plain = c.Canvas;
    c.Canvas.FloodFill(c.X, c.Y, c.Color, c.Style);
    FloodFillReference(plain, c.X, c.Y, c.Color, c.Style);
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x)
            if (c.Canvas.Pixel(x, y) != plain.Pixel(x, y)) {
                std::fprintf(stderr, "pixel (%d, %d): span fill %d, plain fill %d\n", x, y, c.Canvas.Pixel(x, y),
                             plain.Pixel(x, y));
                std::abort();
            }
    return 0;
}
