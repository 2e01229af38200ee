// Image files decoded into 32-bit 0xAARRGGBB pixels (top row first), and the PNG and JPEG
// writers. Every reader goes through the pak-aware file functions, so images may come from
// the archive; the writers write plain files.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ImageLib {

class Image {
public:
    Image() = default;
    Image(int width, int height, std::vector<uint32_t> bits)
        : mWidth(width), mHeight(height), mBits(std::move(bits)) {}
    virtual ~Image() = default;

    // The height, or 1024 (after a line in the game log) for a missing image.
    static int GetHeightGuarded(const Image* image);

    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mBits;  // mWidth * mHeight pixels
};

// Larger files are refused, so a corrupt header cannot ask for gigabytes.
constexpr int kMaxImageSide = 16384;

// The colour of an image made from a companion alpha image alone (0x00RRGGBB). Per thread:
// the resource manager sets it around each load, and groups load on more than one thread.
extern thread_local uint32_t gAlphaComposeColor;

// Picks the reader by extension (or tries them all for a name without one) and merges a
// companion "_" alpha image when asked to.
std::unique_ptr<Image> LoadImageFile(const std::string& name, bool lookForAlpha);

std::unique_ptr<Image> ReadTGA(const std::string& path);
std::unique_ptr<Image> ReadGIF(const std::string& path);
std::unique_ptr<Image> ReadPNG(const std::string& path);
std::unique_ptr<Image> ReadJPEG(const std::string& path);
std::unique_ptr<Image> ReadJPEG2000(const std::string& path);

bool WriteJPEG(const std::string& path, const Image& image);  // quality 80
bool WriteJPEGRect(const std::string& path, const Image& image, int x, int y, int width,
                   int height);
bool WritePNG(const std::string& path, const Image& image);  // 8-bit RGBA

// JPEG 2000 decoding is available only between these two calls.
void LoadJ2KLibrary();
void FreeJ2KLibrary();

}  // namespace ImageLib
