/*
 * Supplies the base drawing operations that every picture inherits, the cel-grid helpers, and size
 * readers that tolerate a missing image. Nearly every drawing operation here does nothing, and
 * FillPolygon returns false. DrawRect and FillSpans are built from FillRect, so a subclass that
 * overrides only FillRect also gets outlines and span fills. Copying takes the size, the cel grid
 * and a deep copy of the cel animation.
 */
#include "graphics/Image.h"

#include "base/GameLog.h"

namespace Lumo {

Image gPlaceholderImage;

// The animation is deep-copied so that each image owns its own CelAnimInfo and the two can be
// changed or destroyed independently.
Image::Image(const Image& other)
    : mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimInfo(other.mAnimInfo ? std::make_unique<CelAnimInfo>(*other.mAnimInfo) : nullptr) {}

// The base fills nothing and answers false.
bool Image::FillPolygon(const Point*, int, const Rect*, const Color&, int, int, int, int) {
    return false;
}

void Image::FillRect(const Rect&, const Color&, int) {}

// The four strips never overlap, so no pixel is written twice; in additive mode a second write
// would brighten the corners. For example, Rect(10, 20, 4, 3) gives top (10, 20, 5, 1), bottom
// (10, 23, 5, 1), left (10, 21, 1, 2) and right (14, 21, 1, 2).
void Image::DrawRect(const Rect& rect, const Color& color, int drawMode) {
    // The outline covers width + 1 by height + 1 pixels.
    const int x = rect.mX, y = rect.mY, w = rect.mWidth, h = rect.mHeight;
    FillRect(Rect(x, y, w + 1, 1), color, drawMode);
    FillRect(Rect(x, y + h, w + 1, 1), color, drawMode);
    FillRect(Rect(x, y + 1, 1, h - 1), color, drawMode);
    FillRect(Rect(x + w, y + 1, 1, h - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, int) {}

void Image::DrawLineSmooth(double, double, double, double, const Color&, int) {}

void Image::FillSpans(const CoverageSpan* spans, int numSpans, const Color& color,
                      int drawMode) {
    // Each span becomes a FillRect one pixel high, and a span count of zero draws nothing.
    for (int i = 0; i < numSpans; ++i)
        FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillSpansWithCoverage(const CoverageSpan*, int, const Color&, int, const uint8_t*,
                                  int, int, int, int) {}

void Image::CopyImage(Image*, int, int, const Rect&, const Color&, int) {}

void Image::CopyImageAtFloat(Image*, float, float, const Rect&, const Rect&, const Color&, int) {
}

void Image::CopyImageRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int,
                             double, float, float) {}

void Image::CopyImageStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int,
                               bool) {}

void Image::CopyImageTransformed(Image*, float, float, const Matrix3&, const Rect&,
                                 const Color&, int, const Rect&, bool) {}

void Image::DrawTexturedTriangles(Image*, const TriVertex*, int, const Rect&, const Color&, int,
                                  float, float, bool) {}

void Image::CopyImageFlipped(Image*, int, int, const Rect&, const Color&, int) {}

void Image::CopyImageStretchedFlipped(Image*, const Rect&, const Rect&, const Rect&,
                                      const Color&, int, bool) {}

// Cels are numbered row by row. For example, on a 64 by 32 image with 4 columns and 2 rows each
// cel is 16 by 16, and cel 5 is column 1, row 1, which gives (16, 16, 16, 16). Nothing bounds the
// cel number, so a cel past the last one yields a rectangle that ContainsRect rejects.
Rect Image::GetCelRect(int cel) const {
    int w = GetCelWidth(), h = GetCelHeight();
    return Rect((cel % mNumCols) * w, (cel / mNumCols) * h, w, h);
}

bool Image::ContainsRect(const Rect& rect) const {
    // The ends are summed in 64 bits: a rectangle whose end passes the int limit must not wrap
    // back inside.
    return rect.mX >= 0 && rect.mY >= 0 && rect.mWidth > 0 && rect.mHeight > 0 &&
           int64_t{rect.mX} + rect.mWidth <= mWidth && int64_t{rect.mY} + rect.mHeight <= mHeight;
}

// The size, the file path and the drawn flag stay as they are. When the other image has no
// animation, this one's animation is cleared.
void Image::CopyAttributes(const Image& other) {
    mNumRows = other.mNumRows;
    mNumCols = other.mNumCols;
    mAnimInfo = other.mAnimInfo ? std::make_unique<CelAnimInfo>(*other.mAnimInfo) : nullptr;
}

int ImageWidth(const Image* image) {
    if (!image) {
        GameLogWrite("[33] Image{NULL}->GetWidth() is called. Bailing out.\n");
        return 1024;
    }
    return image->GetWidth();
}

int ImageHeight(const Image* image) {
    if (!image) {
        GameLogWrite("[3] Image{NULL}->GetHeight() is called. Bailing out.\n");
        return 1024;
    }
    return image->GetHeight();
}

}  // namespace Lumo
