#pragma once

#include "platform/QuorvaneExport.h"

#include <optional>
#include <string>
#include <string_view>

// Addresses as a page's markup writes them, made into addresses a user can
// follow.

/// The value of an attribute as markup writes it, with its character
/// references decoded by the HTML rules for attribute values ("&amp;" is
/// "&", "&copy=1" stays as it is).
QUORVANE_EXPORT std::string DecodeAttributeValue(std::string_view value);

/// The address a reference names when it stands in a document whose base
/// address is base: resolved by the URL rules (libcurl's URL parser), with
/// white space at either end and tabs and line breaks in it dropped, and
/// blanks encoded. An absolute reference needs no usable base. Nothing when
/// the reference cannot be resolved (a scheme such as mailto: or
/// javascript:, or a relative reference without a usable base).
QUORVANE_EXPORT std::optional<std::string> ResolveAddress(std::string_view reference, const std::string& base);
