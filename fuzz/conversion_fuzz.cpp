// Each fast conversion against the plain routine it replaces: the input is
// a text for TextToExtended and, from 14 bytes on, also the 80 bits of a value
// and a decimals count for FloatToDigits and RoundToDecimals; from 16 bytes
// on, its first 16 bytes are also a base and an exponent for Power against
// PowerReference. Any difference in value, bits, digits or exception aborts.

#include "platform/Conversions.h"
#include "platform/ConversionsReference.h"
#include "platform/MathRoutines.h"
#include "tests/shared/ConversionOutcome.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!(Capture([&] { return TextToExtended(text); }) == Capture([&] { return TextToExtendedReference(text); })))
        std::abort();

    if (size >= 14) {
        long double v = 0;
        std::memcpy(&v, data, 10);
        std::int32_t raw;
        std::memcpy(&raw, data + 10, 4);
        // Mostly the counts in use, now and then any count at all.
        const int decimals = (raw & 0x80) != 0 ? raw : (raw & 0x7F) % 40 - 4;
        if (!(CaptureDigits(FloatToDigits, v, decimals) == CaptureDigits(FloatToDigitsReference, v, decimals)))
            std::abort();
        if (!(Capture([&] { return RoundToDecimals(v, decimals); }) ==
              Capture([&] { return RoundToDecimalsReference(v, decimals); })))
            std::abort();
    }
    if (size >= 16) {
        double x, y;
        std::memcpy(&x, data, 8);
        std::memcpy(&y, data + 8, 8);
        const long double power = Power(x, y), reference = PowerReference(x, y);
        const bool bothNaN = std::isnan(power) && std::isnan(reference);
        if (!bothNaN && std::memcmp(&power, &reference, 10) != 0)
            std::abort();
    }
    return 0;
}
