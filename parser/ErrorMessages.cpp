#include "parser/ErrorMessages.h"
#include "parser/TParserPipeline.h"

#include "platform/Exception.h"

namespace Qparser::Internal {

[[noreturn]] void SyntaxError() { throw Exception("Syntax Error"); }

} // namespace Qparser::Internal

using Qparser::Internal::SyntaxError;

void TParserPipeline::Raise(TStop stop, const TProgram& program, std::uint32_t operand)
{
    switch (stop) {
    case TStop::Syntax: SyntaxError();
    case TStop::DivisionByZero: throw Exception("Division durch 0");
    case TStop::LogDomain: throw Exception("Log von X mit X <= 0");
    case TStop::NegativeRoot: throw Exception("Kein negativer Ausdruck unter Wurzel erlaubt.");
    case TStop::InvalidOp: throw EInvalidOp();
    case TStop::ZeroDivide: throw EZeroDivide();
    case TStop::Overflow: throw EOverflow();
    case TStop::Operand:
        // The conversion raises its own exception again.
        StrToLongDouble(program.Operands[operand]);
        break;
    case TStop::Done: break;
    }
    throw Exception("Syntax Error");
}
