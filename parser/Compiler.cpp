#include "parser/EvaluationOrder.h"
#include "parser/TParserPipeline.h"

#include "platform/Conversions.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

using Qparser::Internal::WalkInEvaluationOrder;

void TParserPipeline::Compile(TParserUnit& unit)
{
    TProgram& program = unit.Program;
    program.Steps.clear();
    program.Operands.clear();
    program.VariableOperands.clear();
    program.XOperands.clear();
    program.StackDepth = 0;
    program.Generation = NewProgramGeneration();
    if (!unit.Built)
        return;

    // A handful of operands is searched along the list, which costs less
    // than hashing; past that an index of the texts takes over.
    constexpr std::size_t ListedOperands = 16;
    std::unordered_map<std::string, std::uint32_t> operandIndex;
    const auto operandOf = [&](const std::string& text) -> std::pair<std::uint32_t, bool> {
        const std::size_t count = program.Operands.size();
        if (count <= ListedOperands) {
            for (std::size_t i = 0; i < count; ++i)
                if (program.Operands[i] == text)
                    return {static_cast<std::uint32_t>(i), false};
        } else {
            if (operandIndex.empty())
                for (std::size_t i = 0; i < count; ++i)
                    operandIndex.emplace(program.Operands[i], static_cast<std::uint32_t>(i));
            if (const auto at = operandIndex.find(text); at != operandIndex.end())
                return {at->second, false};
            operandIndex.emplace(text, static_cast<std::uint32_t>(count));
        }
        program.Operands.push_back(text);
        return {static_cast<std::uint32_t>(count), true};
    };
    std::size_t depth = 0;
    const auto onOperand = [&](const Tree& n) {
        const auto [index, added] = operandOf(n.Text);
        const bool x = SameTextAscii(n.Text, "x");
        if (added) {
            static const char* const variables[] = {"x", "a", "b", "c", "d"};
            for (const char* name : variables)
                if (SameTextAscii(n.Text, name))
                    program.VariableOperands.push_back(index);
            if (x)
                program.XOperands.push_back(index);
        }
        program.Steps.push_back({x ? TProgram::OpX : TProgram::OpOperand, 0, index});
        program.StackDepth = std::max(program.StackDepth, ++depth);
    };
    const auto onOperator = [&](const Tree& n, char op) {
        if (op == '#') {
            const std::string& code = n.First->Text;
            program.Steps.push_back({TProgram::OpFunction, code.size() == 1 ? code[0] : '\0', 0});
            return;
        }
        static const std::pair<char, TProgram::TOp> ops[] = {
            {'+', TProgram::OpAdd}, {'-', TProgram::OpSub}, {'*', TProgram::OpMul}, {'/', TProgram::OpDiv},
            {'m', TProgram::OpMod}, {'^', TProgram::OpPow},
        };
        for (const auto& [c, code] : ops)
            if (c == op)
                program.Steps.push_back({code, 0, 0});
        --depth;
    };
    WalkInEvaluationOrder(&unit.Root, onOperand, onOperator);
}
