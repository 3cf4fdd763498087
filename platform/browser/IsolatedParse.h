#pragma once

#include "platform/QuorvaneExport.h"
#include "platform/browser/THTMLDocument.h"

#include <cstddef>
#include <memory>
#include <string>

/// The bounds of one parse.
struct QUORVANE_EXPORT TParseLimits {
    /// Bytes the parser may hold at once; a page that needs more is refused.
    std::size_t MaxParserBytes = 1024u * 1024u * 1024u;
    /// Processor seconds the parse and the reading of the document may take.
    unsigned CpuSeconds = 5;
};

/// What a bounded parse gave: the document, or why there is none.
struct QUORVANE_EXPORT TParseOutcome {
    std::unique_ptr<THTMLDocument> Document;
    std::string Error;
};

/// Parses markup in a child process held to the limits, so that no page can
/// exhaust this process's memory or keep it busy for long, and takes the
/// document back. The result is the same as THTMLDocument(markup) gives.
/// The markup is released as soon as the child has it.
QUORVANE_EXPORT TParseOutcome ParseIsolated(std::string markup, const TParseLimits& limits);
