#include "plot/QParser.h"

namespace Qgraphics {
thread_local Tree SharedTree;
}

namespace {

// The calling thread's state of the plot unit, made at its first use after
// the unit's SharedTree, which it releases when the thread ends.
TParserUnit& PlotUnit()
{
    thread_local TParserUnit unit(Qgraphics::SharedTree);
    return unit;
}

} // namespace

QParser::QParser()
    : TParserPipeline(PlotUnit, {.SeparateWorkText = true, .GuardedPower = false})
{
}
