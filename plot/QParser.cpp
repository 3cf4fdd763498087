#include "plot/QParser.h"

namespace Qgraphics {
thread_local Tree SharedTree;
}

namespace {

// The plot unit, whose tree is Qgraphics::SharedTree.
struct TPlotUnit {
    static Tree& Root() { return Qgraphics::SharedTree; }
};

TParserUnit& PlotUnit() { return ThreadUnit<TPlotUnit>(); }

} // namespace

QParser::QParser()
    : TParserPipeline(PlotUnit, {.SeparateWorkText = true, .GuardedPower = false})
{
}
