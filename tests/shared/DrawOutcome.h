#pragma once

// One drawing of a prepared TQGraphics, with DrawToCanvas or with the plain
// point loop it must match, and what the drawing leaves observable; shared by
// the point loop's differential test and the plot fuzz target.

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/TCanvas.h"
#include "plot/TQGraphics.h"
#include "plot/TQGraphicsReference.h"

#include <string>
#include <vector>

struct TDrawOutcome {
    std::string Result; // the returned code, or the class and message raised
    bool Raised = false;
    int Code = 0; // the returned code, where nothing was raised
    std::vector<TColor> Pixels;
    int HookCalls = 0;
};

/// Draws g onto canvas. With cancelAt > 0 a message hook cancels the drawing
/// at that call; without one the grid skips its lines off the canvas, which a
/// window with a tiny grid space needs to end soon.
inline TDrawOutcome DrawOutcome(TQGraphics& g, TCanvas& canvas, bool reference, int cancelAt)
{
    TDrawOutcome outcome;
    if (cancelAt > 0)
        Application().SetProcessMessagesHook([&] {
            if (++outcome.HookCalls == cancelAt)
                g.Cancel();
        });
    try {
        outcome.Code = reference ? TQGraphicsReference::DrawToCanvas(g, canvas) : g.DrawToCanvas(canvas);
        outcome.Result = std::to_string(outcome.Code);
    } catch (const Exception& e) {
        // Index errors and floating-point faults outside the points reach the caller.
        outcome.Raised = true;
        outcome.Result = std::string(e.ClassName()) + ": " + e.Message();
    }
    Application().SetProcessMessagesHook({});
    outcome.Pixels = canvas.Pixels();
    return outcome;
}
