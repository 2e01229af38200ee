// The software image: 32-bit straight-alpha ARGB pixels, with derived forms (palette,
// premultiplied copy in the display's format, run tables, alpha summary flags) built on
// demand and dropped on every change.
#pragma once
#include <cstdint>
#include <memory>

#include "graphics/Image.h"

namespace Lumo {

class MemoryImageHost;
class TextureSet;
struct NativeDisplay;

class MemoryImage : public Image {
public:
    static constexpr uint32_t kGuardWord = 0x4BEEFADE;

    // Pixels row by row, width * height words and a guard word; null until needed.
    std::unique_ptr<uint32_t[]> mPixels;
    uint32_t mChangeCounter = 0;      // bumped by every MarkPixelsChanged
    TextureSet* mTextureSet = nullptr;  // owned by the Direct3D layer
    uint32_t mTextureHints = 0;
    std::unique_ptr<uint32_t[]> mPalette;         // 256 ARGB entries
    std::unique_ptr<uint8_t[]> mPaletteIndices;   // one per pixel
    bool mTransAlphaForced = false;
    bool mHasTransparent = false;   // some pixel has alpha 0
    bool mHasTranslucent = false;   // some pixel has alpha 1..254
    bool mUseSurfaceCopy = false;
    bool mDropPixelsWanted = false;
    bool mPalettizeWanted = false;
    // Premultiplied copy in the display's format (straight alpha in the top byte):
    // one word per pixel, or 256 words when the image is palettized.
    std::unique_ptr<uint32_t[]> mNativePixels;
    std::unique_ptr<uint8_t[]> mAlphaRuns;
    std::unique_ptr<uint8_t[]> mNonBlackRuns;
    bool mTransAlphaDirty = false;
    MemoryImageHost* mApp = nullptr;

    MemoryImage();  // bound to gMemoryImageHost
    explicit MemoryImage(MemoryImageHost* app);
    MemoryImage(const MemoryImage& other);
    ~MemoryImage() override;

    virtual uint32_t* BuildNativeData(NativeDisplay* display);
    virtual uint8_t* BuildAlphaRunTable();
    virtual uint8_t* BuildNonBlackRunTable(NativeDisplay* display);
    virtual void DropPixels();
    virtual void DeleteDerivedTables();
    virtual void ReleaseTexture();
    virtual void DeleteExtraData();
    virtual void SettlePixels();
    virtual void MarkPixelsChanged();
    virtual void RecomputeTransAlpha();
    virtual void DeleteNativeTables();
    virtual void Clear();
    virtual void SetPixels(const uint32_t* pixels, int width, int height, bool recompute);
    virtual void Create(int width, int height);
    virtual uint32_t* GetPixels();
    virtual void SetTransAlpha(bool hasTransparent, bool hasTranslucent);
    virtual void SetUseSurfaceBlt(bool useSurfaceBlt);
    virtual bool ConvertToPalette();

    int PixelCount() const { return mWidth * mHeight; }

private:
    void Init();
    NativeDisplay* HostDisplay() const;
};

// Packs a straight-alpha pixel for a display: colour premultiplied by (alpha + 1) / 256 in
// the display's layout, alpha in the top byte.
uint32_t ToNativePixel(uint32_t pixel, const NativeDisplay& display);
// The inverse, within the precision the premultiplication kept.
uint32_t FromNativePixel(uint32_t native, const NativeDisplay& display);

}  // namespace Lumo
