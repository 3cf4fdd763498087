#include "platform/graphics/TBitmap.h"

#include "platform/Exception.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct TFileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct TPngError {
    char Text[200];
};

[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    // libpng expects no return from its error handler; the message is kept
    // for the caller and control goes back to the setjmp in WritePng.
    auto* error = static_cast<TPngError*>(png_get_error_ptr(png));
    std::snprintf(error->Text, sizeof error->Text, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The 24-bit RGB value a pixel is written with. The canvas holds RGB
// already (every write into it maps system colours through ColorToRGB); bits
// above the blue byte are not part of the colour.
std::uint32_t PixelRgb(TColor pixel) { return static_cast<std::uint32_t>(pixel) & 0xFFFFFFu; }

// The colours of a picture that has at most 256 of them, each with its index
// in order of first appearance, found through a small open-addressing table.
class TPalette {
public:
    static constexpr int MaxSize = 256;

    TPalette() { FKeys.fill(Empty); }

    /// Adds rgb unless it is there already; false when it is new and the
    /// palette is full.
    bool Add(std::uint32_t rgb)
    {
        std::size_t slot = SlotOf(rgb);
        if (FKeys[slot] == rgb)
            return true;
        if (FSize == MaxSize)
            return false;
        FKeys[slot] = rgb;
        FIndices[slot] = static_cast<png_byte>(FSize);
        FEntries[FSize] = {static_cast<png_byte>(rgb & 0xFF), static_cast<png_byte>((rgb >> 8) & 0xFF),
                           static_cast<png_byte>((rgb >> 16) & 0xFF)};
        ++FSize;
        return true;
    }

    /// The index of rgb, which must have been added.
    png_byte IndexOf(std::uint32_t rgb) const { return FIndices[SlotOf(rgb)]; }

    int Size() const { return FSize; }
    const png_color* Entries() const { return FEntries.data(); }

private:
    // Four times as many slots as colours keep the probe chains short.
    static constexpr std::size_t Slots = 4 * MaxSize;
    static constexpr std::uint32_t Empty = 0xFFFFFFFFu; // no 24-bit colour

    // The slot that holds rgb, or the empty slot where it belongs.
    std::size_t SlotOf(std::uint32_t rgb) const
    {
        std::size_t slot = (rgb * 2654435761u) >> 22; // Fibonacci hashing into 1024 slots
        while (FKeys[slot] != rgb && FKeys[slot] != Empty)
            slot = (slot + 1) % Slots;
        return slot;
    }

    std::array<std::uint32_t, Slots> FKeys;
    std::array<png_byte, Slots> FIndices{};
    std::array<png_color, MaxSize> FEntries{};
    int FSize = 0;
};

// Collects the colours of the canvas into palette; false as soon as there
// are more than it can hold.
bool CollectPalette(const TCanvas& canvas, TPalette& palette)
{
    for (int y = 0; y < canvas.Height(); ++y) {
        const TColor* pixels = canvas.ScanLine(y);
        TColor last = pixels[0];
        if (!palette.Add(PixelRgb(last)))
            return false;
        for (int x = 1; x < canvas.Width(); ++x) {
            // A plot is mostly long runs of one colour.
            if (pixels[x] == last)
                continue;
            last = pixels[x];
            if (!palette.Add(PixelRgb(last)))
                return false;
        }
    }
    return true;
}

// One row as palette indices.
void IndexedRow(const TColor* pixels, int width, const TPalette& palette, png_bytep out)
{
    TColor last = pixels[0];
    png_byte index = palette.IndexOf(PixelRgb(last));
    for (int x = 0; x < width; ++x) {
        if (pixels[x] != last) {
            last = pixels[x];
            index = palette.IndexOf(PixelRgb(last));
        }
        out[x] = index;
    }
}

// One row as RGB byte triples.
void RgbRow(const TColor* pixels, int width, png_bytep out)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t rgb = PixelRgb(pixels[x]);
        out[3 * x] = static_cast<png_byte>(rgb & 0xFF);
        out[3 * x + 1] = static_cast<png_byte>((rgb >> 8) & 0xFF);
        out[3 * x + 2] = static_cast<png_byte>((rgb >> 16) & 0xFF);
    }
}

// What the PNG header says; a palette of size 0 means RGB.
struct TPngLayout {
    png_uint_32 Width;
    png_uint_32 Height;
    const png_color* Palette;
    int PaletteSize;
};

// The libpng calls, apart from every C++ object with a destructor, so that
// its longjmp skips none. fillRow(y, row) puts row y into the buffer row,
// which is written before the next row is made.
template <class FillRow>
bool WritePng(std::FILE* file, const TPngLayout& layout, png_bytep row, FillRow fillRow, TPngError* error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    const bool indexed = layout.PaletteSize > 0;
    png_set_IHDR(png, info, layout.Width, layout.Height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed)
        png_set_PLTE(png, info, layout.Palette, layout.PaletteSize);
    // Plots are flat areas and thin lines. One fixed filter spares libpng
    // from trying all five on every row; "up" turns a row like the one above
    // into zeros, so that run-length deflate of the indices is both the
    // fastest and the smallest. Many colours get the fastest general level.
    png_set_compression_level(png, Z_BEST_SPEED);
    if (indexed)
        png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < layout.Height; ++y) {
        fillRow(static_cast<int>(y), row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void TBitmap::SaveToPng(const std::string& path) const
{
    if (Width() < 1 || Height() < 1)
        throw Exception("Cannot write an empty bitmap to " + path);
    std::unique_ptr<std::FILE, TFileClose> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw Exception("Cannot write " + path + ": " + std::strerror(errno));

    const int width = Width();
    auto palette = std::make_unique<TPalette>();
    const bool indexed = CollectPalette(FCanvas, *palette);
    const TPngLayout layout{static_cast<png_uint_32>(width), static_cast<png_uint_32>(Height()), palette->Entries(),
                            indexed ? palette->Size() : 0};
    // One row buffer: the picture is never copied as a whole.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * (indexed ? 1 : 3));
    const TCanvas& canvas = FCanvas;
    const TPalette& colours = *palette;
    auto fillRow = [&canvas, &colours, indexed, width](int y, png_bytep out) {
        if (indexed)
            IndexedRow(canvas.ScanLine(y), width, colours, out);
        else
            RgbRow(canvas.ScanLine(y), width, out);
    };

    TPngError error{"out of memory"};
    if (!WritePng(file.get(), layout, row.data(), fillRow, &error))
        throw Exception("Cannot write " + path + ": " + error.Text);
    // A full disk shows only when the buffered data is written out.
    if (std::fclose(file.release()) != 0)
        throw Exception("Cannot write " + path + ": " + std::strerror(errno));
}
