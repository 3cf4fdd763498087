#pragma once

#include "parser/ErrorMessages.h"
#include "parser/Operations.h"

#include "platform/QuorvaneExport.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// What a step of the evaluation program computes. The function codes of
/// the tree are decoded to opcodes of their own when the program is made.
enum class TOpcode : std::uint8_t {
    Add, Sub, Mul, Div, Mod, Pow,         // of a first and a second operand
    Sin, Cos, Tan, Ln, Lg, Abs, Zero,     // of one argument; Zero for a code that names no function
    Load,                                 // a value, for a tree that is one operand
    Push,                                 // keeps the accumulator on the stack
};

/// Where a step's operands come from: a value slot (an operand's value or a
/// folded constant), the accumulator (what the steps before it computed) or
/// the stack (a value pushed before). The second operand of a binary step is
/// computed before the first, as the tree walk evaluates them.
enum class TShape : std::uint8_t {
    ValueValue, // first and second are values
    AccValue,   // the first was computed, the second is a value
    ValueAcc,   // the second was computed, the first is a value
    AccPop,     // both were computed: the first is the accumulator, the second was pushed
    Value,      // the one operand is a value
    Acc,        // the one operand was computed
};
inline constexpr int ShapeCount = 6;

/// The one number a step is dispatched on.
constexpr std::uint8_t Dispatch(TOpcode op, TShape shape)
{
    return static_cast<std::uint8_t>(static_cast<int>(op) * ShapeCount + static_cast<int>(shape));
}
constexpr TOpcode OpcodeOf(std::uint8_t code) { return static_cast<TOpcode>(code / ShapeCount); }
constexpr TShape ShapeOf(std::uint8_t code) { return static_cast<TShape>(code % ShapeCount); }

// A fused step is two steps in one: an inner binary step of two values
// (First and Second) and an outer binary step whose first operand is the
// inner one's result and whose second is the accumulator. It stands for
// "push the accumulator, inner step, outer step with the pushed value", the
// commonest pair in a sum or product of small terms, and spares the push, the
// pop and a dispatch. It computes the same values in the same order, so it
// stops where the pair would.

/// The binary opcodes, Add to Pow, the ones a fused step combines.
inline constexpr int BinaryOpcodes = 6;
/// The first dispatch number of the fused steps, after every plain one.
inline constexpr int FusedBase = (static_cast<int>(TOpcode::Push) + 1) * ShapeCount;
static_assert(FusedBase + BinaryOpcodes * BinaryOpcodes <= 256, "the dispatch numbers fit a byte");
constexpr std::uint8_t DispatchFused(TOpcode outer, TOpcode inner)
{
    return static_cast<std::uint8_t>(FusedBase + static_cast<int>(outer) * BinaryOpcodes + static_cast<int>(inner));
}
constexpr bool IsFused(std::uint8_t code) { return code >= FusedBase; }
constexpr TOpcode OuterOf(std::uint8_t code) { return static_cast<TOpcode>((code - FusedBase) / BinaryOpcodes); }
constexpr TOpcode InnerOf(std::uint8_t code) { return static_cast<TOpcode>((code - FusedBase) % BinaryOpcodes); }

/// Whether a step reads its Second slot as a power's exponent, which a
/// power keeps for every run (InlineExponent).
constexpr bool HasValueExponent(std::uint8_t code)
{
    return code == Dispatch(TOpcode::Pow, TShape::ValueValue) || code == Dispatch(TOpcode::Pow, TShape::AccValue) ||
           (IsFused(code) && InnerOf(code) == TOpcode::Pow);
}

/// Whether an opcode calls a routine (all but the four operations, Abs,
/// Zero, Load and Push, which are a few instructions each). Those come as
/// a check and a value (CallStop, CallValue), the others as one operation.
constexpr bool Calls(TOpcode op)
{
    return op == TOpcode::Mod || op == TOpcode::Pow || op == TOpcode::Sin || op == TOpcode::Cos ||
           op == TOpcode::Tan || op == TOpcode::Ln || op == TOpcode::Lg;
}

/// The checks of an opcode that calls a routine, on its first operand f (a
/// function's argument) and second operand s: Done, or the stop for them;
/// beyond is the stop for a power of an operand beyond the double range.
template <TOpcode Op>
[[gnu::always_inline]] inline Qparser::Internal::TStop CallStop(long double f, long double s,
                                                               Qparser::Internal::TStop beyond)
{
    using namespace Qparser::Internal;
    if constexpr (Op == TOpcode::Pow)
        return PowStop(f, s, beyond);
    else if constexpr (Op == TOpcode::Sin || Op == TOpcode::Cos || Op == TOpcode::Tan)
        return RoundedStop(f);
    else if constexpr (Op == TOpcode::Ln || Op == TOpcode::Lg)
        return LogStop(f);
    else
        return TStop::Done;
}

/// The value of an opcode that calls a routine, where its checks passed.
template <TOpcode Op>
[[gnu::always_inline]] inline long double CallValue(long double f, long double s)
{
    using namespace Qparser::Internal;
    if constexpr (Op == TOpcode::Mod)
        return ModValue(f, s);
    else if constexpr (Op == TOpcode::Pow)
        return PowValue(f, s);
    else if constexpr (Op == TOpcode::Sin)
        return SinValue(f);
    else if constexpr (Op == TOpcode::Cos)
        return CosValue(f);
    else if constexpr (Op == TOpcode::Tan)
        return TanValue(f);
    else if constexpr (Op == TOpcode::Ln)
        return LnValue(f);
    else
        return LgValue(f);
}

/// What opcode Op computes from f and s into r: Done, or the stop that the
/// plain tree walk raises as an exception.
template <TOpcode Op>
[[gnu::always_inline]] inline Qparser::Internal::TStop Operate(long double& r, long double f, long double s,
                                                              Qparser::Internal::TStop beyond)
{
    using namespace Qparser::Internal;
    if constexpr (Calls(Op)) {
        const TStop stop = CallStop<Op>(f, s, beyond);
        if (stop == TStop::Done)
            r = CallValue<Op>(f, s);
        return stop;
    } else if constexpr (Op == TOpcode::Add) {
        return Add(r, f, s);
    } else if constexpr (Op == TOpcode::Sub) {
        return Sub(r, f, s);
    } else if constexpr (Op == TOpcode::Mul) {
        return Mul(r, f, s);
    } else if constexpr (Op == TOpcode::Div) {
        return Div(r, f, s);
    } else if constexpr (Op == TOpcode::Abs) {
        return Abs(r, f);
    } else if constexpr (Op == TOpcode::Zero) {
        return Zero(r, f);
    } else {
        r = f; // Load
        return TStop::Done;
    }
}

/// Operate for an opcode known only at run time (the compiler's folding).
Qparser::Internal::TStop OperateAt(TOpcode op, long double& r, long double f, long double s,
                                   Qparser::Internal::TStop beyond);

/// One step: the result goes to the accumulator.
struct TStep {
    std::uint8_t Code;       // Dispatch(opcode, shape) or DispatchFused(outer, inner)
    bool FirstIsX = false;   // the first operand's slot names X, which many
    bool SecondIsX = false;  // points at once give each a value of their own
    std::uint32_t First = 0;  // value slot of a first operand (or the argument) that is a value
    std::uint32_t Second = 0; // value slot of a second operand that is a value
};

/// One form of the program: its steps, the value slots they read (which must
/// hold their values before a run), and how many values they push at most.
struct TProgramCode {
    std::vector<TStep> Steps;
    std::vector<std::uint32_t> Slots;
    std::size_t StackDepth = 0;
    /// Whether the steps run on the x87 alone: none calls the sine, cosine
    /// or tangent, whose argument reduction computes in SSE arithmetic and
    /// needs MXCSR set as well. (The power decides on the bits of its double
    /// arguments and computes on the x87.)
    bool X87Only = true;
};

/// The flat form of a built tree that Evaluate runs, in two forms: Plain has
/// a step for every operation of the tree, Folded has the subtrees of numbers
/// computed when the program was made. Value slots 0 .. Operands.size() - 1
/// hold the values of the distinct operand texts, as each parser converts
/// them; the slots after them hold the folded constants.
struct QUORVANE_EXPORT TProgram {
    TProgram();

    std::vector<std::string> Operands;
    std::vector<long double> Constants;
    /// The operands whose value depends on the variable texts (X may hold
    /// the name of another variable), and of those the ones that name X.
    std::vector<std::uint32_t> VariableOperands;
    std::vector<std::uint32_t> XOperands;
    /// The value slots that are the exponent of a power in either form,
    /// other than X's. (The program's own list, which keeps its memory from
    /// one tree to the next, while the two forms trade places.)
    std::vector<std::uint32_t> Exponents;
    TProgramCode Plain;
    TProgramCode Folded;
    /// Whether anything was folded; where nothing was, Plain is the one form.
    bool HasFolds = false;
    /// Whether Plain is made: with folds, only once a parser needs it.
    bool PlainMade = true;
    /// The characters of the operand texts folded away. Their values were
    /// read as the texts stand; a decimal symbol in effect (or a converted
    /// ",") among them would read them otherwise, and then Plain runs.
    std::bitset<256> FoldedCharacters;
    /// Changes with every construction, so a parser can tell that its cached
    /// operand values belong to another program.
    std::uint64_t Generation = 0;

    /// Whether Folded reads its numbers as a parser with these settings
    /// would.
    bool FoldsHold(const std::string& landDot, bool convert) const
    {
        if (convert && FoldedCharacters[static_cast<unsigned char>(',')])
            return false;
        return landDot.size() != 1 || landDot[0] == '.' || !FoldedCharacters[static_cast<unsigned char>(landDot[0])];
    }
};
