#pragma once

#ifndef QUORVANE_INTERNALS
#error "This header is internal to the Quorvane libraries: link Quorvane::parser_internals to use it."
#endif

#include "parser/TParserPipeline.h"

#include <cstddef>
#include <string>

namespace SyntaxExplanation {

/// The parser stages as CreateTree runs them, on a parser of their own with
/// the decimal symbol and convert flag that the explained CreateTree read.
/// Its trees are built in a unit of the explanation's own on each thread, so
/// that checking a suggestion never touches a parser unit's shared tree,
/// program or buffers.
class TSyntaxStages {
public:
    TSyntaxStages(const std::string& landDot, bool convert);
    TSyntaxStages(const TSyntaxStages&) = delete;
    TSyntaxStages& operator=(const TSyntaxStages&) = delete;

    /// Whether CreateTree builds text: the same stages and limits.
    bool Accepts(const std::string& text);

    /// The length of a text without blanks once CreateTree has normalised it.
    std::size_t NormalisedLength(const std::string& blankless) const;

    const std::string& LandDot() const { return FParser.LandDot(); }
    bool Convert() const { return FParser.ConvertAllColonsAndDots(); }

private:
    TParserPipeline FParser;
};

} // namespace SyntaxExplanation
