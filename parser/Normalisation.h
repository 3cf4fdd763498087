#pragma once

// The normalisation of the expression text before its tree is built: the
// blanks go and the names of the functions and of "mod" become their codes
// (Language.h). CreateTree runs these on its own buffers; the steps of the
// pipeline run them on a copy.

#include <string>

namespace Qparser::Internal {

/// Writes text to out without its blanks (character 32); tabs and all else
/// stay. out keeps its memory, so a buffer used again allocates nothing.
void RemoveBlanks(const std::string& text, std::string& out);

/// Writes text to coded with the names coded at every position, letter case
/// ignored; with convert every "." and "," becomes landDot.
void CodeNames(const std::string& text, std::string& coded, bool convert, const std::string& landDot);

} // namespace Qparser::Internal
