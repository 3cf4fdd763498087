#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

/// Text made piece by piece. Without a handler the sink keeps the whole
/// text; with one it hands the text on in pieces of about PieceSize bytes
/// as it is made, so that a long text need never be held whole.
class TTextSink {
public:
    static constexpr std::size_t PieceSize = 64u * 1024u;
    using THandler = std::function<void(std::string_view piece)>;

    TTextSink() = default;
    explicit TTextSink(THandler handler) : FHandler(std::move(handler)) { FText.reserve(PieceSize + 64); }

    TTextSink& operator+=(char c)
    {
        FText += c;
        Written();
        return *this;
    }
    TTextSink& operator+=(std::string_view text)
    {
        FText += text;
        Written();
        return *this;
    }
    void Append(std::size_t count, char c)
    {
        FText.append(count, c);
        Written();
    }

    /// True before anything was written.
    bool Empty() const { return !FAnything; }

    /// Hands on what is left (with a handler) or returns the whole text
    /// (without one).
    std::string Finish();

private:
    void Written()
    {
        FAnything = true;
        if (FHandler && FText.size() >= PieceSize) {
            FHandler(FText);
            FText.clear();
        }
    }

    THandler FHandler;
    std::string FText;
    bool FAnything = false;
};
