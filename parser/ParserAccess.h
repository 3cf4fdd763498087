#pragma once

// The parser component's pipeline, for the tests, benchmarks and fuzz
// targets that compare its fast paths with the plain ones (link
// Quorvane::parser_internals). Not installed.

#include "parser/TParserPipeline.h"
#include "parser/TQParser.h"

struct TParserAccess {
    static TParserPipeline& Pipeline(TQParser& parser) { return *parser.FPipeline; }
};

/// The pipeline behind a parser component.
inline TParserPipeline& PipelineOf(TQParser& parser) { return TParserAccess::Pipeline(parser); }
