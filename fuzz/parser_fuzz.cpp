// Feeds arbitrary expression and variable texts to CreateTree and Evaluate,
// and compares the fast paths with the plain ones: the linear tree
// construction with MakeTree, the program with the walk of the tree.
// Input layout: one settings byte, then the expression, X, A, B, C, D and the
// decimal symbol override, separated by newlines.
#include "parser/TQParser.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Built(bool built, Tree& root)
{
    std::string text = built ? TreeToText(root) : "Syntax Error";
    ReleaseSubtrees(root);
    return text;
}

// The value's bits and text, or the exception, as a caller would see them.
template <typename Evaluation>
std::string Outcome(Evaluation evaluate)
{
    try {
        std::string text;
        const long double value = evaluate(text);
        unsigned char bits[10];
        std::memcpy(bits, &value, sizeof bits);
        return text + std::string(reinterpret_cast<const char*>(bits), sizeof bits);
    } catch (const Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t settings = data[0];
    std::vector<std::string> parts(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '\n' && parts.size() < 7)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    parts.resize(7);

    SetDecimalSeparator(settings & 1 ? ',' : '.');
    TQParser parser(nullptr);
    parser.SetPrecision(static_cast<std::int8_t>(settings & 0xF8) / 4);
    parser.SetConvertAllColonsAndDots(settings & 2);
    parser.SetExpression(parts[0]);
    parser.SetX(parts[1]);
    parser.SetA(parts[2]);
    parser.SetB(parts[3]);
    parser.SetC(parts[4]);
    parser.SetD(parts[5]);
    if (settings & 4)
        parser.SetOverwriteDecimalSymbol(parts[6]);

    const bool built = parser.CreateTree();
    const std::string normalised = parser.Expression();
    if (normalised.size() <= TParserPipeline::ReferenceMaxLength) {
        Tree plain, linear;
        const std::string a = Built(parser.MakeTree(&plain, normalised), plain);
        const std::string b = Built(parser.BuildTree(&linear, normalised), linear);
        if (a != b)
            __builtin_trap();
    }

    const std::string byProgram = Outcome([&](std::string& text) {
        const long double v = parser.Evaluate();
        text = parser.ErgebnisString();
        return v;
    });
    // A failed build must be reported as a syntax error, never evaluated.
    if (!built) {
        if (byProgram != "Exception: Syntax Error")
            __builtin_trap();
        return 0;
    }
    const std::string byTree = Outcome([&](std::string& text) {
        const long double v = parser.Eval(&parser.Root());
        text = parser.LongDoubleToStr(v);
        return v;
    });
    if (byProgram != byTree)
        __builtin_trap();
    return 0;
}
