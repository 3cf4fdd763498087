#include "plotimage/PlotFile.h"

#include "platform/Exception.h"
#include "platform/FormText.h"
#include "plot/TQGraphics.h"
#include "plotimage/AxisLabels.h"

#include <string>
#include <utility>

std::unique_ptr<TQGraphics> ReadPlotForm(const std::string& text)
{
    Qgraphics::Register();
    std::unique_ptr<TComponent> component = ReadComponentText(text);
    auto* graphics = dynamic_cast<TQGraphics*>(component.get());
    if (!graphics)
        throw EReadError(std::string("the object is a ") + component->ClassName() + ", not a TQGraphics");
    component.release();
    return std::unique_ptr<TQGraphics>(graphics);
}

std::string PlotSizeProblem(std::int64_t width, std::int64_t height)
{
    for (const auto& [what, side] : {std::pair{"width", width}, std::pair{"height", height}})
        if (side < 1 || side > MaxPngSide)
            return std::string("the ") + what + " must be between 1 and " + std::to_string(MaxPngSide) +
                   " pixels (the longest side of a PNG file), not " + std::to_string(side);
    if (width * height > MaxPlotPixels)
        return std::to_string(width) + " by " + std::to_string(height) + " is " + std::to_string(width * height) +
               " pixels; a picture holds at most " + std::to_string(MaxPlotPixels) + " (1 GiB)";
    return {};
}

int DrawPlotImage(TQGraphics& graphics, TCanvas& canvas, bool labels)
{
    const int result = graphics.DrawToCanvas(canvas);
    if (labels)
        DrawAxisLabels(canvas, graphics);
    return result;
}
