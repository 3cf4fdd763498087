#pragma once

#include "platform/QuorvaneExport.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A colour value: red in the low byte, green in the second, blue in the
/// third; negative values name system colours, whose low byte is the index
/// into the system colour table (see ColorToRGB).
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

/// The colour value of system colour index n, $FF0000nn (clBtnFace is
/// -16777201). Older forms store $800000nn; any negative value names the
/// system colour of its low byte.
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(index)); }

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

/// The RGB value a colour paints with: a system colour is looked up in the
/// fixed table of the classic desktop scheme by its low byte (an index
/// without an entry gives black); any other value is returned unchanged.
QUORVANE_EXPORT TColor ColorToRGB(TColor color);

inline std::uint8_t GetRValue(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
inline std::uint8_t GetGValue(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
inline std::uint8_t GetBValue(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

/// The colour names, the standard colours first and then the system colours;
/// form-resource text writes a colour property with its name when it has one.
QUORVANE_EXPORT const std::vector<std::pair<std::string, std::int64_t>>& ColorIdents();

/// Reads the platform's integer text: an optional sign and decimal digits
/// (leading zeros do not make it octal), or "$" and up to 16 hexadecimal
/// digits, where a value up to $FFFFFFFF is a 32-bit pattern ($8000000F is
/// -2147483633). Returns false for any other text or a value beyond 64 bits.
QUORVANE_EXPORT bool TryIntegerText(std::string_view text, std::int64_t& value);

/// Reads a colour: a name from ColorIdents (in any letter case) or integer
/// text as TryIntegerText reads it, within the 32-bit range. Raises
/// EConvertError naming the text when it is malformed or out of range.
QUORVANE_EXPORT TColor ColorFromText(std::string_view text);

/// The text of a colour: its name when it has one, else its decimal value.
QUORVANE_EXPORT std::string ColorToText(TColor color);
