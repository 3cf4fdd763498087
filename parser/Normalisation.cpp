#include "parser/Normalisation.h"
#include "parser/Language.h"
#include "parser/TParserPipeline.h"

#include "platform/Conversions.h"

#include <algorithm>
#include <string>

namespace Qparser::Internal {

void RemoveBlanks(std::string& text) { text.erase(std::remove(text.begin(), text.end(), ' '), text.end()); }

void CodeNames(const std::string& text, std::string& coded, bool convert, const std::string& landDot)
{
    coded.clear();
    // The next three characters lowered as AnsiLowerCase lowers them,
    // compared in place: no text is made per character.
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t left = text.size() - i;
        const char next[3] = {LowerAscii(text[i]), left > 1 ? LowerAscii(text[i + 1]) : '\0',
                              left > 2 ? LowerAscii(text[i + 2]) : '\0'};
        const TCodedName* match = nullptr;
        for (const TCodedName& name : CodedNames)
            if (left >= name.Name.size() && std::equal(name.Name.begin(), name.Name.end(), next)) {
                match = &name;
                break;
            }
        if (match) {
            coded += match->Code;
            if (match->Function)
                coded += ApplyOperator;
            i += match->Name.size();
            continue;
        }
        const char c = text[i];
        if ((c == '.' || c == ',') && convert)
            coded += landDot;
        else
            coded += c;
        ++i;
    }
}

} // namespace Qparser::Internal

std::string TParserPipeline::EntferneLeerzeichen(std::string text) const
{
    Qparser::Internal::RemoveBlanks(text);
    return text;
}

std::string TParserPipeline::WandleSinCosTanUm(std::string text) const
{
    std::string coded;
    Qparser::Internal::CodeNames(text, coded, FConvertAllColonsAndDots, FLandDot);
    return coded;
}
