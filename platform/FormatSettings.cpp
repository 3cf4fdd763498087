/*
 * Keeps the global decimal separator in an atomic that starts as NUL and is filled from the
 * LC_NUMERIC locale on first read, unless a separator was set first.
 */
#include "platform/FormatSettings.h"

#include <clocale>
#include <cstring>

namespace {

char LocaleSeparator()
{
    const std::lconv* conv = std::localeconv();
    if (conv && conv->decimal_point && std::strlen(conv->decimal_point) == 1 && conv->decimal_point[0] != '\0')
        return conv->decimal_point[0];
    return '.';
}

} // namespace

namespace FormatSettingsDetail {

// Constant-initialised, so that it is there before any static constructor
// asks for it.
std::atomic<char> Separator{'\0'};

char TakeLocaleSeparator()
{
    char expected = '\0';
    // Stores only while the value is still NUL, so a separator set by another thread in between
    // wins.
    Separator.compare_exchange_strong(expected, LocaleSeparator(), std::memory_order_relaxed);
    return Separator.load(std::memory_order_relaxed);
}

} // namespace FormatSettingsDetail

void SetDecimalSeparator(char separator)
{
    FormatSettingsDetail::Separator.store(separator, std::memory_order_relaxed);
}

void InitDecimalSeparatorFromLocale() { SetDecimalSeparator(LocaleSeparator()); }
