// Feeds arbitrary expression and variable texts to CreateTree and Evaluate,
// and compares the fast paths with the plain ones: the linear tree
// construction with MakeTree, the program with the walk of the tree (also
// under other decimal settings, which folded numbers must follow, and run
// again as prepared), the evaluation of a block of points with the points
// one by one, and the number test with its round trip.
// Input layout: one settings byte, then the expression, X, A, B, C, D and the
// decimal symbol override, separated by newlines.
#include "parser/Operands.h"
#include "parser/ParserAccess.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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

// The program's evaluation, as Evaluate and ErgebnisString give it.
std::string ByProgram(TQParser& parser)
{
    return Outcome([&](std::string& text) {
        const long double v = parser.Evaluate();
        text = parser.ErgebnisString();
        return v;
    });
}

// The plain walk of the tree and the result text of its value.
std::string ByTree(TQParser& parser)
{
    return Outcome([&](std::string& text) {
        const long double v = parser.Eval(&parser.Root());
        text = parser.LongDoubleToStr(v);
        return v;
    });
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
    const auto configure = [&](TQParser& p) {
        p.SetPrecision(static_cast<std::int8_t>(settings & 0xF8) / 4);
        p.SetConvertAllColonsAndDots(settings & 2);
        p.SetExpression(parts[0]);
        p.SetX(parts[1]);
        p.SetA(parts[2]);
        p.SetB(parts[3]);
        p.SetC(parts[4]);
        p.SetD(parts[5]);
        if (settings & 4)
            p.SetOverwriteDecimalSymbol(parts[6]);
        return p.CreateTree();
    };
    TQParser parser(nullptr);
    const bool built = configure(parser);
    const std::string normalised = parser.Expression();
    if (normalised.size() <= TParserPipeline::ReferenceMaxLength) {
        Tree plain, linear;
        const std::string a = Built(parser.MakeTree(&plain, normalised), plain);
        const std::string b = Built(PipelineOf(parser).BuildTree(&linear, normalised), linear);
        if (a != b)
            __builtin_trap();
    }

    const std::string byProgram = ByProgram(parser);
    // A failed build must be reported as a syntax error, never evaluated.
    if (!built) {
        if (byProgram != "Exception: Syntax Error")
            __builtin_trap();
        return 0;
    }
    // Again with nothing changed, the run as prepared (a program of one
    // value is copied out without a run).
    if (byProgram != ByTree(parser) || ByProgram(parser) != byProgram)
        __builtin_trap();

    // More points than a block runs at once, ending before an x beyond the
    // double range: each the same bits as a call of its own, and the parser
    // left as those calls leave it.
    static const long double pattern[] = {-2.5L, 0, 1E-9L, 0.125L, 3, -1E300L, 1E300L, 7.000000005L, -0.0L};
    std::vector<long double> xs;
    while (xs.size() < 70)
        xs.insert(xs.end(), std::begin(pattern), std::end(pattern));
    const std::size_t beyond = xs.size();
    xs.push_back(1E4000L);
    TQParser single(nullptr);
    configure(single);
    // The parser has evaluated once already: so does the one it is
    // compared with, which then keeps the same result where no point does.
    long double first = 0;
    PipelineOf(single).TryEvaluate(first);
    std::vector<long double> values(xs.size());
    std::unique_ptr<bool[]> done(new bool[xs.size()]);
    if (PipelineOf(parser).TryEvaluateEach(xs.data(), xs.size(), values.data(), done.get()) != beyond)
        __builtin_trap();
    for (std::size_t i = 0; i < beyond; ++i) {
        long double value = 0;
        const bool evaluated = PipelineOf(single).TryEvaluateAt(xs[i], value);
        if (evaluated != done[i] || (evaluated && std::memcmp(&value, &values[i], 10) != 0))
            __builtin_trap();
    }
    if (parser.X() != single.X() || parser.ErgebnisString() != single.ErgebnisString())
        __builtin_trap();
    // X as the block left it, prepared and then as prepared.
    const std::string afterBlock = ByTree(parser);
    if (ByProgram(parser) != afterBlock || ByProgram(parser) != afterBlock)
        __builtin_trap();

    // The same tree under other decimal settings: folded numbers must read
    // as the operations would read them under each.
    for (const char separator : {',', '.', '5'}) {
        SetDecimalSeparator(separator);
        parser.SetConvertAllColonsAndDots(separator == ',');
        if (ByProgram(parser) != ByTree(parser))
            __builtin_trap();
    }
    // The number test decides from the digits where it can.
    if (Qparser::Internal::IsCanonicalNumber(parts[1]) != Qparser::Internal::IsCanonicalNumberReference(parts[1]))
        __builtin_trap();
    return 0;
}
