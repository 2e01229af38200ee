/*
 * Keeps an image's picture in MemoryImage buffers and in an optional display surface of the
 * display's 16- or 32-bit format. Most drawing calls pick one of three routes. On the 3-D draw
 * surface they forward to the D3D interface. Where SurfaceTest passes and a surface can be had,
 * they draw with a SurfaceKernels routine on the locked surface and drop the software buffers,
 * leaving the surface as the only current copy. Otherwise they fall back to MemoryImage.
 * GenerateSurface builds the surface lazily from the 32-bit pixels and GetPixels reads it back,
 * while nested locks share one mLockDesc counted by mLockCount.
 */
#include "graphics/DDImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/Color.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDInterface.h"
#include "graphics/DisplayHost.h"

namespace Lumo {

namespace {

// Channels widened to 32 bits, the form the kernels take.
SurfaceKernels::Rgba ToRgba(const Color& c)
{
    return {uint32_t(c.mRed), uint32_t(c.mGreen), uint32_t(c.mBlue), uint32_t(c.mAlpha)};
}

// An ARGB pixel in the display's format, each channel cut to its bits.
uint32_t ToDisplay(uint32_t c, const NativeDisplay& d, const plat::PixelFormat& f)
{
    // Each channel is shifted so its top bits sit at its place; the mask drops the bits of higher
    // channels and alpha that come along. Example for 5-6-5 (shifts 11, 5, 0): 0xFFFF8040 gives
    // red 31, green 32, blue 8, so 0xFC08.
    return (((c >> (24 - d.mRedBits)) << d.mRedShift) & f.redMask) |
           (((c >> (16 - d.mGreenBits)) << d.mGreenShift) & f.greenMask) |
           (((c >> (8 - d.mBlueBits)) << d.mBlueShift) & f.blueMask);
}

// And back, to an opaque ARGB pixel.
uint32_t FromDisplay(uint32_t p, const NativeDisplay& d)
{
    // The low bits of each channel come back as zero: 0xFC08 returns 0xFFF88040, so a 5-bit
    // channel can lose up to 7 on a round trip.
    const uint32_t r = ((p >> d.mRedShift) << (8 - d.mRedBits)) & 255;
    const uint32_t g = ((p >> d.mGreenShift) << (8 - d.mGreenBits)) & 255;
    const uint32_t b = ((p >> d.mBlueShift) << (8 - d.mBlueBits)) & 255;
    return 0xFF000000 | r << 16 | g << 8 | b;
}

// The colour key for pixels already converted to the surface's format. The candidate is the
// first non-opaque pixel; when an opaque pixel converts to the same value, the lowest value
// that no visible pixel uses is taken instead, so that no real pixel vanishes. Candidates
// and collisions are compared in converted form on every depth.
uint32_t ChooseKey(const std::vector<uint32_t>& converted, const uint32_t* argb, size_t count, bool keyByFirst,
                   uint32_t valueCount)
{
    // With keyByFirst the first pixel's own value is the key, whatever its alpha.
    if (keyByFirst) return converted[0];
    size_t first = count;
    for (size_t i = 0; i < count; ++i)
        if ((argb[i] >> 24) < 255) {
            first = i;
            break;
        }
    // With no non-opaque pixel nothing is keyed, and 0 is returned.
    if (first == count) return 0;
    const uint32_t candidate = converted[first];
    bool collides = false;
    // Only fully opaque pixels count as collisions; the others are written as the key anyway.
    for (size_t i = 0; i < count && !collides; ++i) collides = (argb[i] >> 24) == 255 && converted[i] == candidate;
    if (!collides) return candidate;
    std::vector<bool> used(valueCount, false);
    for (size_t i = 0; i < count; ++i)
        if ((argb[i] >> 24) > 0 && converted[i] < valueCount) used[converted[i]] = true;
    const auto freeValue = std::find(used.begin(), used.end(), false);
    return uint32_t(freeValue - used.begin());
}

// The source's straight pixels, or its colour table and indices; null pixels when it has
// none to give.
SurfaceKernels::ArgbSource ArgbOf(MemoryImage& source)
{
    // The width is the row stride of both the pixels and the indices.
    if (source.mPalette) return {source.mPalette.get(), source.mPaletteIndices.get(), source.mWidth};
    return {source.GetPixels(), nullptr, source.mWidth};
}

// The source's native words for the display, or null when its pixels cannot be had (a
// surface that is never read back, or one that cannot be locked): nothing is drawn then.
const uint32_t* NativeOf(MemoryImage& source, NativeDisplay* display)
{
    if (!source.mNativePixels && !source.mPalette && !source.GetPixels()) return nullptr;
    return source.BuildNativeData(display);
}

// The layout code the software triangle path draws in; 0 for a surface it has no
// arithmetic for.
int SurfaceFormatCode(const plat::PixelFormat& f)
{
    // Any 32-bit surface is taken as 8-8-8, whatever its masks.
    if (f.bitCount == 32) return 0x888;
    if (f == plat::kFormat565) return 0x565;
    if (f == plat::kFormat555) return 0x555;
    return 0;
}

// A stretch at its own size: its clipped source keeps whole pixels.
bool Unscaled(const Rect& destRect, const Rect& srcRect)
{
    return destRect.mWidth == srcRect.mWidth && destRect.mHeight == srcRect.mHeight;
}

}  // namespace

DDImage::DDImage(DDInterface* display) : MemoryImage(display->GetApp()), mDisplay(display)
{
    // Registration lets the display reach every live DDImage; the destructor removes it again.
    mDisplay->AddDDImage(this);
}

DDImage::~DDImage()
{
    // The surface is released before the image leaves the display's list.
    mSurface.reset();
    mDisplay->RemoveDDImage(this);
}

bool DDImage::IsImageD3DTarget(Image* image)
{
    // Any other Image type is never a target.
    auto* dd = dynamic_cast<DDImage*>(image);
    return dd && dd->IsD3DTarget();
}

bool DDImage::IsD3DTarget() const
{
    // Only one surface qualifies: the display's draw surface, while the display draws in 3-D.
    return mDisplay->Draws3D() && mSurface && mSurface.get() == mDisplay->GetDrawSurface();
}

bool DDImage::SurfaceTest(bool cursorExempt) const
{
    // An image with transparency may draw on its surface only when keyed by its first pixel, and a
    // translucent one never. In 3-D mode only the cursor image, and only with cursorExempt, draws
    // on its own surface.
    return !mNoSoftwareDraw && !mHasTranslucent && (!mHasTransparent || mKeyByFirstPixel) &&
           (!mDisplay->Draws3D() || (cursorExempt && mDisplay->IsCursorImage(this)));
}

plat::Surface* DDImage::GetSurface()
{
    // May still return null when GenerateSurface fails, as it does for a translucent image.
    if (!mSurface) GenerateSurface();
    return mSurface.get();
}

bool DDImage::GenerateSurface()
{
    if (mSurface) return true;
    RecomputeTransAlpha();
    // A colour key can hide pixels but not blend them, so translucent images keep no surface.
    if (mHasTranslucent) return false;
    // Remembered before anything can fail, so SettlePixels tries again later.
    mSurfaceWanted = true;
    // The surface is filled from the 32-bit pixels; rebuild them from whatever form holds
    // them (colour table or native data), so that no content is lost on the way.
    GetPixels();

    // The display's lock is held through creation and filling.
    CriticalLockGuard guard(mDisplay->GetLock());
    std::shared_ptr<plat::Surface> surface;
    if (mDisplay->CreateSurface({mWidth, mHeight, mWantVideoMemory}, surface) != plat::DD_OK) return false;
    mSurface = std::move(surface);
    // mSurface is already set, so GetSurface inside LockSurface does not call back into
    // GenerateSurface.
    if (!LockSurface()) return false;
    const plat::PixelFormat& f = mLockDesc.format;
    const size_t count = size_t(PixelCount());
    uint32_t key = 0;
    // Without pixels the new surface is left as created and still counts as made.
    if ((f.bitCount == 16 || f.bitCount == 32) && mPixels && count > 0) {
        const uint32_t* argb = mPixels.get();
        std::vector<uint32_t> converted(count);
        for (size_t i = 0; i < count; ++i) converted[i] = ToDisplay(argb[i], *mDisplay, f);
        // The key's range is the depth's count of values, 65536 at 16 bits.
        if (mHasTransparent)
            key = ChooseKey(converted, argb, count, mKeyByFirstPixel, f.bitCount == 16 ? 0x10000u : 0x1000000u);
        for (int y = 0; y < mHeight; ++y) {
            uint8_t* row = mLockDesc.bits + ptrdiff_t(y) * mLockDesc.pitch;
            for (int x = 0; x < mWidth; ++x) {
                const size_t i = size_t(y) * mWidth + x;
                // Pixels that are not opaque are written as the key; here they can only be fully
                // transparent, since translucent images left above.
                const uint32_t v = (!mHasTransparent || (argb[i] >> 24) == 255) ? converted[i] : key;
                if (f.bitCount == 16)
                    reinterpret_cast<uint16_t*>(row)[x] = uint16_t(v);
                else
                    reinterpret_cast<uint32_t*>(row)[x] = v;
            }
        }
    } else if (f.bitCount != 16 && f.bitCount != 32) {
        // Other depths have no conversion, so false is returned once the lock is released.
        UnlockSurface();
        return false;
    }
    UnlockSurface();
    // The key is set after the surface is unlocked.
    if (mHasTransparent) mSurface->SetColorKey(key);
    return true;
}

void DDImage::DeleteSurface()
{
    if (!mSurface) return;
    // Before the surface goes its content is read back, unless pixels, a colour table or a texture
    // set already hold the picture.
    if (!mPixels && !mPalette && !mTextureSet) GetPixels();
    mSurface.reset();
    // Locks on a dropped surface do not carry over; the count restarts with the next surface.
    mLockCount = 0;
}

// Called after drawing on the surface, when the memory forms are stale. GetPixels reads the
// surface back when they are needed again.
void DDImage::DeleteSoftwareBuffers()
{
    mPixels.reset();
    mNativePixels.reset();
    mAlphaRuns.reset();
    mNonBlackRuns.reset();
    mPalette.reset();
    mPaletteIndices.reset();
}

uint32_t* DDImage::GetPixels()
{
    // Memory pixels win; the surface is read only when they are missing.
    if (mPixels) return mPixels.get();
    if (!mSurface) return MemoryImage::GetPixels();
    // A mNoReadBack surface is never read; null tells callers there is nothing to draw from.
    if (mNoReadBack || !LockSurface()) return nullptr;
    const size_t count = size_t(PixelCount());
    // One extra word past the pixels holds kGuardWord.
    mPixels = std::make_unique_for_overwrite<uint32_t[]>(count + 1);
    mPixels[count] = kGuardWord;
    const uint32_t bits = mLockDesc.format.bitCount;
    for (int y = 0; y < mHeight; ++y) {
        const uint8_t* row = mLockDesc.bits + ptrdiff_t(y) * mLockDesc.pitch;
        for (int x = 0; x < mWidth; ++x) {
            uint32_t p = 0;
            if (bits == 16) p = reinterpret_cast<const uint16_t*>(row)[x];
            if (bits == 32) p = reinterpret_cast<const uint32_t*>(row)[x];
            // Depths other than 16 and 32 read as zero.
            mPixels[size_t(y) * mWidth + x] = (bits == 16 || bits == 32) ? FromDisplay(p, *mDisplay) : 0;
        }
    }
    UnlockSurface();
    return mPixels.get();
}

void DDImage::SettlePixels()
{
    MemoryImage::SettlePixels();
    // A surface asked for earlier is rebuilt from the settled pixels.
    if (mSurfaceWanted) GenerateSurface();
}

void DDImage::DropPixels()
{
    // An adopted surface is the only copy of its picture and is left alone.
    if (mAdoptedSurface) return;
    mDropPixelsWanted = true;
    RecomputeTransAlpha();
    // With 3-D acceleration the surface content is pulled into mPixels and the surface dropped,
    // then the base class decides what to drop.
    if (mApp && mApp->Is3DAccelerated()) {
        if (mSurface) {
            GetPixels();
            DeleteSurface();
        }
        MemoryImage::DropPixels();
        return;
    }
    // Otherwise, once a surface exists it holds the picture, so the 32-bit pixels and colour table
    // are released and the base class is skipped; native pixels and run tables stay.
    if (mSurfaceWanted && GenerateSurface()) {
        mPixels.reset();
        mPaletteIndices.reset();
        mPalette.reset();
        return;
    }
    MemoryImage::DropPixels();
}

void DDImage::DeleteExtraData()
{
    // Adopted surfaces are exempt, as in DropPixels; otherwise the surface goes with the other
    // derived data.
    if (mAdoptedSurface) return;
    MemoryImage::DeleteExtraData();
    DeleteSurface();
}

void DDImage::DeleteNativeTables()
{
    // Same exemption for adopted surfaces as in DeleteExtraData.
    if (mAdoptedSurface) return;
    MemoryImage::DeleteNativeTables();
    DeleteSurface();
}

void DDImage::MarkPixelsChanged()
{
    MemoryImage::MarkPixelsChanged();
    // The surface is dropped without a read-back: the memory pixels are newer.
    mSurface.reset();
    mLockCount = 0;
}

void DDImage::RecomputeTransAlpha()
{
    // With a surface the memory pixels may be gone or stale, so the flags keep the values they had
    // when the surface was built.
    if (!mSurface) MemoryImage::RecomputeTransAlpha();
}

void DDImage::Create(int width, int height)
{
    mPixels.reset();
    // A colour table of the old size must never be expanded at the new one.
    mPalette.reset();
    mPaletteIndices.reset();
    mWidth = width;
    mHeight = height;
    // This also drops any surface of the old size.
    MarkPixelsChanged();
}

bool DDImage::ConvertToPalette()
{
    const bool converted = MemoryImage::ConvertToPalette();
    // The surface is dropped so that it is rebuilt from the new colour-table form.
    if (converted) DeleteSurface();
    return converted;
}

// Returns a new image that the caller owns, or null when this one has no pixels to give.
DDImage* DDImage::CopyPicture()
{
    auto copy = std::make_unique<DDImage>(mDisplay);
    copy->Create(mWidth, mHeight);
    // The copy has no surface yet, so this is its memory buffer.
    uint32_t* out = copy->GetPixels();
    if (!mSurface) {
        const uint32_t* in = GetPixels();
        if (!in) return nullptr;
        std::copy(in, in + PixelCount(), out);
    } else {
        // The surface's own lock, not ours: ours refuses the 3-D target.
        plat::LockedPixels desc;
        if (mSurface->Lock(desc) != plat::DD_OK) return nullptr;
        const uint32_t bits = desc.format.bitCount;
        for (int y = 0; y < mHeight; ++y) {
            const uint8_t* row = desc.bits + ptrdiff_t(y) * desc.pitch;
            for (int x = 0; x < mWidth; ++x) {
                const uint32_t p = bits == 16 ? reinterpret_cast<const uint16_t*>(row)[x]
                                              : reinterpret_cast<const uint32_t*>(row)[x];
                out[size_t(y) * mWidth + x] = FromDisplay(p, *mDisplay);
            }
        }
        mSurface->Unlock();
    }
    // Marks the copy's memory pixels as its current form.
    copy->MarkPixelsChanged();
    return copy.release();
}

void DDImage::PreferVideoMemory(bool videoMemory)
{
    // The same setting needs no rebuild.
    if (videoMemory == mWantVideoMemory) return;
    mWantVideoMemory = videoMemory;
    // The picture is saved to memory before the surface goes; the next GetSurface makes one in the
    // chosen kind of memory.
    GetPixels();
    DeleteSurface();
}

void DDImage::GenerateKeyedSurface()
{
    // Only for readable images that are keyed by their first pixel.
    if (!GenerateSurface() || mNoReadBack || !mHasTransparent || !mKeyByFirstPixel) return;
    const plat::Surface* primaryLike = mDisplay->GetDrawSurface();
    if (!primaryLike) return;
    const uint32_t bits = primaryLike->Format().bitCount;
    if (bits != 16 && bits != 32) return;
    if (!LockSurface()) return;
    // The key is the surface's own top-left value, read at the draw surface's depth, so it equals
    // the converted first pixel.
    const uint32_t key = bits == 16 ? *reinterpret_cast<const uint16_t*>(mLockDesc.bits)
                                    : *reinterpret_cast<const uint32_t*>(mLockDesc.bits);
    mSurface->SetColorKey(key);
    UnlockSurface();
}

bool DDImage::LockSurface()
{
    // The 3-D target is drawn by the device and is never locked here.
    if (IsD3DTarget()) return false;
    // Only the outermost lock touches the surface; nested locks reuse mLockDesc.
    if (mLockCount == 0) {
        mLockDesc = plat::LockedPixels{};
        plat::Surface* surface = GetSurface();
        if (!surface || surface->Lock(mLockDesc) != plat::DD_OK) return false;
    }
    ++mLockCount;
    return true;
}

bool DDImage::UnlockSurface()
{
    // An unlock with no lock held is refused and returns false.
    if (IsD3DTarget() || mLockCount == 0) return false;
    if (--mLockCount == 0) mSurface->Unlock();
    return true;
}

void DDImage::SetSurface(std::shared_ptr<plat::Surface> surface)
{
    // Adopting shields the surface from DropPixels, DeleteExtraData and DeleteNativeTables. The
    // size follows the surface, or is 0 x 0 for null.
    mAdoptedSurface = true;
    mSurface = std::move(surface);
    mWidth = mSurface ? mSurface->Width() : 0;
    mHeight = mSurface ? mSurface->Height() : 0;
    // Adopted surfaces may be read back.
    mNoReadBack = false;
}

template <typename Kernel>
bool DDImage::OnLockedSurface(Kernel kernel)
{
    // False only when the surface cannot be locked, the 3-D target included; the kernel's own
    // outcome is not reported.
    if (!LockSurface()) return false;
    kernel(mLockDesc);
    UnlockSurface();
    return true;
}

// ---- Rectangles and lines ----

bool DDImage::FillPolygon(const Point* points, int numPoints, const Rect* clipRect, const Color& color, int drawMode,
                          int offsetX, int offsetY, int)
{
    // Only the 3-D path fills polygons; false tells the caller nothing was drawn.
    if (!IsD3DTarget()) return false;
    mDisplay->GetD3D()->FillPoly(points, numPoints, clipRect, color, drawMode, offsetX, offsetY);
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (IsD3DTarget()) {
        mDisplay->GetD3D()->FillRect(rect, color, drawMode);
        return;
    }
    RecomputeTransAlpha();
    // Falls back to the memory image when the surface may not be used or cannot be made.
    if (!SurfaceTest() || !GetSurface()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    bool drawn = true;
    // Mode 0 is a plain fill, mode 1 additive.
    if (drawMode == 0)
        drawn = NormalFillRect(rect, color);
    else if (drawMode == 1)
        drawn = AdditiveFillRect(rect, color);
    // Once the surface has changed, the memory buffers are out of date.
    if (drawn) DeleteSoftwareBuffers();
}

bool DDImage::NormalFillRect(const Rect& rect, const Color& color)
{
    // A surface that may not be read back is not drawn on, and false keeps the software buffers.
    if (mNoReadBack) return false;
    return OnLockedSurface([&](const plat::LockedPixels& s) {
        SurfaceKernels::NormalFillRect(s, rect.mX, rect.mY, rect.mWidth, rect.mHeight, ToRgba(color));
    });
}

bool DDImage::AdditiveFillRect(const Rect& rect, const Color& color)
{
    if (mNoReadBack) return false;
    return OnLockedSurface([&](const plat::LockedPixels& s) {
        SurfaceKernels::AdditiveFillRect(s, rect.mX, rect.mY, rect.mWidth, rect.mHeight, ToRgba(color),
                                         mDisplay->GetChannels());
    });
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (IsD3DTarget()) {
        mDisplay->GetD3D()->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    // Any transparency, or 3-D mode, sends lines to the memory image.
    if (mNoSoftwareDraw || mHasTransparent || mHasTranslucent || mDisplay->Draws3D() || !GetSurface()) {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    // A horizontal line becomes a one-row rectangle from the left end to the right, both included:
    // (3,5)-(10,5) fills Rect(3, 5, 8, 1).
    if (y2 == y1) {
        const int left = int(std::min(x1, x2)), right = int(std::max(x1, x2));
        FillRect(Rect(left, int(y1), right - left + 1, int(y2 - y1 + 1.0)), color, drawMode);
        return;
    }
    // A vertical line likewise becomes a one-column rectangle.
    if (x2 == x1) {
        const int top = int(std::min(y1, y2)), bottom = int(std::max(y1, y2));
        FillRect(Rect(int(x1), top, int(x2 - x1 + 1.0), bottom - top + 1), color, drawMode);
        return;
    }
    RecomputeTransAlpha();
    bool drawn = true;
    if (drawMode == 0)
        drawn = NormalDrawLine(x1, y1, x2, y2, color);
    else if (drawMode == 1)
        drawn = AdditiveDrawLine(x1, y1, x2, y2, color);
    if (drawn) DeleteSoftwareBuffers();
}

void DDImage::DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (IsD3DTarget()) {
        mDisplay->GetD3D()->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (mNoSoftwareDraw || mHasTransparent || mHasTranslucent || mDisplay->Draws3D() || !GetSurface()) {
        MemoryImage::DrawLineSmooth(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (y2 == y1 || x2 == x1) {
        DrawLine(x1, y1, x2, y2, color, drawMode);  // axis-aligned: a plain fill
        return;
    }
    RecomputeTransAlpha();
    // An anti-aliased line in additive mode draws nothing, as on the software image.
    const bool drawn = drawMode == 0 ? NormalDrawLineSmooth(x1, y1, x2, y2, color) : true;
    if (drawn) DeleteSoftwareBuffers();
}

bool DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (mNoReadBack) return false;
    return OnLockedSurface(
        [&](const plat::LockedPixels& s) { SurfaceKernels::NormalDrawLine(s, x1, y1, x2, y2, ToRgba(color)); });
}

bool DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (mNoReadBack) return false;
    return OnLockedSurface([&](const plat::LockedPixels& s) {
        SurfaceKernels::AdditiveDrawLine(s, x1, y1, x2, y2, ToRgba(color), mDisplay->GetChannels());
    });
}

bool DDImage::NormalDrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color)
{
    return OnLockedSurface([&](const plat::LockedPixels& s) {
        SurfaceKernels::NormalDrawLineSmooth(s, x1, y1, x2, y2, ToRgba(color));
    });
}

// ---- Spans ----

void DDImage::FillSpansWithCoverage(const CoverageSpan* spans, int numSpans, const Color& color, int drawMode,
                                    const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                    int extra)
{
    // No spans: nothing is drawn, on any route.
    if (numSpans == 0) return;
    if (IsD3DTarget()) {
        // The spans are filled into a temporary image over their bounding box, which is
        // then drawn like any image. The spans are rewritten relative to the box.
        int minX = spans[0].mX, minY = spans[0].mY, maxX = spans[0].mX + spans[0].mWidth - 1, maxY = spans[0].mY;
        for (int i = 1; i < numSpans; ++i) {
            minX = std::min(minX, spans[i].mX);
            minY = std::min(minY, spans[i].mY);
            maxX = std::max(maxX, spans[i].mX + spans[i].mWidth - 1);
            maxY = std::max(maxY, spans[i].mY);
        }
        auto* relative = const_cast<CoverageSpan*>(spans);
        for (int i = 0; i < numSpans; ++i) {
            relative[i].mX -= minX;
            relative[i].mY -= minY;
        }
        // Cleared to zero so that the pixels outside the spans are transparent when copied.
        MemoryImage temporary(mApp);
        temporary.Create(maxX - minX + 1, maxY - minY + 1);
        std::fill_n(temporary.GetPixels(), temporary.PixelCount(), 0u);
        // The coverage origin moves by the same offset as the spans, so each span still reads its
        // own coverage.
        temporary.FillSpansWithCoverage(spans, numSpans, color, drawMode, coverage, coverageX - minX,
                                        coverageY - minY, coveragePitch, extra);
        // Drawn in white so the span colour passes unchanged.
        CopyImage(&temporary, minX, minY, Rect(0, 0, temporary.mWidth, temporary.mHeight), gColorWhite, drawMode);
        return;
    }
    // Off the 3-D target the spans go straight onto the locked surface.
    const bool drawn = OnLockedSurface([&](const plat::LockedPixels& s) {
        for (int i = 0; i < numSpans; ++i)
            SurfaceKernels::FillCoverageSpan(s, spans[i].mY, spans[i].mX, spans[i].mWidth, ToRgba(color), coverage,
                                             coverageX, coverageY, coveragePitch);
    });
    if (drawn) DeleteSoftwareBuffers();
}

// ---- Integer-position blits ----

void DDImage::CopyImage(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    // The source is marked drawn before any route is chosen.
    image->mDrawn = true;
    RecomputeTransAlpha();
    if (IsD3DTarget()) {
        // The draw surface is the device's render target here, so even an opaque white
        // copy that DirectDraw could make goes through the device.
        mDisplay->GetD3D()->CopyImage(image, float(x), float(y), srcRect, color, drawMode, false);
        return;
    }
    // SurfaceTest(true) lets the cursor image use its surface even in 3-D mode.
    if (!SurfaceTest(true) || !GetSurface()) {
        MemoryImage::CopyImage(image, x, y, srcRect, color, drawMode);
        return;
    }
    bool drawn = true;
    if (drawMode == 0)
        drawn = CopyNormal(image, x, y, srcRect, color);
    else if (drawMode == 1)
        drawn = CopyAdditive(image, x, y, srcRect, color);
    if (drawn) DeleteSoftwareBuffers();
}

void DDImage::CopyImageFlipped(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    RecomputeTransAlpha();
    if (IsD3DTarget()) {
        mDisplay->GetD3D()->CopyImageFlipped(image, float(x), float(y), srcRect, color, drawMode, false);
        return;
    }
    // Mode 0 mirrors with alpha blending, mode 1 additively.
    bool drawn = true;
    if (drawMode == 0)
        drawn = CopyNormalFlipped(image, x, y, srcRect, color);
    else if (drawMode == 1)
        drawn = CopyAdditiveFlipped(image, x, y, srcRect, color);
    if (drawn) DeleteSoftwareBuffers();
}

bool DDImage::CopyNormal(Image* image, int x, int y, const Rect& srcRect, const Color& color)
{
    image->mDrawn = true;
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (!source) return false;
    source->RecomputeTransAlpha();
    auto* ddSource = dynamic_cast<DDImage*>(source);
    const bool white = color == gColorWhite;
    const bool sourceHasSurface = ddSource && ddSource->mSurface;
    const SurfaceKernels::BlitArea area{x, y, srcRect.mX, srcRect.mY, srcRect.mWidth, srcRect.mHeight};

    // Route one: an untinted source that asks for a surface copy but has no surface is blended
    // from its 32-bit pixels or colour table straight into this surface.
    if (source->mUseSurfaceCopy && !sourceHasSurface && !mNoReadBack && white) {
        const SurfaceKernels::ArgbSource argb = ArgbOf(*source);
        if (!argb.pixels) return false;
        return OnLockedSurface([&](const plat::LockedPixels& s) {
            SurfaceKernels::BlendDirect(s, area, argb, gDisplayRgbOrder);
        });
    }
    // Route two: an untinted source without translucency is copied without blending.
    if (!source->mHasTranslucent && white) {
        // The surface blit is used unless the source prefers video memory and this image does not.
        if (sourceHasSurface && (mWantVideoMemory || !ddSource->mWantVideoMemory)) {
            // A surface-to-surface copy, with the source's colour key when it has one.
            plat::Surface* dest = GetSurface();
            if (!dest) return false;
            // Blt needs the destination unlocked, so an outer lock is released here and taken
            // again after; the count drops to zero if relocking fails.
            if (mLockCount > 0) dest->Unlock();
            const plat::SurfaceRect d{x, y, x + srcRect.mWidth, y + srcRect.mHeight};
            const plat::SurfaceRect s{srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth,
                                      srcRect.mY + srcRect.mHeight};
            // The last argument applies the source's colour key when it has transparency.
            dest->Blt(&d, *ddSource->mSurface, &s, source->mHasTransparent);
            if (mLockCount > 0 && dest->Lock(mLockDesc) != plat::DD_OK) mLockCount = 0;
            return true;
        }
        if (mNoReadBack) return false;
        return OnLockedSurface([&](const plat::LockedPixels& s) {
            const uint32_t* native = NativeOf(*source, mDisplay);
            if (!native) return;
            const uint8_t* indices = source->mPalette ? source->mPaletteIndices.get() : nullptr;
            SurfaceKernels::CopyNative(s, area, {native, indices, nullptr, source->mWidth}, source->mHasTransparent);
        });
    }
    // Route three: tinted or translucent sources are blended over their alpha runs.
    return CopyRuns(image, x, y, srcRect, color, false, false);
}

bool DDImage::CopyAdditive(Image* image, int x, int y, const Rect& srcRect, const Color& color)
{
    image->mDrawn = true;
    return CopyRuns(image, x, y, srcRect, color, true, false);
}

bool DDImage::CopyNormalFlipped(Image* image, int x, int y, const Rect& srcRect, const Color& color)
{
    image->mDrawn = true;
    return CopyRuns(image, x, y, srcRect, color, false, true);
}

bool DDImage::CopyAdditiveFlipped(Image* image, int x, int y, const Rect& srcRect, const Color& color)
{
    image->mDrawn = true;
    return CopyRuns(image, x, y, srcRect, color, true, true);
}

// The run-walking paths: alpha blend over the alpha runs, or additive over the non-black runs.
bool DDImage::CopyRuns(Image* image, int x, int y, const Rect& srcRect, const Color& color, bool additive,
                       bool mirrored)
{
    if (mNoReadBack) return false;
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (!source) return false;
    source->RecomputeTransAlpha();
    return OnLockedSurface([&](const plat::LockedPixels& s) {
        const uint32_t* native = NativeOf(*source, mDisplay);
        if (!native) return;
        const uint8_t* runs = additive ? source->BuildNonBlackRunTable(mDisplay) : source->BuildAlphaRunTable();
        const uint8_t* indices = source->mPalette ? source->mPaletteIndices.get() : nullptr;
        const SurfaceKernels::NativeSource src{native, indices, runs, source->mWidth};
        const SurfaceKernels::BlitArea area{x, y, srcRect.mX, srcRect.mY, srcRect.mWidth, srcRect.mHeight};
        if (additive)
            SurfaceKernels::BlendAdditiveRuns(s, area, src, ToRgba(color), mDisplay->GetChannels(), mirrored);
        else
            SurfaceKernels::BlendAlphaRuns(s, area, src, ToRgba(color), mirrored);
    });
}

// ---- Transformed blits ----

void DDImage::CopyImageAtFloat(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                               const Color& color, int drawMode)
{
    image->mDrawn = true;
    // A source rectangle outside the image draws nothing.
    if (!image->ContainsRect(srcRect)) return;
    if (IsD3DTarget()) {
        const FRect placed(x, y, srcRect.mWidth, srcRect.mHeight);
        const FRect inside = placed.Intersection(FRect(clipRect.mX, clipRect.mY, clipRect.mWidth, clipRect.mHeight));
        // Fully inside the clip, the plain copy at the float position is used; partly inside, the
        // clipped path; fully outside, nothing.
        if (inside.mWidth == placed.mWidth && inside.mHeight == placed.mHeight)
            mDisplay->GetD3D()->CopyImage(image, x, y, srcRect, color, drawMode, true);
        else if (inside.mWidth != 0 && inside.mHeight != 0)
            mDisplay->GetD3D()->CopyImageAtFloat(image, x, y, srcRect, &clipRect, color, drawMode);
        return;
    }
    // Off the 3-D target a float copy is a rotation by zero, which handles the sub-pixel position
    // and the clip.
    CopyImageRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::CopyImageRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                               const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    image->mDrawn = true;
    // A mNoReadBack image draws nothing rotated, not even on the 3-D target.
    if (mNoReadBack || !image->ContainsRect(srcRect)) return;
    RecomputeTransAlpha();
    if (IsD3DTarget()) {
        mDisplay->GetD3D()->CopyImageRotated(image, x, y, clipRect, color, drawMode, angle, centerX, centerY, srcRect);
        return;
    }
    if (!SurfaceTest() || !GetSurface()) {
        MemoryImage::CopyImageRotated(image, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY);
        return;
    }
    FRect bounds;
    // No visible bounds after clipping means nothing to draw.
    if (!MemoryImage::GetRotatedBounds(x, y, srcRect, clipRect, angle, bounds, centerX, centerY)) return;
    bool drawn = true;
    if (auto* source = dynamic_cast<MemoryImage*>(image)) {
        source->RecomputeTransAlpha();
        const SurfaceKernels::ArgbSource src = ArgbOf(*source);
        if (!src.pixels) return;  // no pixels to read: nothing to draw
        SurfaceKernels::RotatedArea area;
        area.x = x;
        area.y = y;
        area.centreX = centerX;
        area.centreY = centerY;
        area.angle = angle;
        area.boundsX = bounds.mX;
        area.boundsY = bounds.mY;
        area.boundsWidth = bounds.mWidth;
        area.boundsHeight = bounds.mHeight;
        area.srcX = srcRect.mX;
        area.srcY = srcRect.mY;
        area.srcWidth = srcRect.mWidth;
        area.srcHeight = srcRect.mHeight;
        drawn = OnLockedSurface([&](const plat::LockedPixels& s) {
            // Any drawMode other than 0 blends additively.
            SurfaceKernels::RotatedBilinear(s, area, src, ToRgba(color), drawMode != 0, mDisplay->GetChannels(),
                                            gDisplayRgbOrder);
        });
    }
    if (drawn) DeleteSoftwareBuffers();
}

void DDImage::CopyImageStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                 const Color& color, int drawMode, bool fastStretch)
{
    image->mDrawn = true;
    if (!image->ContainsRect(srcRect)) return;
    RecomputeTransAlpha();
    if (IsD3DTarget()) {
        mDisplay->GetD3D()->CopyImageStretched(image, destRect, srcRect, clipRect, color, drawMode, fastStretch, false);
        return;
    }
    FRect from;
    Rect to;
    // Yields the clipped source area in source pixels, as floats, and the destination rectangle it
    // maps to; false when nothing is visible.
    if (!MemoryImage::MapStretchClip(srcRect, clipRect, destRect, from, to)) return;
    // At its own size the picture is drawn by the plain blit. The filtered path would change
    // it: its scaled copy holds each channel as V x A >> 8, a step darker, and holds
    // translucent pixels already weighted by their alpha, which the blit of the copy then
    // weighs again. The nearest-sample walk would draw the same pixels; the plain blit skips
    // transparent runs and copies surface to surface where it can.
    if (Unscaled(destRect, srcRect)) {
        CopyImage(image, to.mX, to.mY, Rect(int(from.mX), int(from.mY), to.mWidth, to.mHeight), color, drawMode);
        return;
    }
    if (!fastStretch) {
        // Transparency, translucency or 3-D mode sends the filtered stretch to the memory image.
        if (mNoSoftwareDraw || mHasTranslucent || mHasTransparent || mDisplay->Draws3D() || !GetSurface()) {
            MemoryImage::CopyImageStretched(image, destRect, srcRect, clipRect, color, drawMode, fastStretch);
            return;
        }
        // Scaled once into a temporary image, then drawn like any integer-position blit.
        auto* source = dynamic_cast<MemoryImage*>(image);
        if (!source) return;
        MemoryImage scaled(mApp);
        scaled.Create(to.mWidth, to.mHeight);
        // Only the clipped area is scaled, so the copy is exactly the size of to.
        scaled.StretchKernel(*source, Rect(0, 0, to.mWidth, to.mHeight), from);
        CopyImage(&scaled, to.mX, to.mY, Rect(0, 0, to.mWidth, to.mHeight), color, drawMode);
        DeleteSoftwareBuffers();
        return;
    }
    auto* ddSource = dynamic_cast<DDImage*>(image);
    // The flags are refreshed first so that the translucency test below sees the current pixels.
    if (ddSource && color == gColorWhite && drawMode == 0) ddSource->RecomputeTransAlpha();
    // A fast, untinted, normal stretch from a source with a surface and no translucency is done by
    // a surface blit between the two rectangles.
    if (ddSource && color == gColorWhite && drawMode == 0 && !ddSource->mHasTranslucent && ddSource->GetSurface()) {
        plat::Surface* dest = GetSurface();
        if (!dest) return;
        if (mLockCount > 0) dest->Unlock();
        const plat::SurfaceRect d{to.mX, to.mY, to.mX + to.mWidth, to.mY + to.mHeight};
        // The source rectangle is cut down to whole pixels.
        const plat::SurfaceRect s{int(from.mX), int(from.mY), int(from.mX + from.mWidth), int(from.mY + from.mHeight)};
        dest->Blt(&d, *ddSource->mSurface, &s, ddSource->mHasTransparent);
        if (mLockCount > 0 && dest->Lock(mLockDesc) != plat::DD_OK) return;
        DeleteSoftwareBuffers();
        return;
    }
    // Every other fast stretch takes the nearest-sample walk.
    if (StretchNearest(image, to, from, color, drawMode, false)) DeleteSoftwareBuffers();
}

void DDImage::CopyImageStretchedFlipped(Image* image, const Rect& destRect, const Rect& srcRect,
                                        const Rect& clipRect, const Color& color, int drawMode, bool fastStretch)
{
    image->mDrawn = true;
    if (!image->ContainsRect(srcRect)) return;
    RecomputeTransAlpha();
    if (IsD3DTarget()) {
        mDisplay->GetD3D()->CopyImageStretched(image, destRect, srcRect, clipRect, color, drawMode, fastStretch, true);
        return;
    }
    FRect from;
    Rect to;
    // The mirrored mapping of the same clip.
    if (!MemoryImage::MapStretchClipMirror(srcRect, clipRect, destRect, from, to)) return;
    // At its own size the mirrored plain blit draws the same pixels as the nearest-sample
    // walk, skipping transparent runs.
    if (Unscaled(destRect, srcRect)) {
        CopyImageFlipped(image, to.mX, to.mY, Rect(int(from.mX), int(from.mY), to.mWidth, to.mHeight), color,
                         drawMode);
        return;
    }
    if (StretchNearest(image, to, from, color, drawMode, true)) DeleteSoftwareBuffers();
}

// The nearest-sample walk over the source's native words; false when the lock failed.
bool DDImage::StretchNearest(Image* image, const Rect& to, const FRect& from, const Color& color, int drawMode,
                             bool mirrored)
{
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (!source) return true;  // nothing can be drawn from it
    source->RecomputeTransAlpha();
    const uint32_t* native = NativeOf(*source, mDisplay);
    if (!native) return true;
    const uint8_t* indices = source->mPalette ? source->mPaletteIndices.get() : nullptr;
    const SurfaceKernels::StretchArea area{to.mX, to.mY, to.mWidth, to.mHeight,
                                           from.mX, from.mY, from.mWidth, from.mHeight};
    return OnLockedSurface([&](const plat::LockedPixels& s) {
        SurfaceKernels::StretchNearest(s, area, {native, indices, nullptr, source->mWidth}, ToRgba(color),
                                       drawMode != 0, mDisplay->GetChannels(), mirrored);
    });
}

void DDImage::CopyImageTransformed(Image* image, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                                   const Color& color, int drawMode, const Rect& srcRect, bool linearBlend)
{
    image->mDrawn = true;
    if (!image->ContainsRect(srcRect)) return;
    if (IsD3DTarget()) {
        mDisplay->GetD3D()->BltTransformed(image, &clipRect, color, drawMode, srcRect, matrix, linearBlend, x, y, true);
        return;
    }
    auto* source = dynamic_cast<MemoryImage*>(image);
    const bool drawn = OnLockedSurface([&](const plat::LockedPixels& s) {
        // A format code of 0 leaves the surface untouched.
        const int code = SurfaceFormatCode(s.format);
        if (!source || code == 0) return;
        // The rasteriser writes straight into the locked surface memory, addressed by its pitch
        // and format code.
        MemoryImage::RasterizeMatrixBlit(source, x, y, matrix, clipRect, color, drawMode, srcRect,
                                         reinterpret_cast<uint32_t*>(s.bits), s.pitch, code, linearBlend);
    });
    if (drawn) DeleteSoftwareBuffers();
}

void DDImage::DrawTexturedTriangles(Image* texture, const TriVertex* vertices, int numTriangles,
                                    const Rect& clipRect, const Color& color, int drawMode, float offsetX,
                                    float offsetY, bool linearBlend)
{
    texture->mDrawn = true;
    if (IsD3DTarget()) {
        mDisplay->GetD3D()->BltTriangles(vertices, numTriangles, color, drawMode, texture, offsetX, offsetY,
                                         linearBlend);
        return;
    }
    auto* source = dynamic_cast<MemoryImage*>(texture);
    const bool drawn = OnLockedSurface([&](const plat::LockedPixels& s) {
        const int code = SurfaceFormatCode(s.format);
        if (!source || code == 0) return;
        // As in CopyImageTransformed, the triangles are drawn straight into the locked surface.
        MemoryImage::RasterizeTriangleList(source, vertices, numTriangles, clipRect, color, drawMode,
                                           reinterpret_cast<uint32_t*>(s.bits), s.pitch, code, offsetX, offsetY,
                                           linearBlend);
    });
    if (drawn) DeleteSoftwareBuffers();
}

}  // namespace Lumo
