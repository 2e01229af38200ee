/*
 * Builds a preview sheet. Add shrinks each image to fit a 128-pixel square by nearest-pixel
 * sampling and stores it, and Compose lays the stored thumbnails out in rows of eight on a dark
 * background with 4-pixel gaps. Each thumbnail is composited over a grey chequer board so its
 * transparency shows.
 */
#include "ContactSheet.h"

#include <algorithm>

namespace contentgen {

namespace {

constexpr int kCell = 128;
constexpr int kGap = 4;
constexpr int kColumns = 8;

// The result is always opaque: alpha 0 leaves the background, and 255 gives the pixel.
uint32_t Over(uint32_t pixel, uint32_t back)
{
    const uint32_t a = pixel >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (pixel >> shift) & 0xFF, b = (back >> shift) & 0xFF;
        out |= ((c * a + b * (255 - a)) / 255) << shift;
    }
    return out;
}

}  // namespace

void ContactSheet::Add(const ImageLib::Image& image)
{
    // Shrunk by nearest pixels, keeping the proportions; never enlarged.
    const int side = std::max(image.mWidth, image.mHeight);
    // The longer side is scaled to 128, so 1280x720 becomes 128x72; max(1, ...) keeps very thin
    // images at least one pixel across.
    const int width = side > kCell ? std::max(1, image.mWidth * kCell / side) : image.mWidth;
    const int height = side > kCell ? std::max(1, image.mHeight * kCell / side) : image.mHeight;
    std::vector<uint32_t> bits(size_t(width) * size_t(height));
    // Each target pixel takes the source pixel at the same proportional position, found by integer
    // division.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[size_t(y) * size_t(width) + size_t(x)] =
                image.mBits[size_t(y * image.mHeight / height) * size_t(image.mWidth) +
                            size_t(x * image.mWidth / width)];
    mCells.emplace_back(width, height, std::move(bits));
}

ImageLib::Image ContactSheet::Compose() const
{
    // An empty sheet still yields one 136x136 slot of background.
    const int count = std::max(1, int(mCells.size()));
    const int columns = std::min(kColumns, count);
    const int rows = (count + kColumns - 1) / kColumns;
    const int width = columns * (kCell + kGap) + kGap;
    const int height = rows * (kCell + kGap) + kGap;
    std::vector<uint32_t> bits(size_t(width) * size_t(height), 0xFF202020u);
    for (size_t i = 0; i < mCells.size(); ++i) {
        const ImageLib::Image& cell = mCells[i];
        // Each thumbnail sits at the top left of its slot, and a smaller one leaves background
        // showing to its right and below.
        const int left = kGap + int(i % kColumns) * (kCell + kGap);
        const int top = kGap + int(i / kColumns) * (kCell + kGap);
        for (int y = 0; y < cell.mHeight; ++y)
            for (int x = 0; x < cell.mWidth; ++x) {
                // The checker squares are 8 pixels and are counted from each cell's own corner.
                const uint32_t check = ((x / 8 + y / 8) & 1) ? 0xFFC0C0C0u : 0xFF808080u;
                bits[size_t(top + y) * size_t(width) + size_t(left + x)] =
                    Over(cell.mBits[size_t(y) * size_t(cell.mWidth) + size_t(x)], check);
            }
    }
    return ImageLib::Image(width, height, std::move(bits));
}

}  // namespace contentgen
