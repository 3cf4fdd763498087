/*
 * Records what a conversion gave as the raw ten bytes of a long double, or that it raised
 * EOverflow, so two runs compare bit for bit. Capture runs a conversion and copies its result's
 * bytes. CaptureDigits does the same for a digits routine. The stream operators print either
 * outcome for failed expectations.
 */
#pragma once

// What a conversion gave, bit for bit, or that it raised EOverflow: shared by
// the fast conversions' differential tests and the conversion fuzz target.

#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ostream>

/// The 80 bits of a value, or EOverflow.
struct TConversionOutcome {
    bool Overflow = false;
    std::uint64_t Significand = 0;
    std::uint16_t SignExponent = 0;
    // The defaulted comparison matches raw fields, so two identical NaN patterns compare equal,
    // unlike long double ==.
    bool operator==(const TConversionOutcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TConversionOutcome& o)
{
    if (o.Overflow)
        return os << "EOverflow";
    long double v;
    // Rebuilds the value from the same split Capture writes: significand in the first eight bytes,
    // sign and exponent in the next two.
    std::memcpy(&v, &o.Significand, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &o.SignExponent, 2);
    return os << std::setprecision(21) << v << " (" << std::hex << o.SignExponent << ":" << o.Significand << std::dec
              << ")";
}

template <class F>
TConversionOutcome Capture(F convert)
{
    TConversionOutcome out;
    try {
        const long double v = convert();
        std::memcpy(&out.Significand, &v, 8);
        std::memcpy(&out.SignExponent, reinterpret_cast<const char*>(&v) + 8, 2);
    } catch (const EOverflow&) {
        out.Overflow = true;
    }
    return out;
}

/// The digits of a value, or EOverflow.
struct TDigitsOutcome {
    bool Overflow = false;
    TFloatDigits Digits;
    bool operator==(const TDigitsOutcome& o) const
    {
        // Two overflow outcomes both keep default Digits, so they compare equal.
        return Overflow == o.Overflow && Digits.Digits == o.Digits.Digits && Digits.PointPos == o.Digits.PointPos &&
               Digits.Negative == o.Digits.Negative && Digits.Special == o.Digits.Special;
    }
};

inline std::ostream& operator<<(std::ostream& os, const TDigitsOutcome& o)
{
    if (o.Overflow)
        return os << "EOverflow";
    return os << '"' << o.Digits.Digits << "\" point " << o.Digits.PointPos << (o.Digits.Negative ? " -" : " +")
              << " special " << static_cast<int>(o.Digits.Special);
}

inline TDigitsOutcome CaptureDigits(TFloatDigits (*routine)(long double, int), long double v, int decimals)
{
    TDigitsOutcome out;
    try {
        // Only EOverflow is caught. Any other exception propagates.
        out.Digits = routine(v, decimals);
    } catch (const EOverflow&) {
        out.Overflow = true;
    }
    return out;
}
