#pragma once

#include "parser/EvaluationOrder.h"
#include "parser/TProgram.h"
#include "parser/Tree.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Qparser::Internal {

/// Makes the evaluation program of a built tree. Its buffers are kept from
/// one tree to the next, so that a short expression compiles without heap
/// allocation once they have grown.
class TCompiler {
public:
    /// Prepares program from the tree below root; for a failed construction
    /// (built false) the program has no steps. The plain form of a program
    /// with folds is left to MakePlain.
    void Compile(const Tree& root, bool built, TProgram& program);
    /// Makes the plain form of the program that Compile made from the same
    /// tree, unless it is made already.
    void MakePlain(const Tree& root, TProgram& program);

private:
    // A value on the compile-time stack of the walk: an operand slot, a
    // number whose value is known (only while folding), or a value that steps
    // compute, which lies in the accumulator or was pushed.
    struct TEntry {
        enum TKind : std::uint8_t { Slot, Constant, Computed } Kind;
        bool IsX = false;
        // Constant: the operand slot of the number it was read from, or
        // NoSlot for a folded value.
        std::uint32_t SlotIndex = 0;
        long double Value = 0;
    };
    static constexpr std::uint32_t NoSlot = 0xFFFFFFFF;
    // Constant slots are numbered from here until the operands are counted.
    static constexpr std::uint32_t ConstantSlot = 0x80000000;

    /// Makes code from the tree, registering its operands, folding where
    /// fold is set.
    void Make(const Tree& root, bool fold, TProgram& program, TProgramCode& code);
    /// The slot of an operand text, added when it is new.
    std::uint32_t OperandSlot(const std::string& text, TProgram& program);
    void Leaf(const Tree& node, bool fold, TProgram& program);
    void Operator(const Tree& node, char op, bool fold, TProgram& program, TProgramCode& code);
    /// The value slot that an entry other than Computed reads from.
    std::uint32_t SlotOf(const TEntry& entry, TProgram& program);
    /// Frees the accumulator for a step that does not read it: the value
    /// computed last, if it is still to be used, is pushed.
    void KeepAccumulator(TProgramCode& code);
    TEntry Pop();
    /// A value that the step just emitted computes into the accumulator.
    void PushComputed();
    void Emit(TProgramCode& code, TOpcode op, TShape shape, const TEntry* first, const TEntry* second,
              TProgram& program);

    std::vector<TWalkFrame> FFrames;
    std::vector<TEntry> FEntries;
    std::unordered_map<std::string, std::uint32_t> FOperandIndex;
    std::size_t FDepth = 0;
    // The entry whose value lies in the accumulator: at most one computed
    // value is not pushed, the one computed last.
    static constexpr std::size_t NoEntry = static_cast<std::size_t>(-1);
    std::size_t FInAccumulator = NoEntry;
    bool FFolded = false;
};

} // namespace Qparser::Internal
