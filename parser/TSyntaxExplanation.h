#pragma once

#include "platform/QuorvaneExport.h"

#include <string>

/// Why CreateTree did not build a text into a tree, for a person to read.
struct TSyntaxExplanation {
    /// The place at fault: its first character (from 1) and its number of
    /// characters, counted in UTF-8 characters of the text as the caller set
    /// it, blanks included. Column 0 means there is nothing to explain; an
    /// empty text is explained at column 1 with length 0.
    int Column = 0;
    int Length = 0;
    /// One English sentence that names the rule the text broke.
    std::string Message;
    /// The whole text corrected as the user evidently meant it, one that
    /// CreateTree accepts; empty where no correction is unambiguous.
    std::string Suggestion;
};

/// What the last CreateTree of a parser read: the text as set and the
/// settings its normalisation used, and whether the text was refused.
struct TSyntaxInput {
    std::string Text;
    std::string LandDot;
    bool Convert = false;
    bool Rejected = false;
};

/// Explains why CreateTree refuses text with the decimal symbol in effect
/// landDot and the convert flag convert (the platform's decimal separator is
/// read as CreateTree reads it). Every suggestion it makes has been built
/// into a tree of its own; no parser and no shared tree is touched. For a
/// text that CreateTree accepts it returns an empty explanation (column 0).
QUORVANE_EXPORT TSyntaxExplanation ExplainSyntaxError(const std::string& text, const std::string& landDot, bool convert);
