#pragma once

// The splitting of tree construction: the pair of parentheses that encloses
// a text whole, which CreateTree strips once before the split and the split
// strips from each part. SplitLowest, Assiotiativitaet and MakeTree, the
// plain construction, are steps of the pipeline (Splitting.cpp).

#include <string>

namespace Qparser::Internal {

/// Whether the text begins with "(" and ends with the ")" that closes it.
bool EnclosedWhole(const std::string& text);

/// Removes one pair of parentheses that encloses the text whole.
void StripEnclosingPair(std::string& text);

} // namespace Qparser::Internal
