/*
 * Turns a built tree into evaluation code: one walk in evaluation order keeps a compile-time stack
 * of entries (operand slots, known numbers, computed values) and emits steps that work through an
 * accumulator and a pushed stack. Compile resets the program and runs a folding walk; where
 * nothing folded, that code becomes the plain one, and otherwise MakePlain makes the unfolded code
 * later from the same tree. Constants get provisional slots from ConstantSlot during the walk and
 * are moved behind the operands once those are counted. OperateAt lets folding compute each
 * operation through the same Operate template as a runtime opcode.
 */
#include "parser/Compiler.h"

#include "parser/Language.h"

#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <algorithm>
#include <utility>

namespace {

bool IsVariable(const std::string& text)
{
    // One character, compared lower-cased, so "X" and "x" both count; longer texts never do.
    return text.size() == 1 && Qparser::Internal::IsOneOf(LowerAscii(text[0]), Qparser::Internal::Variables);
}

bool IsConstantName(const std::string& text)
{
    // Case-insensitive against every constant's name.
    for (const auto& constant : Qparser::Internal::Constants)
        if (SameTextAscii(text, constant.Name))
            return true;
    return false;
}

TOpcode BinaryOpcode(char op)
{
    switch (op) {
    case '+': return TOpcode::Add;
    case '-': return TOpcode::Sub;
    case '*': return TOpcode::Mul;
    case '/': return TOpcode::Div;
    case Qparser::Internal::RemainderOperator: return TOpcode::Mod;
    // Every operator character other than the five above yields Pow.
    default: return TOpcode::Pow;
    }
}

// The opcode of a function code leaf: its one letter, in the order of the
// codes; any other text names no function.
TOpcode FunctionOpcode(const std::string& code)
{
    static constexpr TOpcode functions[] = {TOpcode::Sin, TOpcode::Cos, TOpcode::Tan,
                                            TOpcode::Ln,  TOpcode::Lg,  TOpcode::Abs};
    static_assert(std::size(functions) == Qparser::Internal::FunctionCodes.size());
    // Empty or longer codes name no function and give Zero.
    if (code.size() != 1)
        return TOpcode::Zero;
    const std::size_t at = Qparser::Internal::FunctionCodes.find(code[0]);
    return at == std::string_view::npos ? TOpcode::Zero : functions[at];
}

} // namespace

Qparser::Internal::TStop OperateAt(TOpcode op, long double& r, long double f, long double s,
                                   Qparser::Internal::TStop beyond)
{
    switch (op) {
    case TOpcode::Add: return Operate<TOpcode::Add>(r, f, s, beyond);
    case TOpcode::Sub: return Operate<TOpcode::Sub>(r, f, s, beyond);
    case TOpcode::Mul: return Operate<TOpcode::Mul>(r, f, s, beyond);
    case TOpcode::Div: return Operate<TOpcode::Div>(r, f, s, beyond);
    case TOpcode::Mod: return Operate<TOpcode::Mod>(r, f, s, beyond);
    case TOpcode::Pow: return Operate<TOpcode::Pow>(r, f, s, beyond);
    case TOpcode::Sin: return Operate<TOpcode::Sin>(r, f, s, beyond);
    case TOpcode::Cos: return Operate<TOpcode::Cos>(r, f, s, beyond);
    case TOpcode::Tan: return Operate<TOpcode::Tan>(r, f, s, beyond);
    case TOpcode::Ln: return Operate<TOpcode::Ln>(r, f, s, beyond);
    case TOpcode::Lg: return Operate<TOpcode::Lg>(r, f, s, beyond);
    case TOpcode::Abs: return Operate<TOpcode::Abs>(r, f, s, beyond);
    case TOpcode::Zero: return Operate<TOpcode::Zero>(r, f, s, beyond);
    case TOpcode::Load:
    case TOpcode::Push: break;
    }
    // Load and Push compute nothing: the result is the first operand and no stop occurs.
    r = f;
    return Qparser::Internal::TStop::Done;
}

// Slot 0 holds the empty text, which the initial Load step reads.
TProgram::TProgram() : Operands{""}
{
    // A unit's root starts as an empty leaf, whose operand is the empty text.
    Plain.Steps.push_back({Dispatch(TOpcode::Load, TShape::Value)});
    Plain.Slots.push_back(0);
}

namespace Qparser::Internal {

void TCompiler::Compile(const Tree& root, bool built, TProgram& program)
{
    // Everything is emptied even for a failed build; with HasFolds false and PlainMade true,
    // MakePlain then does nothing for it.
    program.Operands.clear();
    program.Constants.clear();
    program.VariableOperands.clear();
    program.XOperands.clear();
    program.Exponents.clear();
    for (TProgramCode* code : {&program.Plain, &program.Folded}) {
        code->Steps.clear();
        code->Slots.clear();
        code->StackDepth = 0;
        code->X87Only = true;
    }
    program.HasFolds = false;
    program.PlainMade = true;
    program.FoldedCharacters.reset();
    if (!built)
        return;
    // The index holds the previous program's operands; cleared, it is rebuilt from this program's
    // list when first needed.
    FOperandIndex.clear();
    // One walk registers the operands and folds; where nothing folded, its
    // code is the plain one, and otherwise the plain code is made when a
    // parser's settings first need it (MakePlain).
    Make(root, true, program, program.Folded);
    // FFolded tells whether the walk folded anything; if not, the swap moves its code into Plain
    // and leaves Folded empty.
    program.HasFolds = FFolded;
    program.PlainMade = !FFolded;
    if (!FFolded)
        std::swap(program.Plain, program.Folded);
}

void TCompiler::MakePlain(const Tree& root, TProgram& program)
{
    // A second walk without folding; operands registered by Compile are found again and keep their
    // slots.
    if (!program.PlainMade)
        Make(root, false, program, program.Plain);
    program.PlainMade = true;
}

void TCompiler::Make(const Tree& root, bool fold, TProgram& program, TProgramCode& code)
{
    // Each walk starts with an empty stack, depth zero and a free accumulator.
    FEntries.clear();
    FDepth = 0;
    FInAccumulator = NoEntry;
    FFolded = false;
    WalkInEvaluationOrder(
        &root, FFrames, [&](const Tree& n) { Leaf(n, fold, program); },
        [&](const Tree& n, char op) { Operator(n, op, fold, program, code); });
    // When the tree is one leaf or folds to one value, no step has computed the result, so a Load
    // brings the last entry into the accumulator; "3+4" folded leaves the constant 7, loaded from
    // a constant slot.
    if (FEntries.back().Kind != TEntry::Computed)
        Emit(code, TOpcode::Load, TShape::Value, &FEntries.back(), nullptr, program);
    // The constants' slots follow the operands', now that those are counted.
    const auto placed = [&](std::uint32_t slot) {
        // With 3 operands, ConstantSlot + 1 becomes slot 4; operand slots stay as they are.
        return slot >= ConstantSlot ? static_cast<std::uint32_t>(program.Operands.size()) + (slot - ConstantSlot)
                                    : slot;
    };
    for (TStep& step : code.Steps) {
        step.First = placed(step.First);
        step.Second = placed(step.Second);
        // Exponents read from a value slot other than x are recorded.
        if (HasValueExponent(step.Code) && !step.SecondIsX)
            program.Exponents.push_back(step.Second);
    }
    for (std::uint32_t& slot : code.Slots)
        slot = placed(slot);
    // Slots ends as the sorted list, without duplicates, of every slot the code reads.
    std::sort(code.Slots.begin(), code.Slots.end());
    code.Slots.erase(std::unique(code.Slots.begin(), code.Slots.end()), code.Slots.end());
}

std::uint32_t TCompiler::OperandSlot(const std::string& text, TProgram& program)
{
    // A handful of operands is searched along the list, which costs less
    // than hashing; past that an index of the texts takes over.
    constexpr std::size_t ListedOperands = 16;
    const std::size_t count = program.Operands.size();
    if (count <= ListedOperands) {
        for (std::size_t i = 0; i < count; ++i)
            if (program.Operands[i] == text)
                return static_cast<std::uint32_t>(i);
    } else {
        // Built on the first lookup past 16 operands; each new text is added below, so it stays in
        // step with Operands.
        if (FOperandIndex.empty())
            for (std::size_t i = 0; i < count; ++i)
                FOperandIndex.emplace(program.Operands[i], static_cast<std::uint32_t>(i));
        if (const auto at = FOperandIndex.find(text); at != FOperandIndex.end())
            return at->second;
        FOperandIndex.emplace(text, static_cast<std::uint32_t>(count));
    }
    const auto slot = static_cast<std::uint32_t>(count);
    program.Operands.push_back(text);
    // Only a new operand is registered here, so each slot is listed once; "X" counts as x too.
    if (IsVariable(text))
        program.VariableOperands.push_back(slot);
    if (SameTextAscii(text, "x"))
        program.XOperands.push_back(slot);
    return slot;
}

void TCompiler::Leaf(const Tree& node, bool fold, TProgram& program)
{
    const std::uint32_t slot = OperandSlot(node.Text, program);
    const std::string& text = node.Text;
    // Only texts that are neither variables nor constant names are tried as numbers; one that
    // TextToExtended rejects stays a plain slot entry.
    if (fold && !IsVariable(text) && !IsConstantName(text)) {
        // A number, read as its text stands; see TProgram::FoldsHold.
        try {
            // The entry keeps its operand slot, so an unfolded step reads the operand rather than
            // a new constant.
            FEntries.push_back({TEntry::Constant, false, slot, TextToExtended(text)});
            return;
        } catch (const Exception&) {
        }
    }
    FEntries.push_back({TEntry::Slot, SameTextAscii(text, "x"), slot});
}

void TCompiler::Operator(const Tree& node, char op, bool fold, TProgram& program, TProgramCode& code)
{
    // Folds where every operand is known and the operation stops on none of
    // them; where it would stop, the step stays, so the run stops there.
    const auto folded = [&](TStop stop, long double value, std::initializer_list<const TEntry*> operands) {
        // Each character of the folded operands' texts is marked; folded values carry NoSlot and
        // mark none. Folding "1.5*2" marks '1', '.', '5' and '2'.
        if (stop != TStop::Done)
            return false;
        for (const TEntry* operand : operands)
            if (operand->SlotIndex != NoSlot)
                for (char c : program.Operands[operand->SlotIndex])
                    program.FoldedCharacters.set(static_cast<unsigned char>(c));
        FEntries.push_back({TEntry::Constant, false, NoSlot, value});
        FFolded = true;
        return true;
    };
    // '#' is a function application: node.First holds the function code, and the argument is the
    // one entry it takes from the stack.
    if (op == '#') {
        const TEntry argument = Pop();
        const TOpcode function = FunctionOpcode(node.First->Text);
        if (fold && argument.Kind == TEntry::Constant) {
            long double value = 0;
            const TStop stop = OperateAt(function, value, argument.Value, 0, TStop::Overflow);
            if (folded(stop, value, {&argument}))
                return;
        }
        // A computed argument is read from the accumulator; otherwise the value computed last is
        // pushed first, since a Value step overwrites the accumulator.
        if (argument.Kind == TEntry::Computed) {
            Emit(code, function, TShape::Acc, nullptr, nullptr, program);
        } else {
            KeepAccumulator(code);
            Emit(code, function, TShape::Value, &argument, nullptr, program);
        }
        PushComputed();
        return;
    }
    // The top entry is the first operand; the second lies below it.
    const TEntry first = Pop();
    const TEntry second = Pop();
    const TOpcode binary = BinaryOpcode(op);
    if (fold && first.Kind == TEntry::Constant && second.Kind == TEntry::Constant) {
        long double value = 0;
        const TStop stop = OperateAt(binary, value, first.Value, second.Value, TStop::Overflow);
        if (folded(stop, value, {&first, &second}))
            return;
    }
    const bool firstComputed = first.Kind == TEntry::Computed;
    const bool secondComputed = second.Kind == TEntry::Computed;
    if (firstComputed && secondComputed) {
        // The second was pushed when the first one's steps began. Where the
        // first is one step of two values, the push, that step and this one
        // become one fused step.
        const std::size_t count = code.Steps.size();
        if (count >= 2 && !IsFused(code.Steps[count - 1].Code) &&
            ShapeOf(code.Steps[count - 1].Code) == TShape::ValueValue &&
            code.Steps[count - 2].Code == Dispatch(TOpcode::Push, TShape::Acc)) {
            // For a + b*c, the steps [Push Acc, Mul(b, c)] become one fused Add-Mul step reading b
            // and c.
            TStep fused = code.Steps[count - 1];
            fused.Code = DispatchFused(binary, OpcodeOf(fused.Code));
            code.Steps.pop_back();
            code.Steps.back() = fused;
        } else {
            Emit(code, binary, TShape::AccPop, nullptr, nullptr, program);
        }
        // The AccPop or fused step consumes the pushed second value.
        --FDepth;
    } else if (firstComputed) {
        // One operand computed, the other read from its slot.
        Emit(code, binary, TShape::AccValue, nullptr, &second, program);
    } else if (secondComputed) {
        Emit(code, binary, TShape::ValueAcc, &first, nullptr, program);
    } else {
        // Two slot or constant operands: the step overwrites the accumulator, so its value is kept
        // first.
        KeepAccumulator(code);
        Emit(code, binary, TShape::ValueValue, &first, &second, program);
    }
    PushComputed();
}

void TCompiler::KeepAccumulator(TProgramCode& code)
{
    // Nothing to keep when the accumulator's value was already used or pushed.
    if (FInAccumulator == NoEntry)
        return;
    FInAccumulator = NoEntry;
    code.Steps.push_back({Dispatch(TOpcode::Push, TShape::Acc)});
    // StackDepth records the greatest depth reached by the pushes.
    code.StackDepth = std::max(code.StackDepth, ++FDepth);
}

TCompiler::TEntry TCompiler::Pop()
{
    // Popping the accumulator's entry frees the accumulator, so a later step need not push it.
    if (FInAccumulator == FEntries.size() - 1)
        FInAccumulator = NoEntry;
    const TEntry entry = FEntries.back();
    FEntries.pop_back();
    return entry;
}

void TCompiler::PushComputed()
{
    // The new entry's index, which the next push makes valid.
    FInAccumulator = FEntries.size();
    FEntries.push_back({TEntry::Computed});
}

std::uint32_t TCompiler::SlotOf(const TEntry& entry, TProgram& program)
{
    // Slot entries and numbers read from an operand reuse that operand's slot; only a folded value
    // (NoSlot) adds a constant, the third one numbered ConstantSlot + 2 until Make places it.
    if (entry.Kind == TEntry::Slot || entry.SlotIndex != NoSlot)
        return entry.SlotIndex;
    program.Constants.push_back(entry.Value);
    return ConstantSlot + static_cast<std::uint32_t>(program.Constants.size() - 1);
}

void TCompiler::Emit(TProgramCode& code, TOpcode op, TShape shape, const TEntry* first, const TEntry* second,
                     TProgram& program)
{
    TStep step{Dispatch(op, shape)};
    // Any trigonometric step clears X87Only for the whole code.
    if (op == TOpcode::Sin || op == TOpcode::Cos || op == TOpcode::Tan)
        code.X87Only = false;
    if (first) {
        step.First = SlotOf(*first, program);
        step.FirstIsX = first->IsX;
        // Each slot a step reads is noted; Make sorts the list and removes repeats.
        code.Slots.push_back(step.First);
    }
    if (second) {
        step.Second = SlotOf(*second, program);
        step.SecondIsX = second->IsX;
        code.Slots.push_back(step.Second);
    }
    code.Steps.push_back(step);
}

} // namespace Qparser::Internal
