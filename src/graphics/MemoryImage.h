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

    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                  int drawMode) override;
    void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color,
                        int drawMode) override;
    void CopyImage(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                   int drawMode) override;
    void CopyImageAtFloat(Image* image, float x, float y, const Rect& srcRect,
                          const Rect& clipRect, const Color& color, int drawMode) override;
    void FillSpansWithCoverage(const CoverageSpan* spans, int numSpans, const Color& color,
                               int drawMode, const uint8_t* coverage, int coverageX,
                               int coverageY, int coveragePitch, int extra) override;
    void CopyImageRotated(Image* image, float x, float y, const Rect& srcRect,
                          const Rect& clipRect, const Color& color, int drawMode, double angle,
                          float centerX, float centerY) override;
    void CopyImageStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                            const Rect& clipRect, const Color& color, int drawMode,
                            bool fastStretch) override;
    void CopyImageTransformed(Image* image, float x, float y, const Matrix3& matrix,
                              const Rect& clipRect, const Color& color, int drawMode,
                              const Rect& srcRect, bool linearBlend) override;
    void DrawTexturedTriangles(Image* texture, const TriVertex* vertices, int numTriangles,
                               const Rect& clipRect, const Color& color, int drawMode,
                               float offsetX, float offsetY, bool linearBlend) override;

    // Destination bounds of a rotated blit, cut by the clip; false when empty.
    static bool GetRotatedBounds(float x, float y, const Rect& srcRect, const Rect& clipRect,
                                 double angle, FRect& bounds, float centerX, float centerY);
    // The clipped destination of a stretched blit and the source part it shows; false when
    // the source part is empty. The mirrored form takes what the clip cuts off the
    // destination's right from the source's left.
    static bool MapStretchClip(const Rect& srcRect, const Rect& clipRect, const Rect& destRect,
                               FRect& srcOut, Rect& destOut);
    static bool MapStretchClipMirror(const Rect& srcRect, const Rect& clipRect,
                                     const Rect& destRect, FRect& srcOut, Rect& destOut);
    // Hand-offs to the software triangle set-up, shared with the surface image. The pitch is
    // in bytes.
    static void RasterizeMatrixBlit(MemoryImage* source, float x, float y, const Matrix3& matrix,
                                    const Rect& clipRect, const Color& color, int drawMode,
                                    const Rect& srcRect, uint32_t* destPixels, int destPitch,
                                    int formatCode, bool linearBlend);
    static void RasterizeTriangleList(MemoryImage* texture, const TriVertex* vertices,
                                      int numTriangles, const Rect& clipRect, const Color& color,
                                      int drawMode, uint32_t* destPixels, int destPitch,
                                      int formatCode, float offsetX, float offsetY,
                                      bool linearBlend);
    // 0x888 for a destination known to be opaque, else 0x8888.
    int SoftwareFormatCode() const;

    virtual uint32_t* BuildNativeData(NativeDisplay* display);
    virtual uint8_t* BuildAlphaRunTable();
    virtual uint8_t* BuildNonBlackRunTable(NativeDisplay* display);
    virtual void DropPixels();
    virtual void DeleteDerivedTables();
    virtual void ReleaseTexture();
    // Before the texture goes: takes the pixels back when it holds the only copy.
    void KeepPixelsFromTexture();
    virtual void DeleteExtraData();
    virtual void SettlePixels();
    virtual void MarkPixelsChanged();
    virtual void RecomputeTransAlpha();
    virtual void DeleteNativeTables();
    virtual void Clear();
    virtual void SetPixels(const uint32_t* pixels, int width, int height, bool recompute);
    // Takes over width * height pixels in a buffer with room for the guard word after them.
    void AdoptPixels(std::unique_ptr<uint32_t[]> pixels, int width, int height);
    virtual void Create(int width, int height);
    virtual uint32_t* GetPixels();
    virtual void SetTransAlpha(bool hasTransparent, bool hasTranslucent);
    virtual void SetUseSurfaceBlt(bool useSurfaceBlt);
    virtual bool ConvertToPalette();

    int PixelCount() const { return mWidth * mHeight; }

    // The filtered scale of a source region into this image, without colour or draw mode;
    // the surface image scales through it before its own blit.
    void StretchKernel(MemoryImage& src, const Rect& dest, const FRect& srcRect);

private:
    void Init();
    void NormalLine(double x1, double y1, double x2, double y2, const Color& color);
    void AdditiveLine(double x1, double y1, double x2, double y2, const Color& color);
    void SmoothLine(double x1, double y1, double x2, double y2, const Color& color);
    void NormalBlit(MemoryImage& src, int x, int y, const Rect& srcRect, const Color& color);
    void AdditiveBlit(MemoryImage& src, int x, int y, const Rect& srcRect, const Color& color);
    void FastStretchKernel(MemoryImage& src, const Rect& dest, const FRect& srcRect,
                           const Color& color);
    NativeDisplay* HostDisplay() const;
};

// Packs a straight-alpha pixel for a display: colour premultiplied by (alpha + 1) / 256 in
// the display's layout, alpha in the top byte.
uint32_t ToNativePixel(uint32_t pixel, const NativeDisplay& display);
// The inverse, within the precision the premultiplication kept.
uint32_t FromNativePixel(uint32_t native, const NativeDisplay& display);

}  // namespace Lumo
