#pragma once

#include "plotter/PlotNavigation.h"

#include <memory>
#include <string>
#include <vector>

class TQGraphics;

/// One curve as the plotter edits it: the lines of Expressions, Colors and
/// Steps with the same index, and whether the plot shows it.
struct TCurve {
    std::string Expression;
    std::string Color; // a decimal colour value, as the component reads it
    std::string Step;
    bool Visible = true;

    bool operator==(const TCurve&) const = default;
};

/// A plot being edited: its curves, and every other property of the
/// component in a TQGraphics (the window, the look, the destination size
/// and the name the file gives). Files are the component's form text,
/// exactly what "quorvane plot --form" reads.
class TPlotDocument {
public:
    /// A new plot: the component's defaults, but points joined by lines,
    /// and one empty curve, in red.
    TPlotDocument();
    ~TPlotDocument();
    TPlotDocument(TPlotDocument&&) noexcept;
    TPlotDocument& operator=(TPlotDocument&&) noexcept;

    /// Reads form text (ReadPlotForm; raises EReadError naming the line).
    /// Curve i takes line i of each list, an empty line where a list is
    /// shorter; every curve is visible.
    static TPlotDocument FromFormText(const std::string& text);
    /// The form text of the plot: every curve that has an expression, the
    /// hidden ones too, so nothing is lost; the visible switch is the
    /// plotter's and is not stored. It reads back to the same values.
    std::string FormText() const;

    /// Puts the plot into a component to draw it: every property but the
    /// destination size and the name, and the visible curves that have an
    /// expression. Returns, for each line of its Expressions, the index of
    /// the curve it comes from.
    std::vector<std::size_t> ApplyTo(TQGraphics& target) const;

    TQGraphics& Graphics() { return *FGraphics; }
    const TQGraphics& Graphics() const { return *FGraphics; }
    TWindow Window() const;
    void SetWindow(const TWindow& window);

    std::vector<TCurve> Curves;

private:
    std::unique_ptr<TQGraphics> FGraphics;
};
