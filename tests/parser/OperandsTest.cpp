#include "ParserFixture.h"

#include "parser/Operands.h"

#include <random>
#include <string>

namespace {

using Qparser::Internal::IsCanonicalNumber;
using Qparser::Internal::IsCanonicalNumberReference;

TEST(NumberTest, DecidedFromTheDigitsAsByTheRoundTrip)
{
    // Integers and decimals are decided from their digits; the round trip
    // through the conversions is the oracle. The texts crowd the edges: 15
    // and 16 significant digits, three and four zeros after the separator,
    // leading and trailing zeros, signs, the other separator, exponents.
    std::mt19937 random(23);
    const char alphabet[] = "0123456789000999.,-E";
    int decided = 0;
    for (int i = 0; i < 1000000; ++i) {
        const char separator = i % 5 == 0 ? ',' : '.';
        SetDecimalSeparator(separator);
        std::string text;
        if (i % 2 == 0) {
            text.assign(1 + random() % 20, ' ');
            for (char& c : text)
                c = alphabet[random() % (sizeof alphabet - 1)];
        } else {
            if (random() % 4 == 0)
                text += '-';
            const int whole = static_cast<int>(random() % 17);
            text += whole == 0 ? "0" : std::to_string(1 + random() % 9);
            for (int k = 1; k < whole; ++k)
                text += static_cast<char>('0' + random() % 10);
            if (random() % 3 != 0) {
                text += separator;
                const int zeros = static_cast<int>(random() % 6);
                text.append(static_cast<std::size_t>(zeros), '0');
                const int digits = static_cast<int>(random() % 18);
                for (int k = 0; k < digits; ++k)
                    text += static_cast<char>('0' + random() % 10);
            }
        }
        const bool expected = IsCanonicalNumberReference(text);
        decided += expected;
        if (IsCanonicalNumber(text) != expected)
            FAIL() << "'" << text << "' with separator '" << separator << "': the round trip says " << expected;
    }
    SetDecimalSeparator('.');
    EXPECT_GT(decided, 100000); // the canonical texts are tested as well
}

} // namespace
