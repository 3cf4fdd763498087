#pragma once

#include "platform/QuorvaneExport.h"

#include <atomic>

namespace FormatSettingsDetail {
/// The separator; NUL until it is first taken from the locale. Any thread
/// may read and set it without a data race: it guards no other data, so
/// relaxed order is enough.
extern QUORVANE_EXPORT std::atomic<char> Separator;
/// Takes the separator from the locale unless one was set before.
QUORVANE_EXPORT char TakeLocaleSeparator();
} // namespace FormatSettingsDetail

/// The platform's global decimal separator, the only way the user's locale
/// reaches the components. It starts as the C library's numeric locale has it
/// when it is first read; programs that adopt the user's locale call
/// InitDecimalSeparatorFromLocale after setlocale. A call of a parser that
/// runs while another thread changes it may see either separator wherever it
/// reads it, so programs set it before other threads use the components.
//
// Inline, as every evaluation reads it.
inline char DecimalSeparator()
{
    const char separator = FormatSettingsDetail::Separator.load(std::memory_order_relaxed);
    return separator != '\0' ? separator : FormatSettingsDetail::TakeLocaleSeparator();
}

/// Sets the global decimal separator (tests and the command line use it). A
/// NUL is no separator: it stands for the locale's.
QUORVANE_EXPORT void SetDecimalSeparator(char separator);

/// Takes the decimal separator from the current LC_NUMERIC locale. A
/// separator of more than one byte cannot be represented and gives ".".
QUORVANE_EXPORT void InitDecimalSeparatorFromLocale();
