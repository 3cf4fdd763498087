#include "platform/FormatSettings.h"

#include <atomic>
#include <clocale>
#include <cstring>

namespace {

char LocaleSeparator()
{
    const std::lconv* conv = std::localeconv();
    if (conv && conv->decimal_point && std::strlen(conv->decimal_point) == 1)
        return conv->decimal_point[0];
    return '.';
}

// Read by every parser on every thread: a change made on one thread is seen
// by the others, without a data race. Relaxed order is enough, as the
// separator guards no other data.
std::atomic<char>& Separator()
{
    static std::atomic<char> separator{LocaleSeparator()};
    return separator;
}

} // namespace

char DecimalSeparator() { return Separator().load(std::memory_order_relaxed); }
void SetDecimalSeparator(char separator) { Separator().store(separator, std::memory_order_relaxed); }
void InitDecimalSeparatorFromLocale() { SetDecimalSeparator(LocaleSeparator()); }
