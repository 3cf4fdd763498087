#pragma once

namespace Qparser::Internal {

/// Raises Exception("Syntax Error"): Evaluate after a failed construction.
[[noreturn]] void SyntaxError();

} // namespace Qparser::Internal
