/*
 * Moves plots between files, form text, canvases and PNG files. Reads stop at MaxPlotFormBytes,
 * checked against the size stat reports and again while reading. Both writers go through a
 * TReplacingFile and call Commit only after the contents are complete, so an exception before that
 * leaves the target as it was. PlotSizeProblem is the check to pass before a bitmap of the plot's
 * size is made.
 */
#include "plotimage/PlotFile.h"

#include "platform/Exception.h"
#include "platform/FormText.h"
#include "plot/TQGraphics.h"
#include "platform/graphics/TBitmap.h"
#include "plotimage/AxisLabels.h"
#include "plotimage/TReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <utility>

std::string ReadPlotFile(const std::string& path)
{
    const auto fail = [&](const std::string& why) { throw Exception("Cannot read " + path + ": " + why); };
    // Only regular files: a FIFO would wait for a writer, a device never end.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        fail("it is a folder");
    if (!S_ISREG(st.st_mode))
        fail("it is not a regular file");
    // Built once for both size checks; MaxPlotFormBytes >> 20 is 16, so the message reads "larger
    // than 16 MiB".
    const std::string tooLarge = "it is larger than " + std::to_string(MaxPlotFormBytes >> 20) + " MiB, too large for a plot";
    if (static_cast<std::uint64_t>(st.st_size) > MaxPlotFormBytes)
        fail(tooLarge);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(std::strerror(errno));
    // The file may grow while it is read.
    std::string text;
    char chunk[65536];
    // The last, short read sets failbit yet its gcount is still above 0, so the tail is appended;
    // the loop ends on a read that yields nothing.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaxPlotFormBytes)
            fail(tooLarge);
    }
    // Only badbit marks a read error here, as failbit and eofbit are set by the read that ends the
    // loop.
    if (in.bad())
        fail(std::strerror(errno));
    return text;
}

void WritePlotFile(const std::string& path, const std::string& text)
{
    TReplacingFile file(path);
    std::ofstream out(file.Path(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Checked after close, so a failed flush of buffered data is caught too; the throw leaves the
    // temporary file for the destructor to remove.
    if (!out)
        throw Exception("Cannot write " + path + ": " + std::strerror(errno));
    file.Commit();
}

std::unique_ptr<TQGraphics> ReadPlotForm(const std::string& text)
{
    Qgraphics::Register();
    std::unique_ptr<TComponent> component = ReadComponentText(text);
    // On a mismatch, component still owns the object and deletes it as the exception leaves;
    // release comes only after the cast succeeds, so the object has exactly one owner.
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
    // Both sides are at most 1000000 here, so the product cannot overflow; 20000 by 20000 is
    // 400000000, above 268435456, which at four bytes a pixel is 1 GiB.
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

bool WritePlotPng(const TBitmap& bitmap, const std::string& output, const std::function<bool()>& commit)
{
    TReplacingFile file(output);
    try {
        bitmap.SaveToPng(file.Path());
    } catch (const Exception& e) {
        // Name the output file, not its temporary stand-in.
        throw Exception(file.NamedAsTarget(e.Message()));
    }
    // A false answer returns before Commit, and the destructor removes the finished temporary
    // file.
    if (commit && !commit())
        return false;
    file.Commit();
    return true;
}
