#include "plot/QParser.h"

namespace Qgraphics {
thread_local Tree SharedTree;
}

namespace {

// The plot unit, whose tree is Qgraphics::SharedTree.
struct TPlotUnit {
    static Tree& Root() { return Qgraphics::SharedTree; }
};


} // namespace

QParser::QParser()
    : TParserPipeline({PlotUnitSlot, MakeThreadUnit<TPlotUnit>}, {.SeparateWorkText = true, .GuardedPower = false})
{
}
