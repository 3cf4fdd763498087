/*
 * Writes a component to form-resource text and reads such text back into a new component.
 * WriteComponentText emits an object line, one "Name = value" line for each stored, settable
 * property whose value differs from its default, and "end"; ValueText and QuoteFormString form the
 * values. ReadComponentText runs a TFormReader over the same layout. TFormReader is a cursor over
 * the text that counts line breaks. It reads the object line, then property lines matched by name
 * without regard to ASCII case, each value parsed according to its property's type. Every error
 * becomes an EReadError tagged with a line number, and the component under construction is
 * destroyed as the exception unwinds.
 */
#include "platform/FormText.h"

#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/TColor.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string_view>

namespace {

// ASCII only: the C library's classes follow the locale, and a name read in
// one locale must read in every other.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsLetter(c) || IsDigit(c); }

// Shortest text that reads back to the same value; the special values as
// the reader takes them.
std::string FloatText(long double v)
{
    // NaN loses its sign here, and the reader gives a positive quiet NaN for any NAN token.
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v < 0 ? "-INF" : "INF";
    char buffer[64];
    // to_chars with no format gives the shortest text that from_chars reads back to the same long
    // double.
    auto res = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, res.ptr);
}

std::string ValueText(const TPropertyInfo& p, const TPropertyValue& v, const std::string& indent)
{
    switch (p.Type) {
    case TPropertyType::Integer: {
        const std::int64_t n = std::get<std::int64_t>(v);
        // A value equal to one of the property's named values is written as the first such name,
        // which the reader maps back through the same list; any other value is written in decimal.
        for (const auto& [ident, value] : p.Idents)
            if (value == n)
                return ident;
        return std::to_string(n);
    }
    case TPropertyType::Boolean:
        return std::get<bool>(v) ? "True" : "False";
    case TPropertyType::String:
        return QuoteFormString(std::get<std::string>(v));
    case TPropertyType::Float:
        return FloatText(std::get<long double>(v));
    // Each line goes on its own text line, two spaces deeper than the property line; an empty list
    // gives "()".
    case TPropertyType::Strings: {
        std::string out = "(";
        for (const std::string& line : std::get<std::vector<std::string>>(v))
            out += "\n" + indent + "  " + QuoteFormString(line);
        return out + ")";
    }
    }
    return {};
}

// A reader over the text that counts lines for its messages.
class TFormReader {
public:
    // Only a reference to the text is kept, so the text must outlive the reader.
    explicit TFormReader(const std::string& text) : FText(text) {}

    std::unique_ptr<TComponent> ReadObject()
    {
        SkipBlank();
        // Identifier skips spaces but not line breaks, so the keyword is the first word after
        // blank lines; "OBJECT" matches too.
        if (!SameTextAscii(Identifier(), "object"))
            Fail("'object' expected");
        const int objectLine = FLine;
        std::string first = Identifier();
        if (first.empty())
            Fail("Class name expected");
        // With a colon, the first identifier is the name and the second the class: "object P:
        // TQParser" gives name P and class TQParser. Without a colon, the first is the class and
        // the name stays empty.
        std::string name, className = first;
        SkipSpaces();
        if (Peek() == ':') {
            ++FPos;
            name = first;
            className = Identifier();
            if (className.empty())
                Fail("Class name expected");
        }
        const TComponentClass* cls = FindComponentClass(className);
        if (!cls)
            FailAt(objectLine, "Class " + className + " not found");
        std::unique_ptr<TComponent> component = cls->Create();
        component->SetName(name);
        ExpectLineEnd();

        while (true) {
            SkipBlank();
            // Text that stops before the closing end fails, so a truncated resource never yields a
            // half-set component.
            if (AtEnd())
                Fail("'end' expected");
            const int line = FLine;
            std::string ident = Identifier();
            if (ident.empty())
                Fail("Property name expected");
            if (SameTextAscii(ident, "end")) {
                ExpectLineEnd();
                break;
            }
            if (SameTextAscii(ident, "object"))
                Fail("Nested objects are not supported");
            std::string property = ident;
            bool listSuffix = false;
            // The suffix must touch the name. Identifier stops right before the point, so "Lines
            // .Strings" falls through to "'=' expected".
            if (Peek() == '.') {
                ++FPos;
                std::string sub = Identifier();
                if (!SameTextAscii(sub, "Strings"))
                    Fail("Property " + ident + "." + sub + " does not exist");
                listSuffix = true;
            }
            SkipSpaces();
            if (Peek() != '=')
                Fail("'=' expected");
            ++FPos;
            const TPropertyInfo* info = FindProperty(*component, property);
            // A Strings property must carry .Strings and no other property may. A property without
            // a setter counts as absent, which is why the writer leaves such properties out.
            if (!info || !info->Set || (info->Type == TPropertyType::Strings) != listSuffix)
                FailAt(line, "Property " + property + (listSuffix ? ".Strings" : "") + " does not exist");
            TPropertyValue value = ReadValue(*info);
            SkipSpaces();
            // Strings separated by blanks are separate strings, which only a list takes; a second
            // string on a String property's line is reported here instead of as a missing line
            // break.
            if (info->Type == TPropertyType::String && (Peek() == '\'' || Peek() == '#'))
                Fail(property + " takes one string; join its pieces with +");
            // A setter's Exception becomes an EReadError at the property's own line. That line may
            // lie above FLine when the value ran over several lines through "+".
            try {
                info->Set(*component, value);
            } catch (const Exception& e) {
                FailAt(line, "Invalid property value for " + property + ": " + e.Message());
            }
            ExpectLineEnd();
        }
        // Only one object per text: anything but blanks after its end fails.
        SkipBlank();
        if (!AtEnd())
            Fail("End of text expected");
        return component;
    }

private:
    const std::string& FText;
    std::size_t FPos = 0;
    int FLine = 1;

    // Fail reports the current line; FailAt takes a line recorded earlier.
    [[noreturn]] void Fail(const std::string& what) const { FailAt(FLine, what); }
    [[noreturn]] static void FailAt(int line, const std::string& what)
    {
        throw EReadError("Line " + std::to_string(line) + ": " + what);
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

    void SkipSpaces()
    {
        // Carriage returns count as spaces, so CRLF text reads like LF text and lines are counted
        // by '\n' alone.
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r'))
            ++FPos;
    }

    // Spaces and line breaks.
    void SkipBlank()
    {
        while (!AtEnd()) {
            SkipSpaces();
            if (Peek() != '\n')
                return;
            ++FPos;
            ++FLine;
        }
    }

    // Leaves the break for the next SkipBlank to consume and count. The end of the text also ends
    // a line, so the final end needs no trailing break.
    void ExpectLineEnd()
    {
        SkipSpaces();
        if (AtEnd())
            return;
        if (Peek() != '\n')
            Fail("Line break expected");
    }

    // Returns an empty string when no identifier character follows, and callers decide whether
    // that is an error; a run starting with a digit, such as "1st", fails at once.
    std::string Identifier()
    {
        SkipSpaces();
        std::size_t start = FPos;
        while (!AtEnd() && IsIdentChar(Peek()))
            ++FPos;
        if (start < FPos && IsDigit(FText[start]))
            Fail("Identifier expected");
        return FText.substr(start, FPos - start);
    }

    static const TPropertyInfo* FindProperty(const TComponent& c, const std::string& name)
    {
        for (const TPropertyInfo& p : c.Properties())
            if (SameTextAscii(p.Name, name))
                return &p;
        return nullptr;
    }

    // One string: quoted runs and #N codes that touch each other, and such
    // pieces joined by "+", which may end a line. Pieces apart by blanks are
    // separate strings.
    std::string ReadString()
    {
        std::string out;
        while (true) {
            SkipSpaces();
            if (!ReadStringPiece(out))
                Fail("String expected");
            SkipSpaces();
            if (Peek() != '+')
                return out;
            // After '+', SkipBlank lets the next piece start on a later line, so 'ab' + at a line
            // end followed by 'c' reads "abc".
            ++FPos;
            SkipBlank();
        }
    }

    bool ReadStringPiece(std::string& out)
    {
        bool any = false;
        while (true) {
            if (Peek() == '\'') {
                ++FPos;
                while (true) {
                    // A quoted run cannot span lines.
                    if (AtEnd() || Peek() == '\n')
                        Fail("Unterminated string");
                    char c = FText[FPos++];
                    // A quote followed by a second quote is one literal quote; any other quote
                    // closes the run, so 'It''s' reads It's.
                    if (c == '\'') {
                        if (Peek() != '\'')
                            break;
                        ++FPos;
                    }
                    out += c;
                }
            } else if (Peek() == '#') {
                ++FPos;
                int code = 0;
                std::size_t start = FPos;
                // At most four digits are taken, so code stays below 10000: #0065 gives byte 65,
                // #256 fails, and a fifth digit is left in the text.
                while (!AtEnd() && IsDigit(Peek()) && FPos - start < 4)
                    code = code * 10 + (FText[FPos++] - '0');
                if (start == FPos || code > 255)
                    Fail("Invalid character code");
                out += static_cast<char>(code);
            } else {
                // The first character that is neither a quote nor '#' ends the touching run; the
                // result tells whether any piece was read.
                return any;
            }
            any = true;
        }
    }

    // A number as one token: a sign, letters, digits and points, a sign after
    // an exponent's E, or "$" and hexadecimal digits.
    std::string NumberToken()
    {
        SkipSpaces();
        std::size_t start = FPos;
        // The token is taken greedily and checked afterwards, so "1.5x" is one token that fails
        // whole. A sign joins only after e or E: "1E-5" is one token, and "1-5" stops before the
        // '-'.
        if (Peek() == '-' || Peek() == '+' || Peek() == '$')
            ++FPos;
        while (!AtEnd() && (IsIdentChar(Peek()) || Peek() == '.' ||
                            ((Peek() == '-' || Peek() == '+') && (FText[FPos - 1] == 'e' || FText[FPos - 1] == 'E'))))
            ++FPos;
        return FText.substr(start, FPos - start);
    }

    // Finite values in decimal, and the special values as FloatText writes
    // them. from_chars refuses the subnormal range, which strtold in the C
    // locale reads exactly.
    static bool FloatFromToken(const std::string& token, long double& v)
    {
        std::string_view body = token;
        const bool negative = !body.empty() && body[0] == '-';
        // The sign is stripped only to recognise the special words. Afterwards a second sign, or a
        // body that starts with neither a digit nor a point, is refused, which also keeps words
        // such as "infinity" away from from_chars.
        if (!body.empty() && (body[0] == '-' || body[0] == '+'))
            body.remove_prefix(1);
        if (SameTextAscii(body, "INF")) {
            v = negative ? -HUGE_VALL : HUGE_VALL;
            return true;
        }
        if (SameTextAscii(body, "NAN")) {
            v = std::numeric_limits<long double>::quiet_NaN();
            return true;
        }
        if (body.empty() || body[0] == '+' || body[0] == '-' || !(IsDigit(body[0]) || body[0] == '.'))
            return false;
        // from_chars accepts a leading '-' but not '+', so a plus is skipped while a minus stays
        // in the text parsed.
        const char* b = token.data() + (token[0] == '+' ? 1 : 0);
        const char* e = token.data() + token.size();
        auto res = std::from_chars(b, e, v);
        // When the value is out of range but the whole token was consumed, strtold_l in a C locale
        // created once decides. A subnormal such as 1e-4940 is kept, while 1e-5000 (read as 0) and
        // 1e5000 (infinite) are refused.
        if (res.ec == std::errc::result_out_of_range && res.ptr == e) {
            static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
            char* end = nullptr;
            const long double t = strtold_l(b, &end, cLocale);
            if (end != e || t == 0 || !std::isfinite(t))
                return false;
            v = t;
            return true;
        }
        // Otherwise the token must be consumed entirely and be finite: for "1e" from_chars stops
        // early and the token fails.
        return res.ec == std::errc() && res.ptr == e && std::isfinite(v);
    }

    TPropertyValue ReadValue(const TPropertyInfo& p)
    {
        SkipSpaces();
        switch (p.Type) {
        case TPropertyType::String:
            return ReadString();
        case TPropertyType::Boolean: {
            std::string ident = Identifier();
            if (SameTextAscii(ident, "True"))
                return true;
            if (SameTextAscii(ident, "False"))
                return false;
            Fail("Invalid property value for " + p.Name);
        }
        case TPropertyType::Integer: {
            // A leading letter or underscore selects a named value, matched without regard to
            // case; any other token goes to TryIntegerText.
            if (IsLetter(Peek())) {
                std::string ident = Identifier();
                for (const auto& [name, value] : p.Idents)
                    if (SameTextAscii(name, ident))
                        return value;
                Fail("Invalid property value for " + p.Name);
            }
            std::int64_t n = 0;
            if (!TryIntegerText(NumberToken(), n))
                Fail("Invalid property value for " + p.Name);
            return n;
        }
        case TPropertyType::Float: {
            long double v = 0;
            if (!FloatFromToken(NumberToken(), v))
                Fail("Invalid property value for " + p.Name);
            return v;
        }
        case TPropertyType::Strings: {
            // Lines are separated by blanks or line breaks. ')' is tested before the end of the
            // text, so "()" gives no lines and text ending inside the list fails.
            if (Peek() != '(')
                Fail("'(' expected");
            ++FPos;
            std::vector<std::string> lines;
            while (true) {
                SkipBlank();
                if (Peek() == ')') {
                    ++FPos;
                    return lines;
                }
                if (AtEnd())
                    Fail("')' expected");
                lines.push_back(ReadString());
            }
        }
        }
        Fail("Invalid property value");
    }
};

} // namespace

// Control bytes (below 32, and 127) go between quoted runs as #N; every other byte, UTF-8
// included, goes inside quotes with each quote doubled. So a, tab, b gives 'a'#9'b', which the
// reader joins back as touching pieces.
std::string QuoteFormString(const std::string& text)
{
    if (text.empty())
        return "''";
    std::string out;
    bool inQuotes = false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) {
            if (inQuotes) {
                out += '\'';
                inQuotes = false;
            }
            out += '#' + std::to_string(u);
        } else {
            if (!inQuotes) {
                out += '\'';
                inQuotes = true;
            }
            out += c;
            if (c == '\'')
                out += '\'';
        }
    }
    if (inQuotes)
        out += '\'';
    return out;
}

// Defaults are omitted so the text holds only what differs, and the ".Strings" suffix and "name:
// class" form match what ReadObject expects.
std::string WriteComponentText(const TComponent& component)
{
    std::string out = "object ";
    if (!component.Name().empty())
        out += component.Name() + ": ";
    out += component.ClassName();
    out += "\n";
    for (const TPropertyInfo& p : component.Properties()) {
        if (!p.Stored || !p.Set)
            continue;
        TPropertyValue v = p.Get(component);
        if (v == p.Default)
            continue;
        out += "  " + p.Name + (p.Type == TPropertyType::Strings ? ".Strings" : "") + " = " + ValueText(p, v, "  ") + "\n";
    }
    out += "end\n";
    return out;
}

std::unique_ptr<TComponent> ReadComponentText(const std::string& text)
{
    TFormReader reader(text);
    return reader.ReadObject();
}
