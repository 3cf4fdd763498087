// Reads random form-resource text. Only EReadError may escape the reader, its
// message must begin with the line ("Line N: "), and whatever reads must
// write, read back and write again to the same text.
#include "parser/TQParser.h"
#include "platform/Exception.h"
#include "platform/FormText.h"
#include "plot/TQGraphics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// "Line N: " with N between 1 and the number of lines the text has.
bool StartsWithLine(const std::string& message, const std::string& text)
{
    const std::string prefix = "Line ";
    if (message.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::size_t i = prefix.size();
    long long line = 0;
    while (i < message.size() && message[i] >= '0' && message[i] <= '9' && line < 1000000000)
        line = line * 10 + (message[i++] - '0');
    if (i == prefix.size() || message.compare(i, 2, ": ") != 0)
        return false;
    const long long lines = 1 + std::count(text.begin(), text.end(), '\n');
    return line >= 1 && line <= lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        Qparser::Register();
        Qgraphics::Register();
        return true;
    }();
    (void)registered;

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<TComponent> component;
    try {
        component = ReadComponentText(text);
    } catch (const EReadError& e) {
        if (!StartsWithLine(e.Message(), text))
            __builtin_trap();
        return 0;
    }
    const std::string written = WriteComponentText(*component);
    std::unique_ptr<TComponent> again = ReadComponentText(written); // must not raise
    if (WriteComponentText(*again) != written)
        __builtin_trap();
    return 0;
}
