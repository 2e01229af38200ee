// PNG through libpng: read over the pak file functions, written to a plain file.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>

#include "resources/ImageLib.h"
#include "resources/ImageReader.h"

namespace ImageLib {

// png_set_bgr plus a trailing filler leave each pixel's bytes as B, G, R, A. Read as one uint32_t,
// those bytes give 0xAARRGGBB only in little-endian order.
static_assert(std::endian::native == std::endian::little,
              "BGRA bytes are 0xAARRGGBB values only on a little-endian machine");

// libpng's source of bytes. A short read calls png_error, which long-jumps back to the setjmp in
// DecodePng, so a truncated file ends as a failed decode.
void PngReadCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<PakFileHandle*>(png_get_io_ptr(png));
    if (Lumo::PakFRead(data, 1, length, file) != length) png_error(png, "Read Error");
}

namespace {

// Everything between the recovery point and the last row. Only the caller's objects are
// changed after setjmp, so a long jump out of libpng leaves nothing half-built here.
bool DecodePng(png_structp png, png_infop info, Image& image) {
    // Reached a second time when libpng reports an error; the half-filled image is then discarded
    // by ReadPNG.
    if (setjmp(png_jmpbuf(png))) return false;

    // Makes png_read_info fail on a width or height above kMaxImageSide.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    png_uint_32 width, height;
    int bitDepth, colorType, interlace;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr,
                 nullptr);
    // 16-bit channels are refused, since no transform here reduces them to 8 bits.
    if (bitDepth == 16) return false;
    // zlib expands a byte to at most about 1032: rows (with their filter bytes) that the rest
    // of the file could not deliver are refused before their pixels are allocated.
    constexpr long long kMaxInflateRatio = 1032;
    long long remaining = RemainingBytes(static_cast<PakFileHandle*>(png_get_io_ptr(png)));
    // Example: 100 rows of 400 bytes need 40100 inflated bytes, so at least 39 bytes must remain.
    // When RemainingBytes reports -1, the product is always larger and the image is refused.
    if (static_cast<long long>(height) * (static_cast<long long>(png_get_rowbytes(png, info)) + 1) >
        remaining * kMaxInflateRatio)
        return false;

    // Palette and low-depth images become 8-bit channels, a missing alpha is filled with 0xFF
    // after the colour, grey is copied into red, green and blue, and the channel order is swapped
    // to B, G, R.
    png_set_expand(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // An interlaced file needs every row read once per pass, each pass filling the same buffer in
    // place; a plain file has one pass.
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    image.mWidth = static_cast<int>(width);
    image.mHeight = static_cast<int>(height);
    image.mBits.assign(static_cast<size_t>(width) * height, 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(image.mBits.data() + y * width),
                         nullptr);
    }
    // Reads the chunks after the image data; an error there still fails the whole read.
    png_read_end(png, nullptr);
    return true;
}

bool EncodePng(png_structp png, png_infop info, FILE* file, const Image& image) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_init_io(png, file);
    png_color_8 significant = {};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    // The rows lie B, G, R, A in memory, and this makes libpng store them in RGBA order.
    png_set_bgr(png);
    png_set_IHDR(png, info, image.mWidth, image.mHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.mHeight; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(
                               image.mBits.data() + static_cast<size_t>(y) * image.mWidth));
    png_write_end(png, info);
    return true;
}

}  // namespace

std::unique_ptr<Image> ReadPNG(const std::string& path) {
    PakFilePtr file = OpenImageFile(path);
    if (!file) return nullptr;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    // file stays open until ReadPNG returns, after png_destroy_read_struct, so libpng never reads
    // from a closed handle.
    png_set_read_fn(png, file.get(), PngReadCallback);

    auto image = std::make_unique<Image>();
    bool decoded = DecodePng(png, info, *image);
    // Runs on success and failure alike, before the file closes at scope exit.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) return nullptr;
    return image;
}

bool WritePNG(const std::string& path, const Image& image) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // EncodePng runs only when both structures exist; a null png leaves info null as well.
    bool written = info != nullptr && EncodePng(png, info, file, image);
    if (png != nullptr) png_destroy_write_struct(&png, info ? &info : nullptr);
    // A failed encode or a failed close removes the partly written file.
    return CloseWrittenFile(file, path, written);
}

}  // namespace ImageLib
