#pragma once

#include "platform/QuorvaneExport.h"

/// The platform's global decimal separator, the only way the user's locale
/// reaches the components. It starts as the C library's numeric locale has it
/// when the program starts; programs that adopt the user's locale call
/// InitDecimalSeparatorFromLocale after setlocale. Any thread may read and
/// set it without a data race; a call of a parser that runs while another
/// thread changes it may see either separator wherever it reads it, so
/// programs set it before other threads use the components.
QUORVANE_EXPORT char DecimalSeparator();

/// Sets the global decimal separator (tests and the command line use it).
QUORVANE_EXPORT void SetDecimalSeparator(char separator);

/// Takes the decimal separator from the current LC_NUMERIC locale. A
/// separator of more than one byte cannot be represented and gives ".".
QUORVANE_EXPORT void InitDecimalSeparatorFromLocale();
