/*
 * Holds a picture in memory, either as 32-bit ARGB pixels followed by a guard word or as a
 * 256-entry palette with one index byte per pixel. Several caches are derived from that data:
 * display-native pixels, alpha-run and non-black-run tables, and the transparency flags.
 * MarkPixelsChanged discards the caches, and the Build functions recreate them on demand.
 * GetPixels rebuilds ARGB pixels from whichever source is left, in this order: palette, native
 * copy, host texture read-back, and otherwise zeros. DropPixels and ConvertToPalette record a wish
 * in a flag, and SettlePixels applies the wishes in that order.
 */
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>

#include "graphics/D3DInterface.h"
#include "graphics/MemoryImageHost.h"
#include "graphics/NativeDisplay.h"
#include "graphics/Quantize8Bit.h"
#include "graphics/TextureSet.h"

namespace Lumo {

// The host given to default-constructed images; while it is null those images are registered with
// no host.
MemoryImageHost* gMemoryImageHost = nullptr;

namespace {

template <typename T>
std::unique_ptr<T[]> CopyBuffer(const std::unique_ptr<T[]>& from, size_t count) {
    // A null source gives a null copy, and the caller must pass a count no larger than the
    // source's length.
    if (!from) return nullptr;
    auto copy = std::make_unique_for_overwrite<T[]>(count);
    std::copy_n(from.get(), count, copy.get());
    return copy;
}

// Fills one byte per pixel with the number of pixels left in its run of equal class within
// the row (itself included), capped at 255.
template <typename ClassOf>
std::unique_ptr<uint8_t[]> BuildRunTable(int width, int height, ClassOf classOf) {
    auto runs = std::make_unique_for_overwrite<uint8_t[]>(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const size_t row = size_t(y) * width;
        int runLength = 0;
        int nextClass = -1;
        // Scanning from the right lets each pixel extend its right neighbour's count. For example,
        // a row of classes 1, 1, 1, 0 becomes 3, 2, 1, 1.
        for (int x = width - 1; x >= 0; --x) {
            const int cls = classOf(row + x);
            runLength = (cls == nextClass) ? runLength + 1 : 1;
            nextClass = cls;
            runs[row + x] = uint8_t(std::min(runLength, 255));
        }
    }
    return runs;
}

int AlphaClass(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    // There are three classes: 0 for fully transparent, 1 for opaque and 2 for partly transparent.
    return a == 0 ? 0 : a == 255 ? 1 : 2;
}

}  // namespace

uint32_t ToNativePixel(uint32_t p, const NativeDisplay& d) {
    // Each channel is premultiplied by (a + 1) / 256, cut to the display's bit count and shifted
    // into place, while straight alpha stays in the top byte. Because m is at most 256, 0xFF0000 *
    // m still fits in 32 bits. For example, 0x80FF0000 on an 8-bit red field at shift 16 gives m =
    // 129 and red 0x80, so the result is 0x80800000.
    const uint32_t a = p >> 24, m = a + 1;
    const uint32_t r = ((((p & 0xFF0000) * m) >> 8) >> (24 - d.mRedBits) << d.mRedShift) & d.mRedMask;
    const uint32_t g = ((((p & 0xFF00) * m) >> 8) >> (16 - d.mGreenBits) << d.mGreenShift) & d.mGreenMask;
    const uint32_t b = ((((p & 0xFF) * m) >> 8) >> (8 - d.mBlueBits) << d.mBlueShift) & d.mBlueMask;
    return r | g | b | (a << 24);
}

uint32_t FromNativePixel(uint32_t n, const NativeDisplay& d) {
    // Undoes the premultiplication by dividing by a + 1, and the round trip loses precision. For
    // example, 0x80800000 on the same layout reads back as 0x80FE0000, and at alpha 0 every colour
    // comes back black.
    const uint32_t a = n >> 24, m = a + 1;
    const uint32_t r = (((((n & d.mRedMask) << 8) / m) & d.mRedMask) << 8) >> (d.mRedShift + d.mRedBits);
    const uint32_t g = (((((n & d.mGreenMask) << 8) / m) & d.mGreenMask) << 8) >> (d.mGreenShift + d.mGreenBits);
    const uint32_t b = (((((n & d.mBlueMask) << 8) / m) & d.mBlueMask) << 8) >> (d.mBlueShift + d.mBlueBits);
    return (r << 16) | (g << 8) | b | (a << 24);
}

MemoryImage::MemoryImage() : MemoryImage(gMemoryImageHost) {}

MemoryImage::MemoryImage(MemoryImageHost* app) {
    mApp = app;
    Init();
}

// Both constructors and the copy constructor register the image here, and the destructor
// unregisters it.
void MemoryImage::Init() {
    if (mApp) mApp->AddMemoryImage(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mChangeCounter(other.mChangeCounter),
      mTextureHints(other.mTextureHints),
      mTransAlphaForced(other.mTransAlphaForced),
      mHasTransparent(other.mHasTransparent),
      mHasTranslucent(other.mHasTranslucent),
      mUseSurfaceCopy(other.mUseSurfaceCopy),
      mDropPixelsWanted(other.mDropPixelsWanted),
      mPalettizeWanted(other.mPalettizeWanted),
      mTransAlphaDirty(other.mTransAlphaDirty),
      mApp(other.mApp) {
    // GetPixels fills the source's own buffer, so it needs a non-const source. A source holding
    // neither pixels nor a palette has pixels built only for the copy, and they are released again
    // at 513.
    auto& source = const_cast<MemoryImage&>(other);
    const bool borrowPixels = !source.mPixels && !source.mPalette;
    if (borrowPixels) source.GetPixels();
    // PixelCount here uses the size that Image(other) has already copied, so it matches the
    // source. The extra entry carries the guard word.
    const size_t count = size_t(PixelCount());
    mPixels = CopyBuffer(source.mPixels, count + 1);
    mPalette = CopyBuffer(source.mPalette, 256);
    mPaletteIndices = CopyBuffer(source.mPaletteIndices, count);
    // A palettized native copy holds one entry per palette slot rather than one per pixel.
    mNativePixels = CopyBuffer(source.mNativePixels, source.mPalette ? 256 : count);
    mAlphaRuns = CopyBuffer(source.mAlphaRuns, count);
    mNonBlackRuns = CopyBuffer(source.mNonBlackRuns, count);
    if (borrowPixels) source.mPixels.reset();
    Init();
}

MemoryImage::~MemoryImage() {
    if (mApp) mApp->ForgetMemoryImage(this);
    // The route that made the texture lists the image until it is told; a host tells it in
    // ForgetMemoryImage, an image without one (or a host without that display) tells it here.
    if (mTextureSet) mTextureSet->mRoute->RemoveMemoryImage(this);
}

NativeDisplay* MemoryImage::HostDisplay() const {
    return mApp ? mApp->GetNativeDisplay() : nullptr;
}

uint32_t* MemoryImage::BuildNativeData(NativeDisplay* display) {
    // A cached copy is returned even when a different display is passed. The display must not be
    // null, because it is dereferenced.
    if (mNativePixels) return mNativePixels.get();
    RecomputeTransAlpha();
    if (mPalette) {
        mNativePixels = std::make_unique_for_overwrite<uint32_t[]>(256);
        // Only the 256 palette entries are converted, and the indices are shared with the palette
        // form.
        for (int i = 0; i < 256; ++i) mNativePixels[i] = ToNativePixel(mPalette[i], *display);
        return mNativePixels.get();
    }
    const uint32_t* pixels = GetPixels();
    const int count = PixelCount();
    auto native = std::make_unique_for_overwrite<uint32_t[]>(size_t(count));
    for (int i = 0; i < count; ++i) native[i] = ToNativePixel(pixels[i], *display);
    mNativePixels = std::move(native);
    return mNativePixels.get();
}

uint8_t* MemoryImage::BuildAlphaRunTable() {
    RecomputeTransAlpha();
    if (mAlphaRuns) return mAlphaRuns.get();
    if (mPalette) {
        const uint32_t* palette = mPalette.get();
        const uint8_t* indices = mPaletteIndices.get();
        // A palettized image is classified through each pixel's palette entry.
        mAlphaRuns = BuildRunTable(mWidth, mHeight,
                                   [&](size_t i) { return AlphaClass(palette[indices[i]]); });
    } else {
        // The native copy keeps the straight alpha in its top byte.
        const uint32_t* pixels = mNativePixels ? mNativePixels.get() : GetPixels();
        mAlphaRuns =
            BuildRunTable(mWidth, mHeight, [&](size_t i) { return AlphaClass(pixels[i]); });
    }
    return mAlphaRuns.get();
}

uint8_t* MemoryImage::BuildNonBlackRunTable(NativeDisplay* display) {
    if (mNonBlackRuns) return mNonBlackRuns.get();
    const uint32_t* native = BuildNativeData(display);
    if (mPalette) {
        const uint8_t* indices = mPaletteIndices.get();
        // Classification uses the premultiplied native colour. A fully transparent pixel therefore
        // counts as black on an 8-bit channel, since m = 1 shifts its colour away.
        mNonBlackRuns = BuildRunTable(mWidth, mHeight, [&](size_t i) {
            return int((native[indices[i]] & 0xFFFFFF) != 0);
        });
    } else {
        mNonBlackRuns = BuildRunTable(
            mWidth, mHeight, [&](size_t i) { return int((native[i] & 0xFFFFFF) != 0); });
    }
    return mNonBlackRuns.get();
}

void MemoryImage::DropPixels() {
    // The wish is recorded before any early return, so a later SettlePixels tries again.
    mDropPixelsWanted = true;
    if (mApp && mApp->Is3DAccelerated()) {
        // Pieces without texels in memory cannot give the pixels back.
        if (!mTextureSet || mTextureSet->mTexelsReleased) return;
    } else {
        if (!mPixels && !mPaletteIndices) return;
        // Without a display there is no native form to keep the pixels in.
        NativeDisplay* display = HostDisplay();
        if (!display) return;
        // The native copy is made before the pixels go, so GetPixels can rebuild them from it.
        BuildNativeData(display);
    }
    mPixels.reset();
    // The palette form is dropped only when a texture set exists to rebuild from.
    if (mTextureSet) {
        mPaletteIndices.reset();
        mPalette.reset();
    }
}

void MemoryImage::DeleteDerivedTables() {
    // The pixels are rebuilt before the native copy goes, because that copy may be the only form
    // left.
    if (!mPixels && !mPaletteIndices) GetPixels();
    mNativePixels.reset();
    mNonBlackRuns.reset();
    mAlphaRuns.reset();
}

void MemoryImage::ReleaseTexture() {
    // The pixels are read back before the host discards the texture, so the image keeps its
    // content.
    KeepPixelsFromTexture();
    if (mApp) mApp->RemoveImage3DData(this);
}

void MemoryImage::KeepPixelsFromTexture() {
    if (mTextureSet && !mPixels && !mPaletteIndices) GetPixels();
}

void MemoryImage::DeleteExtraData() {
    DeleteDerivedTables();
    ReleaseTexture();
}

void MemoryImage::SettlePixels() {
    // Palette conversion runs first, so that a dropped image keeps its pixels in palette form
    // where possible.
    if (mPalettizeWanted) ConvertToPalette();
    if (mDropPixelsWanted) DropPixels();
}

// Every table derived from the pixels is discarded, and the counter records one more change.
void MemoryImage::MarkPixelsChanged() {
    mTransAlphaDirty = true;
    ++mChangeCounter;
    mNativePixels.reset();
    mAlphaRuns.reset();
    mNonBlackRuns.reset();
}

void MemoryImage::RecomputeTransAlpha() {
    // Flags set through SetTransAlpha are never recomputed.
    if (!mTransAlphaDirty || mTransAlphaForced) return;
    auto scan = [this](const uint32_t* colors, int count) {
        mHasTransparent = false;
        mHasTranslucent = false;
        for (int i = 0; i < count; ++i) {
            const uint32_t a = colors[i] >> 24;
            if (a == 0)
                mHasTransparent = true;
            else if (a < 255)
                mHasTranslucent = true;
        }
    };
    if (mPixels) {
        scan(mPixels.get(), PixelCount());
    } else if (mPalette) {
        // All 256 palette entries are scanned, including entries that no pixel uses.
        scan(mPalette.get(), 256);
    } else {
        // With neither pixels nor a palette, the image is assumed to have transparent and no
        // translucent pixels.
        mHasTransparent = true;
        mHasTranslucent = false;
    }
    mTransAlphaDirty = false;
}

// Unlike DeleteDerivedTables, this keeps the alpha-run table.
void MemoryImage::DeleteNativeTables() {
    if (!mPixels && !mPaletteIndices) GetPixels();
    mNativePixels.reset();
    mNonBlackRuns.reset();
}

void MemoryImage::Clear() {
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    // Zero is transparent black, so this also changes the transparency flags on their next
    // recompute.
    std::fill_n(pixels, PixelCount(), 0u);
    MarkPixelsChanged();
}

void MemoryImage::SetPixels(const uint32_t* pixels, int width, int height, bool recompute) {
    // Passing the image's own buffer changes nothing and marks nothing as changed.
    if (pixels == mPixels.get()) return;
    mPaletteIndices.reset();
    mPalette.reset();
    // The existing buffer is reused when the size is unchanged.
    if (!mPixels || width != mWidth || height != mHeight) {
        mPixels = std::make_unique_for_overwrite<uint32_t[]>(size_t(width) * height + 1);
        mWidth = width;
        mHeight = height;
    }
    std::copy_n(pixels, size_t(width) * height, mPixels.get());
    mPixels[size_t(width) * height] = kGuardWord;
    MarkPixelsChanged();
    // Without recompute the flags stay dirty until their next use.
    if (recompute) RecomputeTransAlpha();
}

void MemoryImage::AdoptPixels(std::unique_ptr<uint32_t[]> pixels, int width, int height) {
    mPaletteIndices.reset();
    mPalette.reset();
    mPixels = std::move(pixels);
    mWidth = width;
    mHeight = height;
    // The adopted buffer must hold width * height + 1 entries, because the guard word is written
    // at index width * height.
    mPixels[size_t(width) * height] = kGuardWord;
    MarkPixelsChanged();
    RecomputeTransAlpha();
}

void MemoryImage::Create(int width, int height) {
    // No buffer is allocated here; GetPixels creates one when it is first asked.
    mPixels.reset();
    // A palette of the old size must never be expanded at the new one.
    mPalette.reset();
    mPaletteIndices.reset();
    mWidth = width;
    mHeight = height;
    mHasTransparent = true;
    mHasTranslucent = true;
    MarkPixelsChanged();
}

uint32_t* MemoryImage::GetPixels() {
    if (mPixels) return mPixels.get();
    const size_t count = size_t(PixelCount());
    mPixels = std::make_unique_for_overwrite<uint32_t[]>(count + 1);
    mPixels[count] = kGuardWord;
    uint32_t* pixels = mPixels.get();
    // After expansion, the palette-sized native copy is discarded, because it would otherwise be
    // read as one entry per pixel.
    if (mPalette && mPaletteIndices) {
        for (size_t i = 0; i < count; ++i) pixels[i] = mPalette[mPaletteIndices[i]];
        mPaletteIndices.reset();
        mPalette.reset();
        mNativePixels.reset();
        return pixels;
    }
    NativeDisplay* display = HostDisplay();
    // The native path needs the host's display to convert back.
    if (mNativePixels && display) {
        for (size_t i = 0; i < count; ++i) pixels[i] = FromNativePixel(mNativePixels[i], *display);
        return pixels;
    }
    // ReadTexturePixels fills mPixels in place; any other outcome leaves transparent black.
    if (mTextureSet && mApp && mApp->ReadTexturePixels(this)) return mPixels.get();
    std::fill_n(pixels, count, 0u);
    return pixels;
}

void MemoryImage::SetTransAlpha(bool hasTransparent, bool hasTranslucent) {
    mTransAlphaForced = true;
    mHasTransparent = hasTransparent;
    mHasTranslucent = hasTranslucent;
}

void MemoryImage::SetUseSurfaceBlt(bool useSurfaceBlt) { mUseSurfaceCopy = useSurfaceBlt; }

bool MemoryImage::ConvertToPalette() {
    RecomputeTransAlpha();
    if (mPalette) return true;
    GetPixels();
    if (!mPixels) return false;
    auto indices = std::make_unique_for_overwrite<uint8_t[]>(size_t(PixelCount()));
    auto palette = std::make_unique<uint32_t[]>(256);
    // The palette starts zeroed, so entries the quantizer does not set read as 0.
    if (!Quantize8Bit(mPixels.get(), mWidth, mHeight, indices.get(), palette.get())) {
        // The wish is cleared on failure, so SettlePixels stops retrying.
        mPalettizeWanted = false;
        return false;
    }
    mPaletteIndices = std::move(indices);
    mPalette = std::move(palette);
    mPixels.reset();
    mNativePixels.reset();
    mPalettizeWanted = true;
    return true;
}

}  // namespace Lumo
