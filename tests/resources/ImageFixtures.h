// Small image files written by the tests themselves, through the libraries' own writers or
// byte by byte, so every reader is checked against data made independently of it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ImageFixtures {

// An empty folder of the test's own under the scratch folder.
std::filesystem::path FreshDir(const std::string& name);

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

struct PngSpec {
    PngSpec(int width, int height, int colorType, std::vector<uint8_t> rows, int bitDepth = 8)
        : width(width), height(height), bitDepth(bitDepth), colorType(colorType),
          rows(std::move(rows)) {}
    PngSpec Interlaced() const { PngSpec s = *this; s.interlaced = true; return s; }
    PngSpec WithPalette(std::vector<uint8_t> rgb, std::vector<uint8_t> alphas = {}) const {
        PngSpec s = *this;
        s.palette = std::move(rgb);
        s.transparency = std::move(alphas);
        return s;
    }
    PngSpec WithTransparentGrey(int grey) const {
        PngSpec s = *this;
        s.transparentGrey = grey;
        return s;
    }

    int width;
    int height;
    int bitDepth;
    int colorType;  // PNG_COLOR_TYPE_*
    std::vector<uint8_t> rows;  // packed rows as the format stores them
    bool interlaced = false;
    std::vector<uint8_t> palette;  // RGB triples for paletted images
    std::vector<uint8_t> transparency;  // tRNS: alphas of palette entries
    int transparentGrey = -1;  // tRNS for a grey image
};
void WritePngFile(const std::filesystem::path& path, const PngSpec& spec);

// RGB (3 components), grey (1) or Adobe-style inverted CMYK (4) samples.
void WriteJpegFile(const std::filesystem::path& path, int width, int height, int components,
                   const std::vector<uint8_t>& samples, int quality = 95);

// A 32-bit TGA; pixels are 0xAARRGGBB values, stored as B, G, R, A.
std::vector<uint8_t> TgaBytes(int width, int height, uint8_t descriptor,
                              const std::vector<uint32_t>& pixels, const std::string& id = "");

// A GIF image block's LZW data (the minimum code size byte, sub-blocks and the terminator),
// encoded with a clear code first and the code width growing as the table fills.
std::vector<uint8_t> GifLzwData(const std::vector<uint8_t>& indices, int minCodeSize);

struct GifSpec {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> globalTable;  // RGB triples; a power of two from 2 to 256 entries
    std::vector<uint8_t> localTable;
    int transparent = -1;  // graphic control extension when >= 0
    bool interlaced = false;
    int minCodeSize = 2;
    std::vector<uint8_t> indices;  // in file order (interlace passes when interlaced)
    std::vector<uint8_t> lzwData;  // when not empty: the image data as it stands, not encoded
};

// LZW data of the given codes, all of one width, after the minimum code size byte.
std::vector<uint8_t> GifRawCodes(int minCodeSize, int width, const std::vector<int>& codes);
std::vector<uint8_t> GifBytes(const GifSpec& spec);

// Lossless JPEG 2000 (raw code stream or JP2) of 1 or 3 components, 8 bits each.
void WriteJpeg2000File(const std::filesystem::path& path, bool jp2, int width, int height,
                       int components, const std::vector<uint8_t>& samples);

}  // namespace ImageFixtures
