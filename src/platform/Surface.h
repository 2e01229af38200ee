// Memory surfaces standing in for DirectDraw's: pixels in a 16- or 32-bit format with
// channel masks and a row pitch, locked for direct access, filled, copied, stretched and
// copied through a source colour key. Results are DirectDraw result codes, so callers can
// name failures the way the rest of the framework does.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

class Device3D;
using HResult = int32_t;

constexpr HResult DD_OK = 0;
constexpr HResult DDERR_INVALIDPIXELFORMAT = int32_t(0x88760091u);
constexpr HResult DDERR_INVALIDRECT = int32_t(0x88760096u);
constexpr HResult DDERR_SURFACEBUSY = int32_t(0x887601AEu);
constexpr HResult DDERR_NOTLOCKED = int32_t(0x88760248u);
constexpr HResult DDERR_NODIRECTDRAWHW = int32_t(0x88760233u);
constexpr HResult DDERR_UNSUPPORTEDMODE = int32_t(0x8876024Eu);

struct PixelFormat {
    uint32_t bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;

    uint32_t BytesPerPixel() const { return bitCount / 8; }
    uint32_t ColorMask() const { return redMask | greenMask | blueMask; }
    bool operator==(const PixelFormat&) const = default;
};

constexpr PixelFormat kFormat565{16, 0xF800, 0x07E0, 0x001F};
constexpr PixelFormat kFormat555{16, 0x7C00, 0x03E0, 0x001F};
constexpr PixelFormat kFormatRgb32{32, 0x00FF0000, 0x0000FF00, 0x000000FF};
constexpr PixelFormat kFormatBgr32{32, 0x000000FF, 0x0000FF00, 0x00FF0000};

// Left, top inclusive; right, bottom exclusive.
struct SurfaceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const SurfaceRect&) const = default;
};

// What a lock hands out: the first pixel of the first row, the distance between rows in
// bytes, and the format.
struct LockedPixels {
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    int width = 0;
    int height = 0;
    PixelFormat format;
};

class Surface {
public:
    // Only 16- and 32-bit formats exist; any other bit count makes an empty surface whose
    // operations all fail with DDERR_INVALIDPIXELFORMAT.
    Surface(int width, int height, PixelFormat format);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const PixelFormat& Format() const { return mFormat; }
    int32_t Pitch() const { return mPitch; }
    bool IsLocked() const { return mLocked; }

    // One lock at a time; a second lock fails with DDERR_SURFACEBUSY. A surface that is a
    // device's render target reads the target's pixels back first.
    HResult Lock(LockedPixels& out);
    // Makes the surface stand for the device's render target (null: a plain surface again).
    void AttachRenderTarget(Device3D* device) { mRenderTarget = device; }
    bool IsRenderTarget() const { return mRenderTarget != nullptr; }
    HResult Unlock();

    // Source colour key: a source pixel p is transparent when (p & colour mask) == key.
    void SetColorKey(uint32_t key) { mColorKey = key; }
    void ClearColorKey() { mColorKey.reset(); }
    std::optional<uint32_t> ColorKey() const { return mColorKey; }

    // Fills the rectangle (null: the whole surface) with a pixel value in this format.
    HResult Fill(const SurfaceRect* rect, uint32_t value);
    // Copies the source rectangle onto the destination rectangle (null: whole surface).
    // Different sizes stretch by nearest sample with 16.16 steps that truncate. With
    // keySrc the source's colour key leaves destination pixels alone. Both surfaces must
    // be unlocked and of the same format; rectangles must lie inside their surfaces.
    HResult Blt(const SurfaceRect* destRect, const Surface& source, const SurfaceRect* sourceRect,
                bool keySrc);

    // Unlocked read and write of one pixel, for presentation code and tests.
    uint32_t PixelAt(int x, int y) const;
    void SetPixelAt(int x, int y, uint32_t value);
    const uint8_t* Row(int y) const { return mBits.data() + size_t(y) * size_t(mPitch); }

private:
    bool Valid() const { return mFormat.bitCount == 16 || mFormat.bitCount == 32; }
    bool ResolveRect(const SurfaceRect* rect, SurfaceRect& out) const;

    int mWidth = 0;
    int mHeight = 0;
    PixelFormat mFormat;
    int32_t mPitch = 0;
    std::vector<uint8_t> mBits;
    bool mLocked = false;
    std::optional<uint32_t> mColorKey;
    Device3D* mRenderTarget = nullptr;
};

}  // namespace plat
