#pragma once

// The steps of a canvas line that can set a pixel, shared by TCanvas::LineTo
// and the plain line drawing it is compared with. Internal: not installed.

#include <algorithm>
#include <cstdint>

/// A line from (x0, y0) towards (x1, y1), drawn as steps 0 .. N-1 along its
/// major axis with the end pixel left out; Lo .. Hi are the steps whose major
/// coordinate lies on the canvas, so a line with far-off ends costs no more
/// than the canvas size. Step i sets the pixel at Major0 + MajorStep * i on
/// the major axis and Minor0 + MinorStep * (i * DMinor / N rounded half up)
/// on the other.
struct TLineSteps {
    bool XMajor = true;
    std::int64_t N = 0;
    std::int64_t Major0 = 0, Minor0 = 0;
    std::int64_t MajorStep = 1, MinorStep = 1;
    std::int64_t DMinor = 0;
    std::int64_t Lo = 0, Hi = -1;

    TLineSteps(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width, int height)
    {
        const std::int64_t dx = x1 - x0, dy = y1 - y0;
        const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        XMajor = adx >= ady;
        N = XMajor ? adx : ady;
        Major0 = XMajor ? x0 : y0;
        Minor0 = XMajor ? y0 : x0;
        MajorStep = (XMajor ? dx : dy) < 0 ? -1 : 1;
        MinorStep = (XMajor ? dy : dx) < 0 ? -1 : 1;
        DMinor = XMajor ? ady : adx;
        const std::int64_t limit = XMajor ? width : height;
        Lo = 0;
        Hi = N - 1;
        if (MajorStep > 0) {
            Lo = std::max(Lo, -Major0);
            Hi = std::min(Hi, limit - 1 - Major0);
        } else {
            Lo = std::max(Lo, Major0 - (limit - 1));
            Hi = std::min(Hi, Major0);
        }
    }
};
