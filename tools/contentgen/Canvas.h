// A small software canvas for drawing the stand-in pictures: filled shapes blended over
// 32-bit 0xAARRGGBB pixels, and text through an installed face.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "resources/ImageLib.h"

namespace contentgen {

struct PointF {
    float x, y;
};

// 0xAARRGGBB with the alpha scaled by a fraction.
uint32_t Faded(uint32_t argb, float alpha);
// The colour between a and b (t from 0 to 1), alpha included.
uint32_t Mix(uint32_t a, uint32_t b, float t);

class Canvas {
public:
    Canvas(int width, int height, uint32_t fill = 0);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Drawing is clipped to the clip rectangle (the whole canvas at first); cels set it.
    void SetClip(int x, int y, int width, int height);

    // Each shape is blended over what is there; edges get a pixel of anti-aliasing.
    void FillRect(float x, float y, float width, float height, uint32_t argb);
    void VerticalGradient(float x, float y, float width, float height, uint32_t top, uint32_t bottom);
    void FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb);
    void FillPolygon(const std::vector<PointF>& points, uint32_t argb);
    void Line(float x0, float y0, float x1, float y1, float thickness, uint32_t argb);
    void RectOutline(float x, float y, float width, float height, float thickness, uint32_t argb);
    // Text in DejaVu Sans, its line's top at y; centred on cx when centred is set.
    void Text(const std::string& text, float x, float y, int pixels, bool bold, uint32_t rgb,
              bool centred = false);
    // The largest size up to maxPixels at which the text fits in maxWidth (at least 6).
    static int FittingPixels(const std::string& text, float maxWidth, int maxPixels, bool bold);

    ImageLib::Image Take() { return ImageLib::Image(mWidth, mHeight, std::move(mPixels)); }

private:
    void Blend(int x, int y, uint32_t argb, float coverage);

    int mWidth, mHeight;
    int mClipX = 0, mClipY = 0, mClipRight, mClipBottom;
    std::vector<uint32_t> mPixels;
};

}  // namespace contentgen
