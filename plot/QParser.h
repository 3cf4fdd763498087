#pragma once

#include "parser/TParserPipeline.h"
#include "parser/Tree.h"
#include "platform/QuorvaneExport.h"

#include <string>

namespace Qgraphics {
/// The plot unit's tree root, separate from the parser component's. Each
/// thread has its own, shared by every QParser that the thread uses.
extern QUORVANE_EXPORT thread_local Tree SharedTree;
} // namespace Qgraphics

/// The parser of the plot: the pipeline of the parser component as a plain
/// class. CreateTree normalises a copy, so the expression text stays as set,
/// and errors of the power computation pass unchanged.
class QUORVANE_EXPORT QParser : public TParserPipeline {
public:
    QParser();
};
