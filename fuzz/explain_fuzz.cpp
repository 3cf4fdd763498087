// Feeds arbitrary texts to CreateTree and explains the ones it refuses:
// every refusal gets a message and a place inside the text, every
// suggestion is a text that both parsers accept, and explaining changes
// neither the parser nor its shared tree.
// Input layout: one settings byte, then the expression.
#include "parser/TQParser.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"
#include "plot/QParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t settings = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const char* const symbols[] = {"", ",", ".", ";;"};
    SetDecimalSeparator(settings & 1 ? ',' : '.');
    const auto configure = [&](TQParser& p) {
        p.SetConvertAllColonsAndDots(settings & 2);
        p.SetOverwriteDecimalSymbol(symbols[(settings >> 2) & 3]);
    };
    TQParser parser(nullptr);
    configure(parser);
    parser.SetExpression(text);
    const bool built = parser.CreateTree();
    const std::string normalised = parser.Expression();
    const std::string tree = TreeToText(parser.Root());
    const TSyntaxExplanation e = parser.SyntaxErrorExplanation();
    if (parser.Expression() != normalised || TreeToText(parser.Root()) != tree)
        __builtin_trap();
    if (built) {
        if (e.Column != 0 || !e.Message.empty() || !e.Suggestion.empty())
            __builtin_trap();
        return 0;
    }
    const int characters = static_cast<int>(Utf8CharacterCount(text));
    if (e.Message.empty() || e.Column < 1 || e.Length < 0)
        __builtin_trap();
    if (characters == 0 ? e.Column != 1 || e.Length != 0 : e.Length == 0 || e.Column + e.Length - 1 > characters)
        __builtin_trap();
    if (!e.Suggestion.empty()) {
        TQParser check(nullptr);
        configure(check);
        check.SetExpression(e.Suggestion);
        if (!check.CreateTree())
            __builtin_trap();
        // The plot's parser reads the text alike (it never converts, and
        // takes the locale's symbol).
        if (!(settings & 2) && ((settings >> 2) & 3) == 0) {
            QParser plot;
            plot.SetExpression(e.Suggestion);
            if (!plot.CreateTree())
                __builtin_trap();
        }
    }
    return 0;
}
