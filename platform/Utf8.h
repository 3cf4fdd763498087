#pragma once

#include "platform/QuorvaneExport.h"

#include <cstddef>
#include <string_view>

/// Decodes the UTF-8 character at the start of text: returns its length in
/// bytes and sets character, or returns 0 when text does not begin with a
/// well-formed character (a stray continuation byte, a sequence cut short,
/// an overlong form, a surrogate or a value beyond U+10FFFF). Texts of the
/// components are bytes; this is how they are read as characters.
QUORVANE_EXPORT std::size_t DecodeUtf8Character(std::string_view text, char32_t& character);

/// The number of characters in text, as the components count columns: each
/// well-formed UTF-8 character one, and each byte that is none one.
QUORVANE_EXPORT std::size_t Utf8CharacterCount(std::string_view text);
