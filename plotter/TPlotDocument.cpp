/*
 * Keeps the curve list apart from a TQGraphics that holds every other property, and converts
 * between the two. Reading form text splits the component's Expressions, Colors and Steps lists
 * into curves. Writing or drawing copies the remaining properties to another component and
 * rebuilds those three lists from the curves. FormText keeps hidden curves; ApplyTo drops them.
 */
#include "plotter/TPlotDocument.h"

#include "platform/Component.h"
#include "platform/FormText.h"
#include "platform/TStrings.h"
#include "plot/TQGraphics.h"
#include "plotimage/PlotFile.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace {

// Copies the published properties that have a setter, but those named.
void CopyProperties(const TQGraphics& from, TQGraphics& to, std::initializer_list<std::string_view> except)
{
    // Each property goes through its getter on the source and its setter on the target; those
    // without a setter are skipped.
    for (const TPropertyInfo& p : from.Properties())
        if (p.Set && std::find(except.begin(), except.end(), p.Name) == except.end())
            p.Set(to, p.Get(from));
}

// Sets the three lists from the curves chosen; returns their indices.
std::vector<std::size_t> SetCurves(TQGraphics& g, const std::vector<TCurve>& curves, bool visibleOnly)
{
    TStringList expressions, colors, steps;
    std::vector<std::size_t> lines;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const TCurve& c = curves[i];
        // A curve without an expression is always left out, so the lists get no empty expression
        // lines.
        if (c.Expression.empty() || (visibleOnly && !c.Visible))
            continue;
        expressions.Add(c.Expression);
        colors.Add(c.Color);
        steps.Add(c.Step);
        // Example: with visibleOnly, the curves sin(x) shown, empty, x hidden and x*x shown give
        // lines from curves 0 and 3.
        lines.push_back(i);
    }
    g.SetExpressions(expressions);
    g.SetColors(colors);
    g.SetSteps(steps);
    return lines;
}

} // namespace

TPlotDocument::TPlotDocument() : Curves{TCurve{"", "255", "", true}}, FGraphics(std::make_unique<TQGraphics>(nullptr))
{
    FGraphics->SetName("QGraphics1");
    // A plotter user expects curves, not dots; files keep their own setting.
    FGraphics->SetPointsOnly(false);
}

TPlotDocument::~TPlotDocument() = default;
TPlotDocument::TPlotDocument(TPlotDocument&&) noexcept = default;
TPlotDocument& TPlotDocument::operator=(TPlotDocument&&) noexcept = default;

TPlotDocument TPlotDocument::FromFormText(const std::string& text)
{
    TPlotDocument document;
    document.FGraphics = ReadPlotForm(text);
    const TQGraphics& g = *document.FGraphics;
    // A missing line in Colors or Steps reads as empty text, so curve i never reads past a shorter
    // list.
    const auto line = [](const TStrings& list, int i) { return i < list.Count() ? list.Strings(i) : std::string(); };
    document.Curves.clear();
    for (int i = 0; i < g.Expressions()->Count(); ++i)
        document.Curves.push_back({g.Expressions()->Strings(i), line(*g.Colors(), i), line(*g.Steps(), i), true});
    if (document.Curves.empty())
        document.Curves.emplace_back();
    return document;
}

std::string TPlotDocument::FormText() const
{
    TQGraphics copy(nullptr);
    // Copying into a fresh component leaves this document's own component unchanged while the
    // lists are rebuilt.
    CopyProperties(*FGraphics, copy, {"Expressions", "Colors", "Steps"});
    SetCurves(copy, Curves, false);
    return WriteComponentText(copy);
}

std::vector<std::size_t> TPlotDocument::ApplyTo(TQGraphics& target) const
{
    // The target keeps its own destination size and name, so the view and the export set those
    // themselves.
    CopyProperties(*FGraphics, target, {"Expressions", "Colors", "Steps", "DestinationWidth", "DestinationHeight", "Name"});
    return SetCurves(target, Curves, true);
}

TWindow TPlotDocument::Window() const
{
    return {FGraphics->X_From(), FGraphics->X_To(), FGraphics->Y_From(), FGraphics->Y_To()};
}

void TPlotDocument::SetWindow(const TWindow& window)
{
    FGraphics->SetMinusX(window.XFrom);
    FGraphics->SetPlusX(window.XTo);
    FGraphics->SetMinusY(window.YFrom);
    FGraphics->SetPlusY(window.YTo);
}
