#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/// A PNG file read back as RGB rows through libpng's simplified reader, so
/// that tests compare what any viewer would show.
struct TPngImage {
    int Width = 0, Height = 0;
    int ColourType = -1; // from the file's header
    std::vector<unsigned char> Rgb;

    /// The pixel in colour-value order (red in the low byte).
    std::uint32_t Pixel(int x, int y) const
    {
        const unsigned char* p = &Rgb[(static_cast<std::size_t>(y) * Width + x) * 3];
        return p[0] | p[1] << 8 | p[2] << 16;
    }
};

/// The image of a PNG file; Width stays 0 when it cannot be read.
inline TPngImage ReadPng(const std::string& path)
{
    TPngImage result;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > 25)
        result.ColourType = static_cast<unsigned char>(bytes[25]);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return result;
    result.Rgb = std::move(rgb);
    result.Width = static_cast<int>(image.width);
    result.Height = static_cast<int>(image.height);
    return result;
}
