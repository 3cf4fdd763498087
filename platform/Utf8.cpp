/*
 * Reads UTF-8 byte text one well-formed sequence at a time, and counts characters the way the
 * components count columns.
 */
#include "platform/Utf8.h"

std::size_t DecodeUtf8Character(std::string_view text, char32_t& character)
{
    if (text.empty())
        return 0;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    // The length comes from the lead byte's high bits: 0xC3 starts with 110 and begins two bytes.
    // A continuation byte, or 0xF8 and up, gives 0.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || length > text.size())
        return 0;
    // The lead keeps 7 - length bits: five for a two-byte sequence, three for a four-byte one.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (next & 0x3F);
    }
    // The least value each length may carry: a smaller one is an overlong form.
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    character = c;
    return length;
}

std::size_t Utf8CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8Character(text.substr(i), c);
        // An undecodable byte moves on by one and counts as one character.
        i += length == 0 ? 1 : length;
    }
    return count;
}
