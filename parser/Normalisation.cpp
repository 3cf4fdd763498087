#include "parser/TParserPipeline.h"

#include "platform/Conversions.h"

#include <string>

std::string TParserPipeline::EntferneLeerzeichen(std::string text) const
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

std::string TParserPipeline::WandleSinCosTanUm(std::string text) const
{
    struct Code {
        const char* Name;
        const char* Written;
    };
    static const Code codes[] = {{"sin", "s#"}, {"cos", "c#"}, {"tan", "t#"}, {"ln", "n#"},
                                 {"lg", "g#"},  {"abs", "r#"}, {"mod", "m"}};
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    // The next three characters lowered as AnsiLowerCase lowers them,
    // compared in place: no text is made per character.
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t left = text.size() - i;
        const char next[3] = {LowerAscii(text[i]), left > 1 ? LowerAscii(text[i + 1]) : '\0',
                              left > 2 ? LowerAscii(text[i + 2]) : '\0'};
        bool coded = false;
        for (const Code& code : codes) {
            const std::size_t length = code.Name[2] == '\0' ? 2 : 3;
            if (left >= length && next[0] == code.Name[0] && next[1] == code.Name[1] &&
                (length == 2 || next[2] == code.Name[2])) {
                out += code.Written;
                i += length;
                coded = true;
                break;
            }
        }
        if (coded)
            continue;
        const char c = text[i];
        if ((c == '.' || c == ',') && FConvertAllColonsAndDots)
            out += FLandDot;
        else
            out += c;
        ++i;
    }
    return out;
}
