// A software image that can also live in a surface of the display. Per drawing operation
// it chooses its route: the 3-D target is drawn by the Direct3D layer, a surface that may be
// drawn in software by the surface kernels on the locked surface, anything else by the
// MemoryImage code on the 32-bit pixels. It makes its surface from the pixels on demand
// (choosing a colour key for transparent pixels) and reads the pixels back when they are
// wanted again.
#pragma once
#include <memory>

#include "graphics/MemoryImage.h"
#include "graphics/SurfaceKernels.h"
#include "platform/Surface.h"

namespace Lumo {

class DDInterface;

class DDImage : public MemoryImage {
public:
    DDInterface* mDisplay;
    std::shared_ptr<plat::Surface> mSurface;
    bool mAdoptedSurface = false;  // handed in by SetSurface; never dropped for memory
    bool mNoReadBack = false;      // a video-memory screen surface: never read back
    bool mWantVideoMemory = false;
    bool mKeyByFirstPixel = false;  // the colour key is the converted top-left pixel
    bool mSurfaceWanted = false;
    bool mNoSoftwareDraw = false;
    int mLockCount = 0;
    plat::LockedPixels mLockDesc;

    explicit DDImage(DDInterface* display);
    ~DDImage() override;

    static bool IsImageD3DTarget(Image* image);
    bool IsD3DTarget() const;
    plat::Surface* GetSurface();
    bool GenerateSurface();
    void DeleteSurface();
    void DeleteSoftwareBuffers();

    bool FillPolygon(const Point* points, int numPoints, const Rect* clipRect, const Color& color, int drawMode,
                     int offsetX, int offsetY, int extra) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillSpansWithCoverage(const CoverageSpan* spans, int numSpans, const Color& color, int drawMode,
                               const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                               int extra) override;
    void CopyImage(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void CopyImageFlipped(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                          int drawMode) override;
    void CopyImageAtFloat(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode) override;
    void CopyImageRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void CopyImageStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                            const Color& color, int drawMode, bool fastStretch) override;
    void CopyImageStretchedFlipped(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                   const Color& color, int drawMode, bool fastStretch) override;
    void CopyImageTransformed(Image* image, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                              const Color& color, int drawMode, const Rect& srcRect, bool linearBlend) override;
    void DrawTexturedTriangles(Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clipRect,
                               const Color& color, int drawMode, float offsetX, float offsetY,
                               bool linearBlend) override;

    void DropPixels() override;
    void DeleteExtraData() override;
    void SettlePixels() override;
    void MarkPixelsChanged() override;
    void RecomputeTransAlpha() override;
    void DeleteNativeTables() override;
    void Create(int width, int height) override;
    uint32_t* GetPixels() override;
    bool ConvertToPalette() override;

    // A software copy of the picture, read from the surface when there is one (the 3-D
    // target included); null when the surface cannot be read.
    DDImage* CopyPicture();

    virtual void PreferVideoMemory(bool videoMemory);
    virtual void GenerateKeyedSurface();

    // Kernels on the locked surface. Each answers whether it reached the surface; a failed
    // lock draws nothing and must leave the software pixels alone.
    virtual bool NormalFillRect(const Rect& rect, const Color& color);
    virtual bool AdditiveFillRect(const Rect& rect, const Color& color);
    virtual bool CopyNormal(Image* image, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool CopyAdditive(Image* image, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual bool AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual bool NormalDrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color);
    virtual bool CopyNormalFlipped(Image* image, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool CopyAdditiveFlipped(Image* image, int x, int y, const Rect& srcRect, const Color& color);

    virtual bool LockSurface();
    virtual bool UnlockSurface();
    virtual void SetSurface(std::shared_ptr<plat::Surface> surface);

private:
    // The surface kernels may draw: no software-draw veto, no partial alpha, no transparent
    // pixels unless keyed by the first pixel, and 3-D off (or, when cursorExempt, this is one
    // of the display's cursor images).
    bool SurfaceTest(bool cursorExempt = false) const;
    bool StretchNearest(Image* image, const Rect& to, const FRect& from, const Color& color, int drawMode,
                        bool mirrored);
    bool CopyRuns(Image* image, int x, int y, const Rect& srcRect, const Color& color, bool additive,
                  bool mirrored);
    template <typename Kernel>
    bool OnLockedSurface(Kernel kernel);
};

}  // namespace Lumo
