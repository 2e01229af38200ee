/*
 * A small software rasteriser for the generated pictures. Every shape is reduced to per-pixel
 * coverage and handed to Blend, which composites a straight-alpha 0xAARRGGBB colour over the
 * stored pixel, but only inside the clip rectangle set by SetClip. FillRect, RectOutline and Line
 * become polygons for FillPolygon's scanline coverage, and VerticalGradient is built from
 * one-pixel rows of FillRect. FillEllipse computes a soft rim itself. Text asks the system face
 * for a coverage mask and blends it pixel by pixel. Take moves the pixel buffer into the resulting
 * image.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/SystemFontFace.h"

namespace contentgen {

namespace {

// Shift 24 gives alpha, 16 red, 8 green and 0 blue.
int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

}  // namespace

uint32_t Faded(uint32_t argb, float alpha)
{
    // The scaled alpha is rounded and clamped to 0..255, so a factor above 1 cannot spill into the
    // colour bits; for example alpha 0xFF times 0.5 gives lround(127.5) = 128.
    const int a = std::clamp(int(std::lround(float(Channel(argb, 24)) * alpha)), 0, 255);
    return (uint32_t(a) << 24) | (argb & 0xFFFFFFu);
}

uint32_t Mix(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    // All four channels are interpolated independently, alpha included; halfway between channel
    // values 0x00 and 0xFF gives lround(127.5) = 128.
    for (int shift = 0; shift < 32; shift += 8) {
        const float v = float(Channel(a, shift)) + (float(Channel(b, shift)) - float(Channel(a, shift))) * t;
        out |= uint32_t(std::clamp(int(std::lround(v)), 0, 255)) << shift;
    }
    return out;
}

// The clip starts as the whole canvas, and the pixels are stored row-major, width times height.
Canvas::Canvas(int width, int height, uint32_t fill)
    : mWidth(width), mHeight(height), mClipRight(width), mClipBottom(height),
      mPixels(size_t(width) * size_t(height), fill)
{
}

void Canvas::SetClip(int x, int y, int width, int height)
{
    // The clip is clamped to the canvas, so Blend never indexes outside the buffer; a rectangle
    // wholly outside, or with a non-positive size, leaves right <= left and nothing is drawn.
    mClipX = std::max(0, x);
    mClipY = std::max(0, y);
    mClipRight = std::min(mWidth, x + width);
    mClipBottom = std::min(mHeight, y + height);
}

void Canvas::Blend(int x, int y, uint32_t argb, float coverage)
{
    // Pixels outside the clip and zero or negative coverage change nothing.
    if (x < mClipX || y < mClipY || x >= mClipRight || y >= mClipBottom || coverage <= 0.0f) return;
    uint32_t& dst = mPixels[size_t(y) * size_t(mWidth) + size_t(x)];
    // Coverage is capped at 1 because FillPolygon's summed spans can slightly exceed it.
    const float sa = float(Channel(argb, 24)) / 255.0f * std::min(coverage, 1.0f);
    const float da = float(Channel(dst, 24)) / 255.0f;
    // This is the "over" operator for alpha: source alpha 0.5 over an opaque pixel gives 1, and
    // over a transparent one gives 0.5.
    const float oa = sa + da * (1.0f - sa);
    // When both are transparent, the pixel is left as it is, which also avoids dividing by zero
    // below.
    if (oa <= 0.0f) return;
    uint32_t out = uint32_t(std::lround(oa * 255.0f)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        // Each contribution is weighted by its alpha and then divided by the result's alpha to get
        // a straight colour again; half-covered red 255 over a transparent pixel gives (255 * 0.5)
        // / 0.5 = 255, so the colour stays full while only the alpha halves.
        const float c = (float(Channel(argb, shift)) * sa + float(Channel(dst, shift)) * da * (1.0f - sa)) / oa;
        out |= uint32_t(std::clamp(int(std::lround(c)), 0, 255)) << shift;
    }
    dst = out;
}

void Canvas::FillRect(float x, float y, float width, float height, uint32_t argb)
{
    // Going through FillPolygon gives fractional edges partial coverage instead of snapping them
    // to whole pixels.
    FillPolygon({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}, argb);
}

void Canvas::VerticalGradient(float x, float y, float width, float height, uint32_t top, uint32_t bottom)
{
    // One one-pixel row is drawn per pixel row the area touches. t runs from 0 at row y to 1 at
    // row y + height - 1: with y 10 and height 5, rows 10 to 14 get t = 0, 0.25, 0.5, 0.75 and 1.
    // A height of 1 or less uses only the top colour.
    const int y0 = int(std::floor(y)), y1 = int(std::ceil(y + height));
    for (int row = y0; row < y1; ++row) {
        const float t = height > 1 ? (float(row) - y) / (height - 1) : 0.0f;
        FillRect(x, float(row), width, 1.0f, Mix(top, bottom, std::clamp(t, 0.0f, 1.0f)));
    }
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb)
{
    // Zero or negative radii draw nothing.
    if (rx <= 0 || ry <= 0) return;
    const int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    const int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The pixel centre is measured in units of the radii, so 1 lies on the rim.
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            // Distance outside the rim in pixels, roughly, for a soft edge.
            const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
            // A coverage of 0.5 - d ramps from 1 about half a pixel inside the rim to 0 about half
            // a pixel outside; Blend ignores values at or below 0 and caps values above 1.
            Blend(x, y, argb, 0.5f - d);
        }
}

void Canvas::FillPolygon(const std::vector<PointF>& points, uint32_t argb)
{
    // Fewer than three points enclose no area.
    if (points.size() < 3) return;
    // The bounding box limits which rows and columns are scanned.
    float top = points[0].y, bottom = points[0].y, minX = points[0].x, maxX = points[0].x;
    for (const PointF& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // Four sample rows per pixel row, exact horizontal coverage per span: even-odd filling.
    constexpr int kSub = 4;
    std::vector<float> coverage;
    // Columns are limited to the clip as well; right is exclusive.
    const int left = std::max(mClipX, int(std::floor(minX)));
    const int right = std::min(mClipRight, int(std::ceil(maxX)));
    if (right <= left) return;
    for (int y = std::max(mClipY, int(std::floor(top))); y < std::min(mClipBottom, int(std::ceil(bottom))); ++y) {
        // Coverage is reset for each pixel row.
        coverage.assign(size_t(right - left + 1), 0.0f);
        for (int s = 0; s < kSub; ++s) {
            // The four samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel row.
            const float sy = float(y) + (float(s) + 0.5f) / kSub;
            std::vector<float> xs;
            for (size_t i = 0; i < points.size(); ++i) {
                const PointF& a = points[i];
                const PointF& b = points[(i + 1) % points.size()];
                // The half-open test counts a vertex lying on the sample line only once.
                // Horizontal edges never pass it, so b.y - a.y is never zero here.
                if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                    xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            // Sorted crossings are paired into inside spans. An area enclosed twice is therefore
            // empty, which is what makes PaintPanel's rim a ring; a leftover odd crossing is
            // ignored.
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                const float xa = std::clamp(xs[i], float(left), float(right));
                const float xb = std::clamp(xs[i + 1], float(left), float(right));
                // Each pixel gets the length of the span that overlaps it, divided by kSub. A span
                // from 2.5 to 4.25 adds 0.5, 1 and 0.25 quarters to pixels 2, 3 and 4.
                for (int x = int(std::floor(xa)); x < int(std::ceil(xb)); ++x) {
                    const float c = std::min(xb, float(x + 1)) - std::max(xa, float(x));
                    if (c > 0) coverage[size_t(x - left)] += c / kSub;
                }
            }
        }
        for (int x = left; x < right; ++x) Blend(x, y, argb, coverage[size_t(x - left)]);
    }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float thickness, uint32_t argb)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) return;
    // This is the segment's unit normal scaled to half the thickness, so the quad is centred on
    // the segment; a zero-length segment returns before this point.
    const float nx = -dy / length * thickness / 2, ny = dx / length * thickness / 2;
    FillPolygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, argb);
}

void Canvas::RectOutline(float x, float y, float width, float height, float t, uint32_t argb)
{
    // The side bars fit between the top and bottom bars, so no corner pixel is blended twice and a
    // translucent colour stays even.
    FillRect(x, y, width, t, argb);
    FillRect(x, y + height - t, width, t, argb);
    FillRect(x, y + t, t, height - 2 * t, argb);
    FillRect(x + width - t, y + t, t, height - 2 * t, argb);
}

void Canvas::Text(const std::string& text, float x, float y, int pixels, bool bold, uint32_t rgb, bool centred)
{
    // A face is built on every call, at the requested pixel size and weight.
    const plat::SystemFontFace face("DejaVu Sans", pixels, bold, false, false);
    const int width = face.TextWidth(text);
    const int height = face.Height();
    // Coverage drawn white on black, then blended in the colour.
    std::vector<uint32_t> mask(size_t(width) * size_t(height), 0);
    // The mask is drawn at its own origin, and its blue channel is read back as coverage.
    face.DrawText(mask.data(), width, height, 0, 0, text, 0xFFFFFF);
    // When centred is set, x is the middle of the text; otherwise it is the left edge.
    const int left = int(std::lround(centred ? x - float(width) / 2 : x));
    const int top = int(std::lround(y));
    // The colour is forced opaque, and the mask's coverage becomes the blend coverage.
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            Blend(left + col, top + row, 0xFF000000u | rgb,
                  float(mask[size_t(row) * size_t(width) + size_t(col)] & 0xFF) / 255.0f);
}

}  // namespace contentgen

namespace contentgen {

int Canvas::FittingPixels(const std::string& text, float maxWidth, int maxPixels, bool bold)
{
    int pixels = maxPixels;
    // The size shrinks by an eighth each step, at least 1, until the text fits or the size reaches
    // 6: 60, 53, 47, 42 and so on. The result is never below 6, even when the text still does not
    // fit.
    while (pixels > 6 && float(plat::SystemFontFace("DejaVu Sans", pixels, bold, false, false).TextWidth(text)) > maxWidth)
        pixels -= std::max(1, pixels / 8);
    return std::max(pixels, 6);
}

}  // namespace contentgen
