#pragma once

#include "platform/QuorvaneExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The flat form of a built tree that Evaluate runs: the operations of the
/// tree in the order the tree walk performs them, each distinct operand text
/// stored once.
struct QUORVANE_EXPORT TProgram {
    // OpX is an operand that names X.
    enum TOp : std::uint8_t { OpOperand, OpX, OpAdd, OpSub, OpMul, OpDiv, OpMod, OpPow, OpFunction };
    struct TStep {
        TOp Op;
        char Code;             // OpFunction: the function code letter, or 0
        std::uint32_t Operand; // OpOperand, OpX: the index into Operands
    };
    // A unit's root starts as an empty leaf, whose operand is the empty text.
    std::vector<TStep> Steps{{OpOperand, 0, 0}};
    std::vector<std::string> Operands{""};
    /// The operands whose value depends on the variable texts (X may hold
    /// the name of another variable), and of those the ones that name X.
    std::vector<std::uint32_t> VariableOperands;
    std::vector<std::uint32_t> XOperands;
    std::size_t StackDepth = 1;
    /// Changes with every construction, so a parser can tell that its cached
    /// operand values belong to another program.
    std::uint64_t Generation = 1;
};
