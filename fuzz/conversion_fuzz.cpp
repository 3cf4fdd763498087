// Each fast conversion against the plain routine it replaces: the input is
// a text for TextToExtended and, from 14 bytes on, also the 80 bits of a value
// and a decimals count for FloatToDigits and RoundToDecimals. Any difference
// in value, bits, digits or exception aborts.

#include "platform/Conversions.h"
#include "platform/ConversionsReference.h"
#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The 80 bits of a value, or a mark for EOverflow.
struct TResult {
    bool Overflow = false;
    unsigned char Bits[10] = {};
    bool operator==(const TResult& o) const
    {
        return Overflow == o.Overflow && std::memcmp(Bits, o.Bits, sizeof Bits) == 0;
    }
};

template <class F>
TResult Run(F convert)
{
    TResult out;
    try {
        const long double v = convert();
        std::memcpy(out.Bits, &v, sizeof out.Bits);
    } catch (const EOverflow&) {
        out.Overflow = true;
    }
    return out;
}

struct TDigitsResult {
    bool Overflow = false;
    TFloatDigits Digits;
    bool operator==(const TDigitsResult& o) const
    {
        return Overflow == o.Overflow && Digits.Digits == o.Digits.Digits && Digits.PointPos == o.Digits.PointPos &&
               Digits.Negative == o.Digits.Negative && Digits.Special == o.Digits.Special;
    }
};

TDigitsResult RunDigits(TFloatDigits (*routine)(long double, int), long double v, int decimals)
{
    TDigitsResult out;
    try {
        out.Digits = routine(v, decimals);
    } catch (const EOverflow&) {
        out.Overflow = true;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!(Run([&] { return TextToExtended(text); }) == Run([&] { return TextToExtendedReference(text); })))
        std::abort();

    if (size >= 14) {
        long double v = 0;
        std::memcpy(&v, data, 10);
        std::int32_t raw;
        std::memcpy(&raw, data + 10, 4);
        // Mostly the counts in use, now and then any count at all.
        const int decimals = (raw & 0x80) != 0 ? raw : (raw & 0x7F) % 40 - 4;
        if (!(RunDigits(FloatToDigits, v, decimals) == RunDigits(FloatToDigitsReference, v, decimals)))
            std::abort();
        if (!(Run([&] { return RoundToDecimals(v, decimals); }) ==
              Run([&] { return RoundToDecimalsReference(v, decimals); })))
            std::abort();
    }
    return 0;
}
