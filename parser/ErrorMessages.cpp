/*
 * Turns the parser's failures into exceptions: SyntaxError raises the syntax message, and
 * RaiseStop raises the exception that each stop of an evaluation maps to.
 */
#include "parser/ErrorMessages.h"

#include "platform/Exception.h"

namespace Qparser::Internal {

void SyntaxError() { throw Exception(SyntaxErrorMessage); }

void RaiseStop(TStop stop)
{
    switch (stop) {
    case TStop::DivisionByZero: throw Exception(DivisionByZeroMessage);
    case TStop::LogDomain: throw Exception(LogDomainMessage);
    case TStop::NegativeRoot: throw Exception(FailedPowerMessage);
    case TStop::InvalidOp: throw EInvalidOp();
    case TStop::Overflow: throw EOverflow();
    case TStop::Syntax:
    case TStop::Operand:
    case TStop::Done: break;
    }
    // Syntax, Operand and Done leave the switch and raise the syntax error.
    SyntaxError();
}

} // namespace Qparser::Internal
