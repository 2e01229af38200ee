/*
 * Implements the in-memory texel store behind Texture3D and the conversion of its texels to ARGB.
 * A write lock hands out mBits, and the matching unlock calls Upload. Once FreeTexels has dropped
 * the buffer, a read lock fails with DDERR_SURFACELOST and a write lock reallocates the buffer
 * cleared.
 */
#include "platform/Device3D.h"

namespace plat {

namespace {

int MaskShift(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int MaskBits(uint32_t mask)
{
    mask >>= MaskShift(mask);
    int bits = 0;
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// A channel of `bits` bits widened to 8 by repeating its top bits (full stays full).
uint32_t Widen(uint32_t value, int bits)
{
    if (bits <= 0) return 0;
    if (bits >= 8) return value >> (bits - 8);
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | value;
    // Repeats the channel until it fills 8 bits, then drops the excess low bits. For example,
    // 5-bit 0b11111 repeated twice makes 10 bits, and a shift right by 2 gives 255. 4-bit 0xA
    // gives 0xAA with no shift.
    return (out >> ((8 + bits - 1) / bits * bits - 8)) & 255;
}

uint32_t Channel(uint32_t texel, uint32_t mask)
{
    return Widen((texel & mask) >> MaskShift(mask), MaskBits(mask));
}

}  // namespace

Texture3D::Texture3D(int width, int height, const TexelFormat& format)
    : mWidth(width), mHeight(height), mFormat(format)
{
    // Rows are padded to a multiple of 4 bytes. For example, 3 texels of 16 bits take 6 bytes,
    // which round up to a pitch of 8.
    mPitch = int32_t((size_t(width) * (format.bitCount / 8) + 3) & ~size_t(3));
    mBits.assign(size_t(mPitch) * size_t(height), 0);
}

HResult Texture3D::Lock(LockedPixels& out, bool readOnly)
{
    if (mLocked) return DDERR_SURFACEBUSY;
    if (mTexelsFreed) {
        if (readOnly) return DDERR_SURFACELOST;
        mBits.assign(size_t(mPitch) * size_t(mHeight), 0);
        mTexelsFreed = false;
    }
    mLocked = true;
    mReadOnly = readOnly;
    out.bits = mBits.data();
    out.pitch = mPitch;
    out.width = mWidth;
    out.height = mHeight;
    out.format = PixelFormat{mFormat.bitCount, mFormat.redMask, mFormat.greenMask, mFormat.blueMask};
    return DD_OK;
}

HResult Texture3D::Unlock()
{
    if (!mLocked) return DDERR_NOTLOCKED;
    mLocked = false;
    if (!mReadOnly) {
        mWritten = true;
        Upload();
    }
    return DD_OK;
}

void Texture3D::SetPalette(std::shared_ptr<Palette3D> palette)
{
    mPalette = std::move(palette);
    // A new palette is uploaded at once only when texels were written and are still held; after
    // they are freed, it waits for the next write.
    if (mWritten && HoldsTexels()) Upload();
}

bool Texture3D::FreeTexels()
{
    if (mLocked || !mWritten) return false;
    std::vector<uint8_t>().swap(mBits);
    mTexelsFreed = true;
    return true;
}

uint32_t Texture3D::ArgbAt(int x, int y) const
{
    if (!HoldsTexels()) return 0;
    const uint8_t* row = Row(y);
    if (mFormat.flags & DDPF_PALETTEINDEXED8) return mPalette ? mPalette->entries[row[x]] : 0;
    const uint32_t t = mFormat.bitCount == 32 ? reinterpret_cast<const uint32_t*>(row)[x]
                                              : reinterpret_cast<const uint16_t*>(row)[x];
    // Formats without the alpha flag read as fully opaque.
    const uint32_t a = (mFormat.flags & DDPF_ALPHAPIXELS) ? Channel(t, mFormat.alphaMask) : 255;
    return a << 24 | Channel(t, mFormat.redMask) << 16 | Channel(t, mFormat.greenMask) << 8 |
           Channel(t, mFormat.blueMask);
}

}  // namespace plat
