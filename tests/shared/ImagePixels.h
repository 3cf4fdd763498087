#pragma once

// The pixels of a Qt image as the canvas holds them, for the Qt tests.
#include "platform/TColor.h"

#include <QImage>

#include <vector>

/// The colour values of an image (red in the low byte), row by row.
inline std::vector<TColor> ImagePixels(const QImage& image)
{
    std::vector<TColor> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            pixels.push_back(static_cast<TColor>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16));
        }
    return pixels;
}
