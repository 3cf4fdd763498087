#include "parser/Normalisation.h"
#include "parser/Language.h"
#include "parser/TParserPipeline.h"

#include "platform/Conversions.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace Qparser::Internal {

namespace {

// Per character, whether a coded name begins with it: most characters begin
// none.
constexpr auto NameInitials = [] {
    std::array<bool, 256> initials{};
    for (const TCodedName& name : CodedNames)
        initials[static_cast<unsigned char>(name.Name[0])] = true;
    return initials;
}();

// The name that begins at position i, letter case ignored, or nullptr. The
// next three characters are lowered as AnsiLowerCase lowers them and
// compared in place: no text is made per character.
const TCodedName* NameAt(const std::string& text, std::size_t i)
{
    if (!NameInitials[static_cast<unsigned char>(LowerAscii(text[i]))])
        return nullptr;
    const std::size_t left = text.size() - i;
    const char next[3] = {LowerAscii(text[i]), left > 1 ? LowerAscii(text[i + 1]) : '\0',
                          left > 2 ? LowerAscii(text[i + 2]) : '\0'};
    for (const TCodedName& name : CodedNames) {
        // Names are two or three letters long.
        const std::size_t length = name.Name.size();
        if (left >= length && next[0] == name.Name[0] && next[1] == name.Name[1] &&
            (length == 2 || next[2] == name.Name[2]))
            return &name;
    }
    return nullptr;
}

} // namespace

void RemoveBlanks(const std::string& text, std::string& out)
{
    out.clear();
    std::remove_copy(text.begin(), text.end(), std::back_inserter(out), ' ');
}

void CodeNames(const std::string& text, std::string& coded, bool convert, const std::string& landDot)
{
    coded.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (const TCodedName* name = NameAt(text, i)) {
            coded += name->Code;
            if (name->Function)
                coded += ApplyOperator;
            i += name->Name.size();
            continue;
        }
        const char c = text[i++];
        if ((c == '.' || c == ',') && convert)
            coded += landDot;
        else
            coded += c;
    }
}

} // namespace Qparser::Internal

std::string TParserPipeline::EntferneLeerzeichen(std::string text) const
{
    std::string out;
    Qparser::Internal::RemoveBlanks(text, out);
    return out;
}

std::string TParserPipeline::WandleSinCosTanUm(std::string text) const
{
    std::string coded;
    Qparser::Internal::CodeNames(text, coded, FConvertAllColonsAndDots, FLandDot);
    return coded;
}
