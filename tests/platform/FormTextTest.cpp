/*
 * Tests the text form that components are written to and read from. TSample publishes one property
 * of each kind with a default, and WriteComponentText emits an object block that lists only the
 * values differing from those defaults. ReadComponentText parses such a block and builds a new
 * component through the factory that SetUp registers. LiveSamples counts live TSample objects, so
 * the error tests can check that a failed read destroys whatever it had already built. Later tests
 * cover string pieces, lists, float and integer syntax, name rules, colour text and RGB mapping,
 * and ownership.
 */
#include "platform/Component.h"
#include "platform/Exception.h"
#include "platform/FormText.h"
#include "platform/TColor.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Raised by each TSample constructor and lowered by each destructor, so a zero after a failed read
// shows the half-built sample was freed; SetUp does not reset it, so it stays at zero only if
// every earlier test destroyed its samples.
int LiveSamples = 0;

// A component with one property of each kind.
class TSample : public TComponent {
public:
    explicit TSample(TComponent* owner) : TComponent(owner) { ++LiveSamples; }
    ~TSample() override { --LiveSamples; }

    const char* ClassName() const override { return "TSample"; }
    const TPropertyList& Properties() const override
    {
        // Built once on first call: Inherit puts TComponent's properties ahead of this list, which
        // is why Tag is written before Text in the first test's expected output.
        static const TPropertyList properties = Inherit(TComponent::Properties(), [] {
            // The last argument is the default a value must differ from to be written; Text and
            // Lines pass none, and the first test shows their empty values left out.
            TPropertyList own{
                Published("Text", &TSample::Text, &TSample::SetText),
                Published("Count", &TSample::Count, &TSample::SetCount, 8),
                Published("Flag", &TSample::Flag, &TSample::SetFlag, false),
                Published("Scale", &TSample::Scale, &TSample::SetScale, 1.0L),
                Published("Lines", &TSample::Lines, &TSample::SetLines),
                Published("Colour", &TSample::Colour, &TSample::SetColour, 16777215),
            };
            // Attaches identifiers to Colour, the last entry, so 255 writes as clRed and clwhite
            // reads back as 16777215, while a value without a name, such as 12345, stays numeric;
            // back() reaches Colour only while it is the final entry.
            own.back().Idents = {{"clWhite", 16777215}, {"clRed", 255}};
            return own;
        }());
        return properties;
    }

    std::string Text() const { return FText; }
    void SetText(std::string v) { FText = std::move(v); }
    int Count() const { return FCount; }
    void SetCount(int v)
    {
        // The reader appends this message to its own, giving "Invalid property value for Count:
        // Count must not be negative" in the error test.
        if (v < 0)
            throw Exception("Count must not be negative");
        FCount = v;
    }
    bool Flag() const { return FFlag; }
    void SetFlag(bool v) { FFlag = v; }
    long double Scale() const { return FScale; }
    void SetScale(long double v) { FScale = v; }
    std::vector<std::string> Lines() const { return FLines; }
    void SetLines(std::vector<std::string> v) { FLines = std::move(v); }
    int Colour() const { return FColour; }
    void SetColour(int v) { FColour = v; }

private:
    std::string FText;
    // Each initial value matches the default given to Published, so a fresh sample writes only its
    // header and end line.
    int FCount = 8;
    bool FFlag = false;
    long double FScale = 1;
    std::vector<std::string> FLines;
    int FColour = 16777215;
};

class FormTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each fixture test and lets ReadComponentText create a TSample from the class
        // name after the colon, or from a bare name as in "object TSample"; the factory gives no
        // owner.
        RegisterComponents("Tests", {{"TSample", [] { return std::make_unique<TSample>(nullptr); }}});
    }
};

TEST_F(FormTextTest, WritesOnlyValuesThatDifferFromTheDefaults)
{
    TSample s(nullptr);
    s.SetName("Sample1");
    // With every property at its default, only the header and the end line appear.
    EXPECT_EQ(WriteComponentText(s), "object Sample1: TSample\nend\n");
    s.SetTag(3);
    s.SetText("it's\tok");
    s.SetCount(-0 + 2);
    s.SetFlag(true);
    s.SetScale(-2.5L);
    s.SetLines({"sin(x)", "x^2"});
    s.SetColour(255);
    // Apostrophes are doubled and a control character leaves the quotes as #code, so it's<TAB>ok
    // becomes 'it''s'#9'ok'; the list is written as Lines.Strings, one item per line, with the
    // closing parenthesis after the last item.
    EXPECT_EQ(WriteComponentText(s), "object Sample1: TSample\n"
                                     "  Tag = 3\n"
                                     "  Text = 'it''s'#9'ok'\n"
                                     "  Count = 2\n"
                                     "  Flag = True\n"
                                     "  Scale = -2.5\n"
                                     "  Lines.Strings = (\n"
                                     "    'sin(x)'\n"
                                     "    'x^2')\n"
                                     "  Colour = clRed\n"
                                     "end\n");
}

TEST_F(FormTextTest, ReadsWhatItWrites)
{
    TSample s(nullptr);
    s.SetName("S");
    // Six bytes holding an apostrophe, byte 1 and two non-ASCII bytes, all of which the writer
    // must escape or keep unchanged for the comparison below to hold.
    s.SetText(std::string("a'b\x01\xc3\xa4", 6));
    // 0.1 has no exact binary form, so the equality below holds only if the writer emits enough
    // digits.
    s.SetScale(0.1L);
    // An empty item and an item made of two apostrophes, the cases a quoting mistake would merge
    // or drop.
    s.SetLines({"", "''"});
    s.SetColour(12345);
    const std::string text = WriteComponentText(s);
    auto read = ReadComponentText(text);
    auto* r = dynamic_cast<TSample*>(read.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name(), "S");
    EXPECT_EQ(r->Text(), s.Text());
    EXPECT_EQ(r->Scale(), 0.1L);
    EXPECT_EQ(r->Lines(), s.Lines());
    EXPECT_EQ(r->Colour(), 12345);
    // Writing the read copy must reproduce the text exactly, so the format is stable after one
    // round trip.
    EXPECT_EQ(WriteComponentText(*r), text);
}

TEST_F(FormTextTest, ReadsTheHandWrittenForms)
{
    // The reader is lenient: names and identifiers ignore case, the component name may be absent,
    // + joins pieces across a line break, #65 appends A, an integer may carry a leading +, and no
    // newline is needed after end.
    auto read = ReadComponentText("object TSample\n"
                                  "  text = 'ab' +\n"
                                  "    'cd'#65\n"
                                  "  COUNT = +7\n"
                                  "  Scale = 3\n"
                                  "  Colour = clwhite\n"
                                  "end");
    auto* r = dynamic_cast<TSample*>(read.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name(), "");
    EXPECT_EQ(r->Text(), "abcdA");
    EXPECT_EQ(r->Count(), 7);
    EXPECT_EQ(r->Scale(), 3);
    EXPECT_EQ(r->Colour(), 16777215);
}

TEST_F(FormTextTest, ErrorsNameTheLineAndLeaveNothingBehind)
{
    const std::pair<const char*, const char*> cases[] = {
        {"object X: TNothing\nend\n", "Line 1: Class TNothing not found"},
        {"object X: TSample\n  Missing = 1\nend\n", "Line 2: Property Missing does not exist"},
        {"object X: TSample\n  Count = 'a'\nend\n", "Line 2: Invalid property value for Count"},
        {"object X: TSample\n\n  Flag = Maybe\nend\n", "Line 3: Invalid property value for Flag"},
        {"object X: TSample\n  Text = 'open\nend\n", "Line 2: Unterminated string"},
        {"object X: TSample\n  Count = 1\n", "Line 3: 'end' expected"},
        {"object X: TSample\n  Count 1\nend\n", "Line 2: '=' expected"},
        {"object X: TSample\n  Count = -1\nend\n", "Line 2: Invalid property value for Count: Count must not be negative"},
        {"object X: TSample\n  Count = 2147483648\nend\n", "Line 2: Invalid property value for Count: 2147483648 is out of range"},
        {"object X: TSample\n  Lines = ('a')\nend\n", "Line 2: Property Lines does not exist"},
        {"object X: TSample\n  Lines.Strings = ('a'\nend\n", "Line 3: String expected"},
        {"object X: TSample\nend\nobject Y: TSample\nend\n", "Line 3: End of text expected"},
        {"thing X: TSample\nend\n", "Line 1: 'object' expected"},
        {"", "Line 1: 'object' expected"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        try {
            ReadComponentText(text);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        // Checked after every case: a failed read must destroy any TSample it had created.
        EXPECT_EQ(LiveSamples, 0);
    }
}

TEST_F(FormTextTest, BlankSeparatedStringsInAListAreSeparateLines)
{
    const struct {
        const char* list;
        std::vector<std::string> lines;
    } cases[] = {
        {"( 'sin(x)' 'x^2' )", {"sin(x)", "x^2"}},
        {"('a'#13'b' #65 'c')", {"a\rb", "A", "c"}},
        {"('a' + 'b' 'c')", {"ab", "c"}},
        {"('a' +\n    'b'\n    'c')", {"ab", "c"}},
        {"(\n    ''\n    'x')", {"", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        auto read = ReadComponentText(std::string("object TSample\n  Lines.Strings = ") + c.list + "\nend\n");
        const auto* r = dynamic_cast<const TSample*>(read.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Lines(), c.lines);
        // Write, read and write again must match the first write, so every list parsed here also
        // survives a round trip.
        EXPECT_EQ(WriteComponentText(*ReadComponentText(WriteComponentText(*r))), WriteComponentText(*r));
    }
}

TEST_F(FormTextTest, AScalarStringTakesOnePieceOrPiecesJoinedByPlus)
{
    // Outside a list, pieces separated only by blanks are refused rather than turned into lines,
    // including a loose #code and a + join followed by a loose piece.
    for (const char* value : {"'a' 'b'", "'a' #66", "'a' + 'b' 'c'"}) {
        SCOPED_TRACE(value);
        try {
            ReadComponentText(std::string("object X: TSample\n  Text = ") + value + "\nend\n");
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), "Line 2: Text takes one string; join its pieces with +");
        }
        EXPECT_EQ(LiveSamples, 0);
    }
}

TEST_F(FormTextTest, NameMustBeAnIdentifier)
{
    {
        TSample s(nullptr);
        s.SetName("Sample1");
        // A space, a leading digit, punctuation, non-ASCII bytes and a trailing newline are each
        // refused, and a refused name leaves the old one in place.
        for (const char* bad : {"evil name", "1st", "a-b", "a.b", "\xc3\xa4", "x\n"}) {
            SCOPED_TRACE(bad);
            EXPECT_THROW(s.SetName(bad), Exception);
            EXPECT_EQ(s.Name(), "Sample1");
        }
        // A leading underscore and later digits are allowed, and so is the empty string, which
        // clears the name.
        for (const char* good : {"_x1", "QGraphics1", "a", ""}) {
            s.SetName(good);
            EXPECT_EQ(s.Name(), good);
        }
    }

    try {
        // A name read from text goes through the same check, and the setter's message follows the
        // reader's prefix.
        ReadComponentText("object X: TSample\n  Name = 'evil name'\nend\n");
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Line 2: Invalid property value for Name: 'evil name' is not a valid component name");
    }
    EXPECT_EQ(LiveSamples, 0);
}

TEST_F(FormTextTest, EveryFloatValueReadsBack)
{
    // Both infinities, NaN, the smallest subnormals of both signs, the smallest normal value, the
    // two largest magnitudes, an inexact 0.1 and negative zero.
    const long double values[] = {
        std::numeric_limits<long double>::infinity(),  -std::numeric_limits<long double>::infinity(),
        std::numeric_limits<long double>::quiet_NaN(), std::numeric_limits<long double>::denorm_min(),
        -std::numeric_limits<long double>::denorm_min(), std::numeric_limits<long double>::min(),
        std::numeric_limits<long double>::max(),       std::numeric_limits<long double>::lowest(),
        0.1L,                                           -0.0L,
    };
    for (long double v : values) {
        SCOPED_TRACE(static_cast<double>(v));
        TSample s(nullptr);
        s.SetScale(v);
        const std::string text = WriteComponentText(s);
        auto read = ReadComponentText(text);
        const long double back = dynamic_cast<const TSample&>(*read).Scale();
        if (std::isnan(v))
            EXPECT_TRUE(std::isnan(back));
        else
            EXPECT_TRUE(back == v && std::signbit(back) == std::signbit(v)) << text;
        EXPECT_EQ(WriteComponentText(*read), text);
    }

    TSample s(nullptr);
    s.SetScale(-std::numeric_limits<long double>::infinity());
    // Infinities are written as INF with a sign and NaN as NAN, giving the reader exact words to
    // accept.
    EXPECT_EQ(WriteComponentText(s), "object TSample\n  Scale = -INF\nend\n");
    s.SetScale(std::numeric_limits<long double>::quiet_NaN());
    EXPECT_EQ(WriteComponentText(s), "object TSample\n  Scale = NAN\nend\n");
    // These words ignore case and take a leading plus.
    for (const char* word : {"inf", "+Inf", "nan"}) {
        auto read = ReadComponentText(std::string("object TSample\n  Scale = ") + word + "\nend\n");
        EXPECT_FALSE(std::isfinite(dynamic_cast<const TSample&>(*read).Scale())) << word;
    }
    // Refused: the long spelling, a NaN payload, exponents too large and too small for long double
    // to hold, a C hex prefix, a doubled sign and an empty value.
    for (const char* bad : {"infinity", "nan(1)", "1e5000", "1e-5000", "0x10", "--1", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ReadComponentText(std::string("object TSample\n  Scale = ") + bad + "\nend\n"), EReadError);
    }
}

TEST_F(FormTextTest, IntegersAreDecimalOrDollarHex)
{
    const struct {
        const char* text;
        std::int64_t tag;
    } cases[] = {
        {"0255", 255},        {"-7", -7},          {"+7", 7},
        {"$ff", 255},         {"$FFFFFFFF", -1},   {"$8000000F", -2147483633},
        {"$100000000", 4294967296}, {"$7FFFFFFFFFFFFFFF", INT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = ReadComponentText(std::string("object TSample\n  Tag = ") + c.text + "\nend\n");
        EXPECT_EQ(read->Tag(), c.tag);
    }
    // Refused: $ with no digits, a sign or space after $, a C hex prefix, hex above INT64_MAX, a
    // fraction and a doubled sign.
    for (const char* bad : {"$", "$-1", "$+1", "0x10", "$8000000000000000", "1.5", "+-1", "$ 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ReadComponentText(std::string("object TSample\n  Tag = ") + bad + "\nend\n"), EReadError);
    }
}

TEST(ColorText, ReadsNamesDecimalAndHex)
{
    const struct {
        const char* text;
        TColor colour;
    } cases[] = {
        {"clRed", 255},          {"CLBTNFACE", -16777201}, {"clBtnFace", clBtnFace}, {"clInfoBk", -16777192},
        {"0255", 255},           {"-16777201", clBtnFace}, {"$0000FF", 255},         {"$8000000F", -2147483633},
        {"$FFFFFFFF", -1},       {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorFromText(c.text), c.colour);
    }
    // Each message starts with the quoted text and a space and then gives the reason; a leading
    // space is refused, and values outside 32 bits count as out of range rather than wrapping.
    const std::pair<const char*, const char*> errors[] = {
        {"pink", "is not a colour"},        {"", "is not a colour"},           {"0x10", "is not a colour"},
        {"12a", "is not a colour"},         {" 255", "is not a colour"},       {"2147483648", "out of the colour range"},
        {"-2147483649", "out of the colour range"}, {"$100000000", "out of the colour range"},
        {"99999999999999999999", "out of the colour range"},
    };
    for (const auto& [text, what] : errors) {
        SCOPED_TRACE(text);
        try {
            ColorFromText(text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            // rfind with position 0 returns 0 only when the message starts with the quoted text.
            EXPECT_EQ(e.Message().rfind(std::string("'") + text + "' ", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(what), std::string::npos) << e.Message();
        }
    }
    // Every identifier must convert in both directions, which also requires that no two
    // identifiers share a value.
    for (const auto& [name, value] : ColorIdents()) {
        EXPECT_EQ(ColorToText(static_cast<TColor>(value)), name);
        EXPECT_EQ(ColorFromText(name), value);
    }
    // A value with no identifier is written in decimal.
    EXPECT_EQ(ColorToText(12345), "12345");
}

TEST(ColorText, SystemColoursMapToTheClassicScheme)
{
    // System colours map to fixed RGB values, and the older $800000nn form maps the same way;
    // SystemColor(25), SystemColor(200) and -1 give 0, while plain colours pass through unchanged.
    const std::pair<TColor, TColor> cases[] = {
        {clBtnFace, 0xC0C0C0},      {clWindow, 0xFFFFFF},      {clWindowText, 0},
        {clHighlight, 0x800000},    {clBackground, 0x808000},  {clInfoBk, 0xE1FFFF},
        {clGradientActiveCaption, 0xD08410},
        {-2147483633, 0xC0C0C0}, // the older $800000nn form of clBtnFace
        {SystemColor(25), 0},       {SystemColor(200), 0},     {-1, 0},
        {clRed, clRed},             {0x12345678, 0x12345678},
    };
    for (const auto& [colour, rgb] : cases) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(ColorToRGB(colour), rgb);
    }
}

TEST(Component, OwnerDestroysWhatItOwns)
{
    // Counts from zero here, since this test does not use the fixture.
    LiveSamples = 0;
    auto owner = std::make_unique<TSample>(nullptr);
    auto* first = new TSample(owner.get());
    // No pointer is kept, so only the owner's destruction can free this child.
    new TSample(owner.get());
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(first->Owner(), owner.get());
    delete first; // a component destroyed early leaves its owner's list
    EXPECT_EQ(owner->ComponentCount(), 1);
    // Destroying the owner deletes its remaining child; a count of zero shows that all three
    // samples were freed.
    owner.reset();
    EXPECT_EQ(LiveSamples, 0);
}

} // namespace
