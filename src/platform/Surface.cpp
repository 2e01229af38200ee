/*
 * Keeps 16- or 32-bit pixels in a zeroed memory buffer with 16-byte-aligned rows. Lock hands that
 * buffer out, and while it is locked Fill and Blt refuse to run. A surface tied to a render target
 * first copies the device's pixels into memory on each Lock. Blt copies between surfaces of
 * identical format with nearest-sample scaling and an optional source colour key, and Fill writes
 * one pixel value across a rectangle.
 */
#include "platform/Surface.h"

#include "platform/Device3D.h"

#include <cstring>

namespace plat {

namespace {

// Rows start on 16-byte boundaries, as video drivers tend to lay them out; callers must
// therefore honour the pitch rather than assume width x bytes per pixel.
int32_t PitchFor(int width, uint32_t bytesPerPixel)
{
    // Width 10 at 2 bytes gives 20, rounded up to 32. Width 3 at 4 bytes gives 12, rounded up to
    // 16.
    return int32_t((size_t(width) * bytesPerPixel + 15) & ~size_t(15));
}

// The value is cut to T's width. The rectangle has already been checked by ResolveRect.
template <typename T>
void FillRows(uint8_t* base, int32_t pitch, const SurfaceRect& r, uint32_t value)
{
    for (int y = r.top; y < r.bottom; ++y) {
        T* p = reinterpret_cast<T*>(base + size_t(y) * size_t(pitch)) + r.left;
        for (int x = 0; x < r.Width(); ++x) p[x] = T(value);
    }
}

// Nearest sample: source column = left + (u >> 16), u stepping by (source width << 16) /
// destination width, truncated; rows likewise.
template <typename T>
void CopyRows(uint8_t* dst, int32_t dstPitch, const SurfaceRect& d, const uint8_t* src,
              int32_t srcPitch, const SurfaceRect& s, bool keyed, uint32_t key, uint32_t keyMask)
{
    // Same size and no key allows whole-row copies. A key forces the per-pixel path even at equal
    // size.
    if (!keyed && s.Width() == d.Width() && s.Height() == d.Height()) {
        // Unscaled: whole rows.
        for (int y = 0; y < d.Height(); ++y)
            std::memcpy(dst + size_t(d.top + y) * size_t(dstPitch) + size_t(d.left) * sizeof(T),
                        src + size_t(s.top + y) * size_t(srcPitch) + size_t(s.left) * sizeof(T), size_t(d.Width()) * sizeof(T));
        return;
    }
    // 16.16 fixed point. With a source width of 3 and a destination width of 6, stepU is (3<<16)/6
    // = 32768, so the columns read are 0,0,1,1,2,2. Truncation keeps u>>16 below the source width.
    // ResolveRect guarantees the divisors are not zero.
    const uint32_t stepU = uint32_t((uint64_t(uint32_t(s.Width())) << 16) / uint32_t(d.Width()));
    const uint32_t stepV = uint32_t((uint64_t(uint32_t(s.Height())) << 16) / uint32_t(d.Height()));
    uint32_t v = 0;
    for (int y = d.top; y < d.bottom; ++y, v += stepV) {
        const T* srow = reinterpret_cast<const T*>(src + size_t(s.top + int(v >> 16)) * size_t(srcPitch)) + s.left;
        T* drow = reinterpret_cast<T*>(dst + size_t(y) * size_t(dstPitch)) + d.left;
        uint32_t u = 0;
        for (int x = 0; x < d.Width(); ++x, u += stepU) {
            const T p = srow[u >> 16];
            // Only the colour bits of the source pixel are compared with the key; matching pixels
            // leave the destination as it was.
            if (keyed && (uint32_t(p) & keyMask) == key) continue;
            drow[x] = p;
        }
    }
}

}  // namespace

// An invalid format clears bitCount and allocates nothing. A non-positive size keeps the format
// but leaves the size at zero with no buffer.
Surface::Surface(int width, int height, PixelFormat format) : mFormat(format)
{
    if (!Valid()) {
        mFormat.bitCount = 0;
        return;
    }
    if (width <= 0 || height <= 0) return;
    mWidth = width;
    mHeight = height;
    mPitch = PitchFor(width, format.BytesPerPixel());
    mBits.assign(size_t(mPitch) * size_t(height), 0);
}

HResult Surface::Lock(LockedPixels& out)
{
    if (!Valid()) return DDERR_INVALIDPIXELFORMAT;
    if (mLocked) return DDERR_SURFACEBUSY;
    // A failed read from the device fails the Lock and leaves the surface unlocked.
    if (mRenderTarget) {
        const HResult hr = mRenderTarget->ReadTarget(nullptr, mFormat, mBits.data(), mPitch);
        if (hr != DD_OK) return hr;
    }
    mLocked = true;
    out.bits = mBits.data();
    out.pitch = mPitch;
    out.width = mWidth;
    out.height = mHeight;
    out.format = mFormat;
    return DD_OK;
}

// Only clears the flag; edits made while locked stay in memory and are not sent to a render target
// here.
HResult Surface::Unlock()
{
    if (!mLocked) return DDERR_NOTLOCKED;
    mLocked = false;
    return DD_OK;
}

bool Surface::ResolveRect(const SurfaceRect* rect, SurfaceRect& out) const
{
    // A null rectangle means the whole surface. Right and bottom are exclusive. An empty
    // rectangle, or one reaching outside the surface, is refused, so a zero-sized surface refuses
    // every rectangle.
    out = rect ? *rect : SurfaceRect{0, 0, mWidth, mHeight};
    return out.left >= 0 && out.top >= 0 && out.right <= mWidth && out.bottom <= mHeight &&
           out.left < out.right && out.top < out.bottom;
}

HResult Surface::Fill(const SurfaceRect* rect, uint32_t value)
{
    if (!Valid()) return DDERR_INVALIDPIXELFORMAT;
    if (mLocked) return DDERR_SURFACEBUSY;
    SurfaceRect r;
    if (!ResolveRect(rect, r)) return DDERR_INVALIDRECT;
    // Any bitCount other than 16 takes the 32-bit path.
    if (mFormat.bitCount == 16)
        FillRows<uint16_t>(mBits.data(), mPitch, r, value);
    else
        FillRows<uint32_t>(mBits.data(), mPitch, r, value);
    return DD_OK;
}

HResult Surface::Blt(const SurfaceRect* destRect, const Surface& source, const SurfaceRect* sourceRect,
                     bool keySrc)
{
    // No format conversion is done, so the formats must match exactly.
    if (!Valid() || !source.Valid() || !(source.mFormat == mFormat)) return DDERR_INVALIDPIXELFORMAT;
    if (mLocked || source.mLocked) return DDERR_SURFACEBUSY;
    SurfaceRect d, s;
    if (!ResolveRect(destRect, d) || !source.ResolveRect(sourceRect, s)) return DDERR_INVALIDRECT;

    // keySrc has no effect when the source has no colour key.
    const bool keyed = keySrc && source.mColorKey.has_value();
    const uint32_t key = keyed ? *source.mColorKey : 0;
    // A copy within one surface reads from a snapshot, so overlapping rectangles do not
    // smear.
    std::vector<uint8_t> snapshot;
    const uint8_t* src = source.mBits.data();
    if (&source == this) {
        snapshot = mBits;
        src = snapshot.data();
    }
    if (mFormat.bitCount == 16)
        CopyRows<uint16_t>(mBits.data(), mPitch, d, src, source.mPitch, s, keyed, key, mFormat.ColorMask());
    else
        CopyRows<uint32_t>(mBits.data(), mPitch, d, src, source.mPitch, s, keyed, key, mFormat.ColorMask());
    return DD_OK;
}

// Coordinates are not checked and must lie inside the surface. memcpy keeps the read independent
// of pointer alignment.
uint32_t Surface::PixelAt(int x, int y) const
{
    const uint8_t* p = Row(y) + size_t(x) * mFormat.BytesPerPixel();
    if (mFormat.bitCount == 16) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Surface::SetPixelAt(int x, int y, uint32_t value)
{
    uint8_t* p = mBits.data() + size_t(y) * size_t(mPitch) + size_t(x) * mFormat.BytesPerPixel();
    if (mFormat.bitCount == 16) {
        // In 16-bit formats the upper bits of the value are dropped.
        const uint16_t v = uint16_t(value);
        std::memcpy(p, &v, 2);
    } else {
        std::memcpy(p, &value, 4);
    }
}

}  // namespace plat
