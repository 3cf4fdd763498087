#include "plot/QParser.h"

namespace Qgraphics {
Tree SharedTree;
}

namespace {

bool PlotSharedTreeBuilt = true;
TProgram PlotSharedProgram;

// Releases the last tree when the program ends.
struct TPlotSharedTreeRelease {
    ~TPlotSharedTreeRelease() { ReleaseSubtrees(Qgraphics::SharedTree); }
} PlotSharedTreeRelease;

} // namespace

QParser::QParser()
    : TParserPipeline({Qgraphics::SharedTree, PlotSharedTreeBuilt, PlotSharedProgram}, {.SeparateWorkText = true, .GuardedPower = false})
{
}
