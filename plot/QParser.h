#pragma once

#include "parser/TParserPipeline.h"
#include "parser/Tree.h"
#include "platform/QuorvaneExport.h"

#include <string>

namespace Qgraphics {
/// The plot unit's tree root, shared by every QParser in the process and
/// separate from the parser component's root.
extern QUORVANE_EXPORT Tree SharedTree;
} // namespace Qgraphics

/// The parser of the plot: the pipeline of the parser component as a plain
/// class. CreateTree normalises a copy, so the expression text stays as set,
/// and errors of the power computation pass unchanged.
class QUORVANE_EXPORT QParser : public TParserPipeline {
public:
    QParser();
};
