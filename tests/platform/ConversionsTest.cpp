/*
 * Tests of the platform conversions: 15-digit general formatting, whole-text parsing with an
 * explicit separator, reading the longest numeric prefix, fixed-point digit strings, and adding a
 * full stop to messages. `TCommaLocale` switches the C library to a decimal comma for one test, so
 * that any result still right under that locale shows the routines do not go through the C locale.
 */
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>

namespace {

TEST(FloatToStr, GeneralFormatWith15Digits)
{
    // Fixed notation holds from 0.0001 up to 15 integer digits; 1e14 is written out in full while
    // 1e15 becomes "1E15".
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {-0.0, "0"}, {3, "3"}, {-3, "-3"}, {0.5, "0.5"}, {0.0001, "0.0001"},
        {0.00001, "1E-5"},                       // exponent -4: scientific
        {1e15, "1E15"}, {1e14, "100000000000000"}, {123456789012345, "123456789012345"},
        {1234567890123456, "1.23456789012346E15"}, // rounded to 15 digits
        {1e20, "1E20"}, {1.5e-7, "1.5E-7"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"},
        {2.5e300, "2.5E300"}, {-1e-300, "-1E-300"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FloatToStr(value, '.'), text) << text;
    // The separator argument replaces the point in the output.
    EXPECT_EQ(FloatToStr(2.5, ','), "2,5");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN(), '.'), "NAN");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), '.'), "-INF");
}

TEST(TryStrToFloat, AcceptsOnlyANumberInTheWholeText)
{
    long double v = 0;
    // The separator is passed in, so ',' is accepted here; ".5" with '.' shows that no leading
    // digit is needed.
    EXPECT_TRUE(TryStrToFloat("-1,5E3", v, ','));
    EXPECT_EQ(v, -1500);
    EXPECT_TRUE(TryStrToFloat(".5", v, '.'));
    EXPECT_EQ(v, 0.5L);
    // Every text is read with ',', so "1.5" fails; so do blanks at either end, unfinished
    // exponents, INF, and an exponent beyond the range.
    const char* const rejected[] = {"", "-", "1.5", "1e", "1e+", "1x", " 1", "1 ", "INF", "1E5000", "1,5,5"};
    for (const char* text : rejected)
        EXPECT_FALSE(TryStrToFloat(text, v, ',')) << text;
}

TEST(TextToExtended, LongestNumericPrefix)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    // The text, its value, and how many of its bytes the number takes.
    const std::tuple<const char*, long double, std::size_t> cases[] = {
        {"", 0, 0}, {"abc", 0, 0}, {"-", 0, 0}, {".", 0, 0}, {"12abc", 12, 2}, {"  \t7", 7, 4}, {"1.5.5", 1.5L, 3},
        {"-2.5e2x", -250, 6}, {"2e", 2, 1}, {"2e+", 2, 1}, {".5", 0.5L, 2}, {"5.", 5, 2}, {"+INF", inf, 4}, {"-INF", -inf, 4},
        {"INF", 0, 0}, {"-inf", 0, 0}, {"1e5000", LDBL_MAX, 6}, {"-1e5000", -LDBL_MAX, 7}, {"1e-5000", 0, 7},
        {"0e5000", 0, 6}, {"1e4932", 1e4932L, 6}, {"0.000000000000000000000001", 1e-24L, 26}, {"7 ", 7, 1},
        {"12345678901234567890123", 12345678901234567890000.0L, 23}, // digits past the 19th move the point only
        {"1.2345678901234567890123", 1.234567890123456789L, 24},
    };
    // The length counts leading blanks ("  \t7" is 4) but stops before an unfinished exponent
    // ("2e" is 1) and before any trailing blank.
    for (const auto& [text, value, length] : cases) {
        EXPECT_EQ(TextToExtended(text), value) << text;
        EXPECT_EQ(ExtendedNumberLength(text), length) << text;
    }
    // Only the signed spelling is shown being read; "-NANx" takes 4 bytes.
    EXPECT_TRUE(std::isnan(TextToExtended("-NAN")));
    EXPECT_EQ(ExtendedNumberLength("-NANx"), 4u);
    // Unlike "1e5000" in the table, which yields `LDBL_MAX`, these two texts must throw
    // `EOverflow`.
    EXPECT_THROW(TextToExtended("2e4932"), EOverflow);
    EXPECT_THROW(TextToExtended("1" + std::string(5000, '0')), EOverflow);
}

// Switches LC_NUMERIC to a locale whose decimal separator is a comma for one
// scope and restores the previous locale on every path out of it.
class TCommaLocale {
public:
    // Remembers the current `LC_NUMERIC`, then keeps the first listed locale whose decimal point
    // is a comma; if none qualifies, it puts the remembered locale back and stays inactive.
    TCommaLocale()
    {
        // A null name only queries the locale; the returned text is copied because later
        // `setlocale` calls may overwrite it.
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr))
            FPrevious = current;
        // scripts/setup generates de_DE.UTF-8; the others are fallbacks.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            // A locale can be installed without using a comma, so its decimal point is checked
            // too.
            if (std::setlocale(LC_NUMERIC, name) != nullptr && *std::localeconv()->decimal_point == ',') {
                FActive = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, FPrevious.c_str());
    }
    // Copying is deleted so that only one destructor restores the remembered locale.
    TCommaLocale(const TCommaLocale&) = delete;
    TCommaLocale& operator=(const TCommaLocale&) = delete;
    ~TCommaLocale() { std::setlocale(LC_NUMERIC, FPrevious.c_str()); }

    bool Active() const { return FActive; }

private:
    // Kept as "C" when the query returns null.
    std::string FPrevious = "C";
    bool FActive = false;
};

TEST(Conversions, DoNotDependOnTheCLocale)
{
    const TCommaLocale comma;
    // Where the environment sets `CI` a missing locale fails the test; elsewhere the test is
    // skipped.
    if (!comma.Active()) {
        // CI must run this test: there a missing locale is a setup fault.
        if (std::getenv("CI") != nullptr)
            FAIL() << "no locale with a decimal comma is installed (scripts/setup generates de_DE.UTF-8)";
        GTEST_SKIP() << "no locale with a decimal comma is installed; run scripts/setup";
    }
    // The C library itself now reads and writes a comma, so the cases below
    // would fail if the conversions went through it.
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);

    // The prefix reader always takes a point, so "1,5" stops at the comma and gives 1.
    EXPECT_EQ(TextToExtended("1.5"), 1.5L);
    EXPECT_EQ(TextToExtended("1,5"), 1.0L);
    EXPECT_EQ(TextToExtended("-2.5e2x"), -250.0L);
    // `TryStrToFloat` follows its separator argument, not the locale.
    long double v = 0;
    EXPECT_TRUE(TryStrToFloat("2.5", v, '.'));
    EXPECT_EQ(v, 2.5L);
    EXPECT_TRUE(TryStrToFloat("-1,5E3", v, ','));
    EXPECT_EQ(v, -1500);
    EXPECT_FALSE(TryStrToFloat("1,5", v, '.'));
    EXPECT_EQ(FloatToStr(0.25, '.'), "0.25");
    EXPECT_EQ(FloatToStr(1.5e-7, '.'), "1.5E-7");
    EXPECT_EQ(FloatToStr(2.5, ','), "2,5");
    // 0.125 at 2 decimals is 12.5 hundredths, which rounds to the even 12; point position 0 puts
    // the digits straight after the point.
    const TFloatDigits d = FloatToDigits(0.125L, 2);
    EXPECT_EQ(d.Digits, "12");
    EXPECT_EQ(d.PointPos, 0);
}

// The expected digit string is unsigned; `Point` is how many of its digits lie before the decimal
// point.
struct DigitsCase {
    long double Value;
    int Decimals;
    const char* Digits;
    long long Point;
};

TEST(FloatToDigits, FixedPointDigits)
{
    // For example, 0.00001 at 8 decimals gives "1000" at -4, read as 0.0000 followed by 1000;
    // 9.9999 at 2 decimals rounds up to 10.00, which is "1000" at 2.
    const DigitsCase cases[] = {
        {0, 8, "000000000", 1}, {1, 8, "100000000", 1}, {-2.5L, 8, "250000000", 1}, {1.0L / 3, 8, "33333333", 0},
        {0.00001L, 8, "1000", -4}, {0.000000006L, 8, "1", -7}, {-0.000000001L, 8, "000000000", 1},
        {2.5L, 0, "2", 1}, {3.5L, 0, "4", 1}, {0.5L, 0, "0", 1}, {0.125L, 2, "12", 0}, {9.9999L, 2, "1000", 2},
        {0, 100, "0000000000000000000000000000000000000000", 1}, // at most 40 zeros
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Digits);
        const TFloatDigits d = FloatToDigits(c.Value, c.Decimals);
        EXPECT_EQ(d.Digits, c.Digits);
        EXPECT_EQ(d.PointPos, c.Point);
    }
    // A negative zero keeps its sign in `Negative` even though its digits are all zeros.
    EXPECT_TRUE(FloatToDigits(-0.0L, 8).Negative);
    EXPECT_EQ(FloatToDigits(std::numeric_limits<long double>::quiet_NaN(), 8).Special, TFloatSpecial::NaN);
    EXPECT_THROW(FloatToDigits(1e400L, 8), EOverflow);
    // Huge counts of decimals never overflow the position arithmetic.
    const TFloatDigits tiny = FloatToDigits(5e-324L, 2147483647);
    EXPECT_EQ(tiny.Digits.size(), 40u);
    EXPECT_EQ(tiny.PointPos, -323);
}

// '0' and 'f' lie above '.', so a stop is added after them, while ')' (0x29) and '.' itself do
// not; empty text stays empty.
TEST(MessageWithFullStop, AddsAStopAfterCharactersAboveThePoint)
{
    EXPECT_EQ(MessageWithFullStop("Division durch 0"), "Division durch 0.");
    EXPECT_EQ(MessageWithFullStop("(STD)"), "(STD)");
    EXPECT_EQ(MessageWithFullStop("erlaubt."), "erlaubt.");
    EXPECT_EQ(MessageWithFullStop(""), "");
}

} // namespace
