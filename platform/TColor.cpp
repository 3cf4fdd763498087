/*
 * Converts between colour values, their names and their text, and turns system colours into RGB.
 * ColorToRGB looks negative values up in the fixed SystemColors table. ColorIdents holds the name
 * list that both ColorFromText and ColorToText scan. For text that is not a name, ColorFromText
 * falls back to TryIntegerText and turns its failures into EConvertError messages.
 */
#include "platform/TColor.h"

#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <array>
#include <charconv>
#include <limits>

namespace {

// The classic desktop scheme, as 0x00BBGGRR, by system colour index; index 25
// has no colour.
constexpr std::array<TColor, 31> SystemColors = {
    0xC0C0C0, // 0 clScrollBar
    0x808000, // 1 clBackground (teal desktop)
    0x800000, // 2 clActiveCaption (navy)
    0x808080, // 3 clInactiveCaption
    0xC0C0C0, // 4 clMenu
    0xFFFFFF, // 5 clWindow
    0x000000, // 6 clWindowFrame
    0x000000, // 7 clMenuText
    0x000000, // 8 clWindowText
    0xFFFFFF, // 9 clCaptionText
    0xC0C0C0, // 10 clActiveBorder
    0xC0C0C0, // 11 clInactiveBorder
    0x808080, // 12 clAppWorkSpace
    0x800000, // 13 clHighlight
    0xFFFFFF, // 14 clHighlightText
    0xC0C0C0, // 15 clBtnFace
    0x808080, // 16 clBtnShadow
    0x808080, // 17 clGrayText
    0x000000, // 18 clBtnText
    0xC0C0C0, // 19 clInactiveCaptionText
    0xFFFFFF, // 20 clBtnHighlight
    0x000000, // 21 cl3DDkShadow
    0xC0C0C0, // 22 cl3DLight
    0x000000, // 23 clInfoText
    0xE1FFFF, // 24 clInfoBk (pale yellow)
    0x000000, // 25 none
    0xFF0000, // 26 clHotLight
    0xD08410, // 27 clGradientActiveCaption
    0xB5B5B5, // 28 clGradientInactiveCaption
    0x800000, // 29 clMenuHighlight
    0xC0C0C0, // 30 clMenuBar
};

} // namespace

TColor ColorToRGB(TColor color)
{
    if (color >= 0)
        return color;
    // Only the low byte counts, so $800000nn and $FF0000nn name the same entry: clBtnFace is
    // $FF00000F, index 15. Indices 31 to 255 have no entry and give clBlack.
    const std::size_t index = static_cast<std::uint32_t>(color) & 0xFF;
    return index < SystemColors.size() ? SystemColors[index] : clBlack;
}

const std::vector<std::pair<std::string, std::int64_t>>& ColorIdents()
{
    // Built once, on the first call. ColorFromText matches names in list order, and ColorToText
    // returns the first name whose value equals the colour.
    static const std::vector<std::pair<std::string, std::int64_t>> idents = {
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clWhite", clWhite},
        {"clMoneyGreen", clMoneyGreen},
        {"clSkyBlue", clSkyBlue},
        {"clCream", clCream},
        {"clMedGray", clMedGray},
        {"clScrollBar", clScrollBar},
        {"clBackground", clBackground},
        {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption},
        {"clMenu", clMenu},
        {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame},
        {"clMenuText", clMenuText},
        {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText},
        {"clActiveBorder", clActiveBorder},
        {"clInactiveBorder", clInactiveBorder},
        {"clAppWorkSpace", clAppWorkSpace},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace},
        {"clBtnShadow", clBtnShadow},
        {"clGrayText", clGrayText},
        {"clBtnText", clBtnText},
        {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight},
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
        {"clInfoText", clInfoText},
        {"clInfoBk", clInfoBk},
        {"clHotLight", clHotLight},
        {"clGradientActiveCaption", clGradientActiveCaption},
        {"clGradientInactiveCaption", clGradientInactiveCaption},
        {"clMenuHighlight", clMenuHighlight},
        {"clMenuBar", clMenuBar},
    };
    return idents;
}

bool TryIntegerText(std::string_view text, std::int64_t& value)
{
    if (!text.empty() && text[0] == '$') {
        const std::string_view digits = text.substr(1);
        std::uint64_t u = 0;
        // Parsed unsigned so that a full 32-bit pattern such as FFFFFFFF fits before it is
        // narrowed below.
        auto res = std::from_chars(digits.data(), digits.data() + digits.size(), u, 16);
        // from_chars would take a sign; the digits must be all there is.
        if (digits.empty() || digits[0] == '-' || res.ec != std::errc() || res.ptr != digits.data() + digits.size())
            return false;
        // A pattern of up to 32 bits is read as a signed 32-bit value: $FFFFFFFF gives -1 and
        // $8000000F gives -2147483633. $100000000 keeps its value, 4294967296.
        if (u <= 0xFFFFFFFFu)
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
        else if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            value = static_cast<std::int64_t>(u);
        else
            return false;
        return true;
    }
    std::string_view digits = text;
    // One leading plus is allowed; from_chars takes a minus but no plus.
    if (!digits.empty() && digits[0] == '+')
        digits.remove_prefix(1);
    // Rejects a second sign after the plus: "++5" and "+-5" both fail, while "-5" and "+5" pass.
    if (digits.empty() || digits[0] == '+' || (digits[0] == '-' && text[0] == '+'))
        return false;
    std::int64_t n = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Anything left after the digits, as in "12x", makes the text malformed; a value beyond 64
    // bits fails with an out-of-range error from from_chars.
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size())
        return false;
    value = n;
    return true;
}

TColor ColorFromText(std::string_view text)
{
    for (const auto& [name, value] : ColorIdents())
        if (SameTextAscii(name, text))
            return static_cast<TColor>(value);
    std::int64_t n = 0;
    // The text is quoted in every error message.
    const std::string quoted = '\'' + std::string(text) + '\'';
    if (!TryIntegerText(text, n)) {
        // Digits alone that do not fit are out of range rather than malformed.
        const std::string_view digits = text.substr(!text.empty() && (text[0] == '+' || text[0] == '-' || text[0] == '$'));
        if (!digits.empty() && digits.find_first_not_of(text[0] == '$' ? "0123456789abcdefABCDEF" : "0123456789") ==
                                   std::string_view::npos)
            throw EConvertError(quoted + " is out of the colour range");
        throw EConvertError(quoted + " is not a colour: give a decimal number such as 255, $00BBGGRR hex, or a name "
                                     "such as clRed or clBtnFace");
    }
    // Decimal values must fit in 32 signed bits: "4294967295" is out of range, though "$FFFFFFFF"
    // reads as -1.
    if (n < std::numeric_limits<TColor>::min() || n > std::numeric_limits<TColor>::max())
        throw EConvertError(quoted + " is out of the colour range");
    return static_cast<TColor>(n);
}

std::string ColorToText(TColor color)
{
    // Named values come back as names and every other value as decimal, which ColorFromText reads
    // back to the same colour.
    for (const auto& [name, value] : ColorIdents())
        if (value == color)
            return name;
    return std::to_string(color);
}
