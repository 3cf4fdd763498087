#pragma once

#include "platform/QuorvaneExport.h"

#include <cstddef>
#include <string>
#include <string_view>

// Character sets of loaded pages. Every page is turned into UTF-8 before it
// is parsed, so the document and the texts read from it are always UTF-8.

/// The character set a byte-order mark at the start of the bytes names
/// ("UTF-8", "UTF-16LE" or "UTF-16BE"), or empty; bomLength receives the
/// length of the mark.
QUORVANE_EXPORT std::string CharsetFromBom(std::string_view bytes, std::size_t& bomLength);

/// The charset parameter of a Content-Type header value, or empty.
QUORVANE_EXPORT std::string CharsetFromContentType(std::string_view contentType);

/// The charset that a meta element declares within the first 1024 bytes of
/// the page (charset attribute, or http-equiv Content-Type), or empty.
QUORVANE_EXPORT std::string CharsetFromMeta(std::string_view bytes);

/// The name under which the converter knows a charset label, or empty when
/// the label names no charset it can decode. Labels of the Latin-1 family
/// mean windows-1252, as browsers read them; labels of UTF-7 give
/// ForbiddenCharset.
QUORVANE_EXPORT std::string CanonicalCharset(std::string_view label);

/// Whether the bytes are valid UTF-8 (no overlong forms, surrogates or code
/// points above U+10FFFF).
QUORVANE_EXPORT bool IsValidUtf8(std::string_view bytes);

/// Replaces every invalid UTF-8 sequence by U+FFFD, one for each maximal
/// part of a sequence, byte by byte.
QUORVANE_EXPORT std::string ReplaceInvalidUtf8(std::string_view bytes);

/// The bytes as valid UTF-8: unchanged when they are, else as
/// ReplaceInvalidUtf8 makes them.
QUORVANE_EXPORT std::string ValidUtf8(std::string_view bytes);

/// The charset pages may not use (every label of UTF-7 is canonical to it).
inline constexpr std::string_view ForbiddenCharset = "UTF-7";

/// The charset a page is decoded in: that of a byte-order mark, else the
/// HTTP header's, else a meta element's, else UTF-8.
QUORVANE_EXPORT std::string PageCharset(std::string_view bytes, std::string_view headerCharset);

/// Decodes a page to UTF-8 from the charset PageCharset gave for it, without
/// its byte-order mark; bytes invalid in that charset become U+FFFD. Bytes
/// declared in ForbiddenCharset are read as UTF-8. Valid UTF-8 comes back
/// as the same string, moved.
QUORVANE_EXPORT std::string DecodePageText(std::string bytes, const std::string& charset);
