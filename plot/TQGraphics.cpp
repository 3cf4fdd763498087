#include "plot/TQGraphics.h"

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/NumericEnvironment.h"
#include "plot/QParser.h"
#include "plot/TQGraphicsReference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// The defaults of the properties, set by the constructor and declared with
// the properties, so that form text leaves out the values equal to them.
namespace Default {
constexpr TColor Background = clWhite;
constexpr bool PointsOnly = true;
constexpr bool Cross = true;
constexpr TColor CrossColor = clBlack;
constexpr bool Grid = false;
constexpr TColor GridColor = clSilver;
constexpr long double GridSpace = 1;
constexpr long double X_From = -10;
constexpr long double X_To = 10;
constexpr long double Y_From = -10;
constexpr long double Y_To = 10;
constexpr int DestinationWidth = 640;
constexpr int DestinationHeight = 480;
constexpr long double Y_MaxDifference = 0;
constexpr bool ClearCanvas = true;
} // namespace Default

// The area is cleared in silver, not in the background colour; the
// background fill then recolours it.
constexpr TColor ClearColor = clSilver;

// Truncates toward zero to a 32-bit integer; false for not-a-number, which is
// an invalid operation as on the FPU. Values beyond the range are clamped, so
// a far-off point maps to a coordinate off the canvas instead of an undefined
// one; the lower bound leaves room for the drawing's Y - 1.
// Inlined: an extended argument passed through memory stalls the point loop.
[[gnu::always_inline]] inline bool TryTrunc32(long double v, int& out)
{
    if (std::isnan(v))
        return false;
    if (v >= static_cast<long double>(std::numeric_limits<std::int32_t>::max()))
        out = std::numeric_limits<std::int32_t>::max();
    else if (v <= static_cast<long double>(std::numeric_limits<std::int32_t>::min() + 1))
        out = std::numeric_limits<std::int32_t>::min() + 1;
    else
        out = static_cast<int>(TruncInt64(v));
    return true;
}

int Trunc32(long double v)
{
    int out = 0;
    if (!TryTrunc32(v, out))
        throw EInvalidOp();
    return out;
}

// The row mapping of a drawing, UmrechnenY(y, H, RoundToDouble(Y0),
// RoundToDouble(Y1)), taken apart so that a point fails by status where the
// mapping raises. Its bounds are the same for every point; when they cannot
// be taken every point fails, as every mapping raises then.
class TRowMap {
public:
    TRowMap(long double y0, long double y1, int height) : FHeight(height)
    {
        if (BeyondDouble(y0) || BeyondDouble(y1))
            return;
        FTop = static_cast<double>(y1);
        // The difference of two doubles never overflows the extended range.
        // A zero or undefined span (inf - inf) fails every division by it, or
        // leaves not-a-number for the truncation.
        FSpan = FTop - static_cast<double>(y0);
        FValid = !std::isnan(FSpan) && FSpan != 0;
    }

    /// The row of y; false exactly where UmrechnenY raises.
    bool Row(long double y, int& row) const
    {
        if (!FValid)
            return false;
        const long double r = (FTop - y) * static_cast<long double>(FHeight) / FSpan;
        // A finite row comes only from finite steps, none of which faulted.
        if (!std::isfinite(r) && Faulted(y))
            return false;
        return TryTrunc32(r, row);
    }

private:
    // The steps of Row again, checked in their order. Out of line, so that
    // the point loop keeps no step's operands for it: extended values kept
    // aside are written to memory on every point.
    [[gnu::noinline]] bool Faulted(long double y) const
    {
        const long double a = FTop - y;
        const long double height = FHeight;
        const long double b = a * height;
        const long double r = b / FSpan;
        return FaultedResult(a, FTop, y) || FaultedResult(b, a, height) || FaultedResult(r, b, FSpan);
    }

    int FHeight;
    bool FValid = false;
    long double FTop = 0;
    long double FSpan = 0;
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

std::int64_t Abs64(int v) { return v < 0 ? -static_cast<std::int64_t>(v) : v; }

TPropertyInfo Colour(TPropertyInfo info)
{
    info.Idents = ColorIdents();
    return info;
}

} // namespace

TQGraphics::TQGraphics(TComponent* owner)
    : TComponent(owner), FExpressions(new TStringList), FColors(new TStringList), FSteps(new TStringList),
      FBackground(Default::Background), FPointsOnly(Default::PointsOnly), FCross(Default::Cross),
      FCrossColor(Default::CrossColor), FGrid(Default::Grid), FGridColor(Default::GridColor),
      FGridSpace(Default::GridSpace), FX_From(Default::X_From), FX_To(Default::X_To), FY_From(Default::Y_From),
      FY_To(Default::Y_To), FDestinationWidth(Default::DestinationWidth),
      FDestinationHeight(Default::DestinationHeight), FY_MaxDifference(Default::Y_MaxDifference), FCancelled(false),
      FClearCanvas(Default::ClearCanvas)
{
}

TQGraphics::~TQGraphics()
{
    delete FExpressions;
    delete FColors;
    delete FSteps;
}

const TPropertyList& TQGraphics::Properties() const
{
    using T = TQGraphics;
    static const TPropertyList properties = Inherit(TComponent::Properties(), {
        Published("Expressions", &T::ExpressionLines, &T::SetExpressionLines),
        Published("Colors", &T::ColorLines, &T::SetColorLines),
        Published("Steps", &T::StepLines, &T::SetStepLines),
        Colour(Published("Background", &T::Background, &T::SetBackground, Default::Background)),
        Published("PointsOnly", &T::PointsOnly, &T::SetPointsOnly, Default::PointsOnly),
        Published("Cross", &T::Cross, &T::SetCross, Default::Cross),
        Colour(Published("CrossColor", &T::CrossColor, &T::SetCrossColor, Default::CrossColor)),
        Published("Grid", &T::Grid, &T::SetGrid, Default::Grid),
        Colour(Published("GridColor", &T::GridColor, &T::SetGridColor, Default::GridColor)),
        Published("GridSpace", &T::GridSpace, &T::SetGridSpace, Default::GridSpace),
        Published("X_From", &T::X_From, &T::SetMinusX, Default::X_From),
        Published("X_To", &T::X_To, &T::SetPlusX, Default::X_To),
        Published("Y_From", &T::Y_From, &T::SetMinusY, Default::Y_From),
        Published("Y_To", &T::Y_To, &T::SetPlusY, Default::Y_To),
        Published("DestinationWidth", &T::DestinationWidth, &T::SetDestWidth, Default::DestinationWidth),
        Published("DestinationHeight", &T::DestinationHeight, &T::SetDestHeight, Default::DestinationHeight),
        Published("Y_MaxDifference", &T::Y_MaxDifference, &T::SetAbstand, Default::Y_MaxDifference),
        Published("ClearCanvas", &T::ClearCanvas, &T::SetClearCanvas, Default::ClearCanvas),
    });
    return properties;
}

int TQGraphics::UmrechnenX(long double x, int Width, double From, double To) const
{
    const long double f = From, t = To;
    return Trunc32(CheckedDiv(CheckedMul(CheckedSub(x, f), Width), CheckedSub(t, f)));
}

int TQGraphics::UmrechnenY(long double y, int Height, double From, double To) const
{
    const long double f = From, t = To;
    return Trunc32(CheckedDiv(CheckedMul(CheckedSub(t, y), Height), CheckedSub(t, f)));
}

bool TQGraphics::DrawGridRun(TCanvas& canvas, std::int64_t base, std::int64_t distance, std::int64_t count,
                             bool horizontal, int W, int H)
{
    // Only the lines k = first .. last land on the canvas; the others change
    // no pixel. Lines that coincide (distance 0) are drawn once, so a huge
    // count or a tiny distance cannot make the drawing paint for hours.
    std::int64_t first = 1, last = count;
    if (distance == 0) {
        last = count >= 1 ? 1 : 0;
    } else {
        const std::int64_t extent = horizontal ? canvas.Height() : canvas.Width();
        if (distance > 0) {
            first = std::max(first, CeilDiv(-base, distance));
            last = std::min(last, FloorDiv(extent - 1 - base, distance));
        } else {
            first = std::max(first, CeilDiv(base - (extent - 1), -distance));
            last = std::min(last, FloorDiv(base, -distance));
        }
    }
    // Every line of the run still gets its cancel test and its message
    // handling, drawn or not, so a handler sees one call per line. Without a
    // hook those calls do nothing and nothing can cancel, so only the lines
    // on the canvas are visited.
    const bool messages = Application().HasProcessMessagesHook();
    const std::int64_t from = messages ? 1 : first, to = messages ? count : last;
    for (std::int64_t k = from; k <= to; ++k) {
        if (FCancelled)
            return false;
        Application().ProcessMessages();
        if (k < first || k > last)
            continue;
        const std::int64_t at = base + k * distance;
        const int p = static_cast<int>(std::clamp<std::int64_t>(at, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
        if (horizontal) {
            canvas.MoveTo(1, p);
            canvas.LineTo(W, p);
        } else {
            canvas.MoveTo(p, 1);
            canvas.LineTo(p, H);
        }
    }
    return true;
}

int TQGraphics::DrawToCanvas(TCanvas& canvas) { return Draw(canvas, TPointLoop::Fast); }

int TQGraphicsReference::DrawToCanvas(TQGraphics& graphics, TCanvas& canvas)
{
    return graphics.Draw(canvas, TQGraphics::TPointLoop::Reference);
}

int TQGraphics::Draw(TCanvas& canvas, TPointLoop loop)
{
    const TFloatControlGuard guard;
    FCancelled = false;
    // Properties changed by a message handler during the drawing do not move
    // the window or resize the area.
    const TArea area{FX_From, FX_To, FY_From, FY_To, FDestinationWidth, FDestinationHeight};
    DrawBackground(canvas, area);
    if (FGrid && !DrawGrid(canvas, area))
        return -1;
    if (FCross)
        DrawCross(canvas, area);
    return DrawCurves(canvas, area, loop);
}

void TQGraphics::DrawBackground(TCanvas& canvas, const TArea& area)
{
    if (FClearCanvas) {
        canvas.Brush.Color = ClearColor;
        canvas.FillRect({0, 0, area.W, area.H});
    }
    canvas.Brush.Color = FBackground;
    canvas.FloodFill(10, 10, FBackground, TFillStyle::fsBorder);
}

void TQGraphics::Origin(const TArea& area, int& ox, int& oy) const
{
    ox = UmrechnenX(0, area.W, RoundToDouble(area.X0), RoundToDouble(area.X1));
    oy = UmrechnenY(0, area.H, RoundToDouble(area.Y0), RoundToDouble(area.Y1));
}

bool TQGraphics::DrawGrid(TCanvas& canvas, const TArea& area)
{
    const long double g = FGridSpace;
    int ox = 0, oy = 0;
    Origin(area, ox, oy);
    canvas.Pen.Color = FGridColor;
    const int W = area.W, H = area.H;
    const int dx = Trunc32(CheckedDiv(CheckedMul(W, g), CheckedSub(area.X1, area.X0)));
    const int dy = Trunc32(CheckedDiv(CheckedMul(H, g), CheckedSub(area.Y1, area.Y0)));
    const std::int64_t nRight = Abs64(Trunc32(CheckedDiv(area.X1, g)));
    const std::int64_t nLeft = Abs64(Trunc32(CheckedDiv(area.X0, g)));
    const std::int64_t nBelow = Abs64(Trunc32(CheckedDiv(area.Y0, g)));
    const std::int64_t nAbove = Abs64(Trunc32(CheckedDiv(area.Y1, g)));
    return DrawGridRun(canvas, oy, dy, nBelow, true, W, H) && DrawGridRun(canvas, oy, -std::int64_t{dy}, nAbove, true, W, H) &&
           DrawGridRun(canvas, ox, dx, nRight, false, W, H) && DrawGridRun(canvas, ox, -std::int64_t{dx}, nLeft, false, W, H);
}

void TQGraphics::DrawCross(TCanvas& canvas, const TArea& area)
{
    int ox = 0, oy = 0;
    Origin(area, ox, oy);
    canvas.Pen.Color = FCrossColor;
    canvas.MoveTo(1, oy);
    canvas.LineTo(area.W, oy);
    canvas.MoveTo(ox, 1);
    canvas.LineTo(ox, area.H);
}

int TQGraphics::DrawCurves(TCanvas& canvas, const TArea& area, TPointLoop loop)
{
    // Released on every path, the exceptions included.
    auto parser = std::make_unique<QParser>();
    parser->SetPrecision(8);
    long double step = 1;
    int lastFailed = -1;
    for (int i = 0; i < FExpressions->Count(); ++i) {
        if (FCancelled)
            return -1;
        Application().ProcessMessages();
        const std::string expression = FExpressions->Strings(i);
        const std::string stepText = FSteps->Strings(i);
        const std::string colorText = FColors->Strings(i);
        const TColor color = AtoL(colorText);
        try {
            step = parser->StrToLongDouble(stepText);
        } catch (const Exception&) {
            // The curve keeps the step of the curve before it.
        }
        parser->SetExpression(expression);
        if (!parser->CreateTree()) {
            lastFailed = i;
            continue;
        }
        int sp = Trunc32(CheckedDiv(CheckedMul(area.W, step), CheckedSub(area.X1, area.X0)));
        if (sp < 1)
            sp = 1;
        canvas.Pen.Color = color;
        const bool finished = loop == TPointLoop::Fast ? DrawPoints(canvas, *parser, area, sp)
                                                       : DrawPointsReference(canvas, *parser, area, sp);
        if (!finished)
            return -1;
    }
    return lastFailed + 1;
}

namespace {

// World x of pixel column px. Raises as the checked arithmetic does; that
// ends the drawing, as it is no failure of a point.
long double WorldX(std::int64_t px, long double x0, long double x1, int W)
{
    return CheckedAdd(CheckedDiv(CheckedMul(static_cast<long double>(px), CheckedSub(x1, x0)), W), x0);
}

// WorldX with the checks inline: the same operations in the same order, and
// only where one of them raises is the checked version run, to raise as it
// does. The span has been computed once already, for the pixel step.
class TColumnMap {
public:
    TColumnMap(long double x0, long double x1, int width) : FX0(x0), FX1(x1), FSpan(CheckedSub(x1, x0)), FWidth(width) {}

    /// World x of column px, false where WorldX raises; only for a width
    /// of at least 1.
    bool TryX(std::int64_t px, long double& x) const
    {
        const long double column = static_cast<long double>(px);
        const long double product = column * FSpan;
        const long double width = FWidth;
        const long double quotient = product / width;
        x = quotient + FX0;
        // A finite x comes only from finite steps, none of which faulted.
        return std::isfinite(x) ||
               !(FaultedResult(product, column, FSpan) || FaultedResult(quotient, product, width) || FaultedResult(x, quotient, FX0));
    }

    /// World x of column px; raises where WorldX raises.
    long double X(std::int64_t px) const
    {
        long double x = 0;
        return TryX(px, x) ? x : WorldX(px, FX0, FX1, FWidth);
    }

private:
    long double FX0, FX1, FSpan;
    int FWidth;
};

// The strokes of a curve: each drawn point is joined to the one before it,
// or only marked with PointsOnly; a failed point, and a jump of at least the
// maximal difference (when one is set), start a new stroke.
class TStroke {
public:
    TStroke(TCanvas& canvas, bool pointsOnly, long double maxDifference)
        : FCanvas(canvas), FPointsOnly(pointsOnly), FMaxDifference(maxDifference)
    {
    }

    /// The column the next line starts from, or -1 at the start of a stroke.
    int From() const { return FX; }

    /// A failed point: it is left out and the next one starts a stroke.
    void Break()
    {
        FX = -1;
        FY = -1;
    }

    /// Draws the point of column X at row Y, whose value is y.
    void Draw(int X, int Y, long double y)
    {
        // The jump test compares with the previous drawn point of this curve,
        // in plain arithmetic: an infinite or undefined difference starts a
        // stroke, it does not fail the point. A drawn point leaves FX at its
        // column or the one before it (columns start at 1), never at -1.
        if (FMaxDifference > 0 && FX != -1 && !(std::fabs(FPreviousY - y) < FMaxDifference)) {
            FX = -1;
            FY = -1;
        }
        if (FY == -1)
            FY = Y - 1;
        if (FX == -1)
            FX = X - 1;
        // Kept before the calls below, so that y need not outlive them.
        if (FMaxDifference > 0)
            FPreviousY = y;
        if (FPointsOnly) {
            FCanvas.MoveTo(X - 1, Y - 1);
        } else {
            FCanvas.MoveTo(FX, FY);
            FX = X;
            FY = Y;
        }
        FCanvas.LineTo(X, Y);
    }

private:
    TCanvas& FCanvas;
    bool FPointsOnly;
    long double FMaxDifference;
    int FX = -1, FY = -1;
    long double FPreviousY = 0;
};

} // namespace

bool TQGraphics::DrawPoints(TCanvas& canvas, QParser& parser, const TArea& area, std::int64_t sp)
{
    // Nothing in this loop calls out: the canvas, the pen style and this
    // component's settings (the cancel flag too) stay as they are until it
    // ends.
    const int canvasWidth = canvas.Width();
    const bool pointsOnly = FPointsOnly;
    const TRowMap rows(area.Y0, area.Y1, area.H);
    const TColumnMap columns(area.X0, area.X1, area.W);
    const int W = area.W;
    TStroke stroke(canvas, pointsOnly, FY_MaxDifference);
    // The columns on the canvas are evaluated a block at a time, which saves
    // the parser's per-call work on every point.
    constexpr std::size_t Block = 64;
    long double xs[Block], ys[Block];
    bool done[Block];
    const auto draw = [&](std::int64_t px, bool evaluated, long double y) {
        int Y = 0;
        if (evaluated && rows.Row(y, Y))
            stroke.Draw(static_cast<int>(px), Y, y);
        else
            stroke.Break();
    };
    for (std::int64_t px = 1; px <= W;) {
        if (FCancelled)
            return false;
        // Right of the canvas, a point and every later one only reach columns
        // past its edge, unless a stroke still comes from inside; so an area
        // far wider than the canvas costs no more than it. The parser is left
        // with the x of the last point the loop would have reached, which a
        // later Steps line can read.
        if (px - 1 >= canvasWidth && (pointsOnly || stroke.From() == -1 || stroke.From() >= canvasWidth)) {
            parser.SetXValue(columns.X(px + (W - px) / sp * sp));
            break;
        }
        // A block ends at the canvas's edge and before an x that raises; the
        // point that raises takes the single way below, and raises there.
        std::size_t count = 0;
        for (std::int64_t q = px; count < Block && q <= W && q - 1 < canvasWidth && columns.TryX(q, xs[count]); q += sp)
            ++count;
        const std::size_t taken = count == 0 ? 0 : parser.TryEvaluateEach(xs, count, ys, done);
        for (std::size_t j = 0; j < taken; ++j, px += sp)
            draw(px, done[j], ys[j]);
        if (taken > 0)
            continue;
        long double y = 0;
        const bool evaluated = parser.TryEvaluateAt(columns.X(px), y);
        draw(px, evaluated, y);
        px += sp;
    }
    return true;
}

bool TQGraphics::DrawPointsReference(TCanvas& canvas, QParser& parser, const TArea& area, std::int64_t sp)
{
    const int W = area.W, H = area.H;
    TStroke stroke(canvas, FPointsOnly, FY_MaxDifference);
    for (std::int64_t px = 1; px <= W; px += sp) {
        if (FCancelled)
            return false;
        if (px - 1 >= canvas.Width() && (FPointsOnly || stroke.From() == -1 || stroke.From() >= canvas.Width())) {
            parser.SetX(parser.LongDoubleToStr(WorldX(px + (W - px) / sp * sp, area.X0, area.X1, W)));
            break;
        }
        parser.SetX(parser.LongDoubleToStr(WorldX(px, area.X0, area.X1, W)));
        try {
            const long double y = parser.Evaluate();
            stroke.Draw(static_cast<int>(px), UmrechnenY(y, H, RoundToDouble(area.Y0), RoundToDouble(area.Y1)), y);
        } catch (const Exception&) {
            stroke.Break();
        }
    }
    return true;
}

namespace Qgraphics {

void Register()
{
    RegisterComponents("Quorvane", {{"TQGraphics", [] { return std::make_unique<TQGraphics>(nullptr); }}});
}

} // namespace Qgraphics
