#pragma once

// The parser's own errors, each message spelled once, and the stops that
// stand for them where an evaluation reports a failure instead of raising.

#include <cstdint>

namespace Qparser::Internal {

inline constexpr const char* SyntaxErrorMessage = "Syntax Error";
inline constexpr const char* DivisionByZeroMessage = "Division durch 0";
inline constexpr const char* LogDomainMessage = "Log von X mit X <= 0";
inline constexpr const char* FailedPowerMessage = "Kein negativer Ausdruck unter Wurzel erlaubt.";
/// Follows the text that the operand conversion could not convert.
inline constexpr const char* FailedConversionMessage = " kann nicht in eine Zahl umgewandelt werden! (STD)";

/// Why an evaluation stopped. Each but Done and Operand stands for one
/// exception; Operand for the failed conversion of an operand, whose
/// exception names the operand's text.
enum class TStop : std::uint8_t { Done, Syntax, DivisionByZero, LogDomain, NegativeRoot, InvalidOp, Overflow, Operand };

/// Raises Exception("Syntax Error"): Evaluate after a failed construction.
[[noreturn]] void SyntaxError();

/// Raises the exception that a stop other than Done and Operand stands for.
[[noreturn]] void RaiseStop(TStop stop);

} // namespace Qparser::Internal
