// The base of every drawable picture: size, cel grid, cel animation, and the drawing
// operations through which a drawing context draws onto it. The base draws nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/CelAnimInfo.h"
#include "graphics/Color.h"
#include "graphics/CoverageSpan.h"
#include "graphics/Matrix3.h"
#include "graphics/Point.h"
#include "graphics/Rect.h"
#include "graphics/TriVertex.h"

namespace Lumo {

class Image {
public:
    bool mDrawn = false;  // the image has been used as a blit source
    std::string mFilePath;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mNumRows = 1;
    int32_t mNumCols = 1;
    std::unique_ptr<CelAnimInfo> mAnimInfo;

    Image() = default;
    // The copy starts with an empty file path and not drawn.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image() = default;

    // Draw modes: 0 normal, 1 additive. Rectangles of FillRect, DrawRect, CopyImage and
    // CopyImageFlipped arrive clipped; the other operations clip to clipRect themselves and
    // draw nothing from a source rectangle the source does not contain (ContainsRect).
    virtual bool FillPolygon(const Point* points, int numPoints, const Rect* clipRect,
                             const Color& color, int drawMode, int offsetX, int offsetY,
                             int extra);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                          int drawMode);
    virtual void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color,
                                int drawMode);
    virtual void FillSpans(const CoverageSpan* spans, int numSpans, const Color& color,
                           int drawMode);
    virtual void FillSpansWithCoverage(const CoverageSpan* spans, int numSpans,
                                       const Color& color, int drawMode,
                                       const uint8_t* coverage, int coverageX, int coverageY,
                                       int coveragePitch, int extra);
    virtual void CopyImage(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                           int drawMode);
    virtual void CopyImageAtFloat(Image* image, float x, float y, const Rect& srcRect,
                                  const Rect& clipRect, const Color& color, int drawMode);
    virtual void CopyImageRotated(Image* image, float x, float y, const Rect& srcRect,
                                  const Rect& clipRect, const Color& color, int drawMode,
                                  double angle, float centerX, float centerY);
    virtual void CopyImageStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                                    const Rect& clipRect, const Color& color, int drawMode,
                                    bool fastStretch);
    virtual void CopyImageTransformed(Image* image, float x, float y, const Matrix3& matrix,
                                      const Rect& clipRect, const Color& color, int drawMode,
                                      const Rect& srcRect, bool linearBlend);
    virtual void DrawTexturedTriangles(Image* texture, const TriVertex* vertices,
                                       int numTriangles, const Rect& clipRect,
                                       const Color& color, int drawMode, float offsetX,
                                       float offsetY, bool linearBlend);
    virtual void CopyImageFlipped(Image* image, int x, int y, const Rect& srcRect,
                                  const Color& color, int drawMode);
    virtual void CopyImageStretchedFlipped(Image* image, const Rect& destRect,
                                           const Rect& srcRect, const Rect& clipRect,
                                           const Color& color, int drawMode, bool fastStretch);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetCelWidth() const { return mWidth / mNumCols; }
    int GetCelHeight() const { return mHeight / mNumRows; }
    Rect GetCelRect(int cel) const;
    // Whether a source rectangle has an area and lies wholly inside the picture. Drawing from
    // any other is refused whole, on every route: clipped to the picture, a cel past the last
    // one (a frame count in a data file larger than the picture's) would show part of a
    // neighbour or a sliver.
    bool ContainsRect(const Rect& rect) const;
    // Takes the other's cel grid and a copy of its animation.
    void CopyAttributes(const Image& other);
};

// Size of a possibly missing image: a missing one logs the fact and reads as 1024, so that
// callers computing with the size keep running.
int ImageWidth(const Image* image);
int ImageHeight(const Image* image);

// The destination of a drawing context made without an image: draws nothing.
extern Image gPlaceholderImage;

}  // namespace Lumo
