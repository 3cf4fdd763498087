// Runs in a program of its own, which counts the heap allocations of the
// whole process: building short texts one after another allocates nothing
// once the parser's and the thread's buffers have grown.
#include "parser/TQParser.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
bool Counting = false;
long Allocations = 0;
} // namespace

void* operator new(std::size_t size)
{
    if (Counting)
        ++Allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(Allocations, NoneInTheSteadyStateOfShortTexts)
{
    SetDecimalSeparator('.');
    TQParser parser(nullptr);
    const char* const texts[] = {"x^2+3*x-5", "sin(x)*2+cos(x)/3", "(123.4+56)*78/4-4^3", "2*(3+4)", "abs(x-3) mod 2"};
    std::string text;
    for (int round = 0; round < 5; ++round) {
        for (const char* t : texts) {
            // The caller's text is made outside the count: moved in from a
            // string the caller keeps using, or made afresh from a literal.
            if (round % 2 == 0) {
                text = t;
                parser.SetExpression(std::move(text));
            } else {
                parser.SetExpression(t);
            }
            Counting = round >= 3;
            EXPECT_TRUE(parser.CreateTree()) << t;
            parser.Evaluate();
            Counting = false;
        }
    }
    EXPECT_EQ(Allocations, 0);
}
