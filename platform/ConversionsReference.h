#pragma once

// The plain conversion routines that the fast ones in Conversions.h replace.
// They take the long way (the text through strtold, powers of ten through
// powl) and stay as the path for the uncommon cases and as the oracle that
// the fast routines must match bit for bit.

#include "platform/Conversions.h"
#include "platform/QuorvaneExport.h"

#include <string>

/// TextToExtended by way of a canonical text read by strtold in the C locale.
QUORVANE_EXPORT long double TextToExtendedReference(const std::string& text);

/// FloatToDigits with the power of ten from powl.
QUORVANE_EXPORT TFloatDigits FloatToDigitsReference(long double value, int decimals);

/// RoundToDecimals as the text round trip itself: the digits of
/// FloatToDigitsReference written out with "." ("NAN", "INF" and "-INF" for
/// the special values) and read back by TextToExtendedReference.
QUORVANE_EXPORT long double RoundToDecimalsReference(long double x, int decimals);
