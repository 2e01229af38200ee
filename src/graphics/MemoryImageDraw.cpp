// Software fills, lines and blits of MemoryImage. Arguments arrive translated and clipped.
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "graphics/AddClampTable.h"
#include "graphics/BlitSimd.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/SourcePixels.h"

namespace Lumo {

namespace {

// Conversion toward zero that saturates instead of overflowing.
int TruncToInt(double v) {
    // Catches NaN as well as values at or below the minimum, because any comparison with NaN is
    // false, so NaN returns the int minimum.
    if (!(v > double(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
    // Positive infinity and anything at or past the maximum also saturate, so a huge slope such as
    // 1e300 yields the int maximum instead of undefined behaviour.
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(v);
}

// A channel 0..255 put into its 8-bit field (mask 0xFF0000, 0xFF00 or 0xFF), rounded so
// that 255 becomes 254.
uint32_t PlaceChannel(uint32_t c, uint32_t mask) { return ((c * mask + (mask >> 1)) >> 8) & mask; }

// Bresenham walk shared by the two line kernels, along the major axis a while stepping the
// minor axis b; the normal kernel folds the start fraction into its initial error. Rounding
// that would carry the walk past the end points' box stops it.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, bool foldFraction, Plot plot) {
    // The end points' bounding box; the walk stops once a minor-axis step would leave it, which
    // keeps truncation from spilling one pixel past an end.
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // A 45-degree line (equal spans) walks along y.
    const bool yMajor = std::fabs(x2 - x1) <= std::fabs(y2 - y1);
    double a1 = yMajor ? y1 : x1, b1 = yMajor ? x1 : y1;
    double a2 = yMajor ? y2 : x2, b2 = yMajor ? x2 : y2;
    // Swapping both coordinates makes the major axis run upward, so the loop below can always
    // increment a.
    if (a2 - a1 < 0) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const double da = a2 - a1;
    const int bstep = b2 - b1 < 0 ? -1 : 1;
    const double db = std::fabs(b2 - b1);
    auto outside = [&](int x, int y) { return x < minX || y < minY || x > maxX || y > maxY; };

    int b = int(b1);
    yMajor ? plot(b, int(a1)) : plot(int(a1), b);
    // Integer Bresenham increments built from the double spans. For (0,0) to (4,2): da=4, db=2, so
    // inc1=4 and inc2=-4, with a start error of 0.
    const int inc1 = int(2 * db), inc2 = int((db - da) * 2);
    // The folded form adds inc1 times the fractional part of b1, so a start of b1=2.5 with inc1=4
    // begins with 2 more error and steps earlier.
    int err = foldFraction ? int(inc1 * (b1 - int(b1)) + int(2 * db - da)) : int(2 * db - da);
    // Starts one past the truncated start point and runs while a is within the double end, so the
    // end pixel is plotted when a2 is whole. Tracing (0,0) to (4,2) plots (1,0), (2,1), (3,1) and
    // (4,2).
    for (int a = int(a1 + 1.0); a <= a2; ++a) {
        if (err > 0) {
            b += bstep;
            err += inc2;
            // Only a minor-axis step can leave the box; returning ends the whole walk without
            // plotting that pixel.
            if (yMajor ? outside(b, a) : outside(a, b)) return;
        } else {
            err += inc1;
        }
        yMajor ? plot(b, a) : plot(a, b);
    }
}

}  // namespace

// The draw mode is ignored; every fill draws the same way.
void MemoryImage::FillRect(const Rect& rect, const Color& color, int) {
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    const uint32_t packed = color.ToInt();
    const uint32_t sa = uint32_t(color.mAlpha);
    for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y) {
        uint32_t* row = pixels + size_t(y) * mWidth + rect.mX;
        // Alpha 255 stores the packed colour directly, alpha 0 leaves the rows untouched, and
        // anything else blends each pixel.
        if (sa == 255) {
            std::fill_n(row, rect.mWidth, packed);
        } else if (sa != 0) {
            for (int i = 0; i < rect.mWidth; ++i) row[i] = OverSumShift(row[i], packed, sa);
        }
    }
    // Marked even when alpha 0 changed nothing; only a missing pixel buffer skips the mark.
    MarkPixelsChanged();
}

// Zero is alpha 0 with black colour, so cleared pixels count as transparent.
void MemoryImage::ClearRect(const Rect& rect) {
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
        std::fill_n(pixels + size_t(y) * mWidth + rect.mX, rect.mWidth, 0u);
    MarkPixelsChanged();
}

namespace {

// Horizontal and vertical lines are filled rectangles; true when the line was one.
bool LineAsRect(Image& image, double x1, double y1, double x2, double y2, const Color& color,
                int drawMode) {
    // The horizontal case is tested first, so a zero-length line becomes a 1x1 fill. For x 5 to 2
    // at y 3 the fill is Rect(2,3,4,1).
    if (y1 == y2) {
        const int left = int(std::min(x1, x2)), right = int(std::max(x1, x2));
        // FillRect marks the pixels changed itself, which is why callers return right after a true
        // result.
        image.FillRect(Rect(left, int(y1), right - left + 1, int(y2 - y1 + 1.0)), color, drawMode);
        return true;
    }
    if (x1 == x2) {
        const int top = int(std::min(y1, y2)), bottom = int(std::max(y1, y2));
        image.FillRect(Rect(int(x1), top, int(x2 - x1 + 1.0), bottom - top + 1), color, drawMode);
        return true;
    }
    return false;
}

}  // namespace

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                           int drawMode) {
    if (LineAsRect(*this, x1, y1, x2, y2, color, drawMode)) return;
    // Draw modes other than 0 and 1 plot nothing but still mark the image changed.
    if (drawMode == 0)
        NormalLine(x1, y1, x2, y2, color);
    else if (drawMode == 1)
        AdditiveLine(x1, y1, x2, y2, color);
    MarkPixelsChanged();
}

void MemoryImage::NormalLine(double x1, double y1, double x2, double y2, const Color& color) {
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    const uint32_t a = uint32_t(color.mAlpha);
    // An opaque colour overwrites pixels with PlaceChannel's rounding and opaque alpha.
    if (a == 255) {
        const uint32_t value = 0xFF000000 | PlaceChannel(uint32_t(color.mRed), 0xFF0000) |
                               PlaceChannel(uint32_t(color.mGreen), 0xFF00) |
                               PlaceChannel(uint32_t(color.mBlue), 0xFF);
        WalkLine(x1, y1, x2, y2, true,
                 [&](int x, int y) { pixels[size_t(y) * mWidth + x] = value; });
        return;
    }
    // Rounded premultiply: with a=128, a channel of 255 becomes (255*128+128)>>8 = 128.
    auto premultiply = [a](int c) { return (uint32_t(c) * a + 128) >> 8; };
    const uint32_t value = 0xFF000000 | PlaceChannel(premultiply(color.mRed), 0xFF0000) |
                           PlaceChannel(premultiply(color.mGreen), 0xFF00) |
                           PlaceChannel(premultiply(color.mBlue), 0xFF);
    // Destination weight. Each destination field below is scaled by keep with a bias just under
    // half before the shift, then the premultiplied colour is added and alpha is forced to 0xFF.
    const uint32_t keep = 256 - a;
    WalkLine(x1, y1, x2, y2, true, [&](int x, int y) {
        uint32_t& d = pixels[size_t(y) * mWidth + x];
        // Example with a=128: a destination channel of 200 keeps (200*128+127)>>8 = 100.
        d = value + ((((d & 0xFF0000) * keep + 0x7F8000) >> 8) & 0xFF0000) +
            ((((d & 0xFF00) * keep + 0x7F80) >> 8) & 0xFF00) +
            ((((d & 0xFF) * keep + 0x7F) >> 8) & 0xFF);
    });
}

void MemoryImage::AdditiveLine(double x1, double y1, double x2, double y2, const Color& color) {
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    // Colour channels are scaled by alpha/255 with integer division, so red 255 at alpha 128 adds
    // 128.
    const int a = color.mAlpha;
    const int r = color.mRed * a / 255, g = color.mGreen * a / 255, b = color.mBlue * a / 255;
    // No start fraction is folded here, unlike the normal kernel.
    WalkLine(x1, y1, x2, y2, false, [&](int x, int y) {
        uint32_t& d = pixels[size_t(y) * mWidth + x];
        // Each channel sum (up to 510) goes through the saturating add table; the result is always
        // opaque.
        d = 0xFF000000 | (uint32_t(gAddClampTable[((d >> 16) & 0xFF) + r]) << 16) |
            (uint32_t(gAddClampTable[((d >> 8) & 0xFF) + g]) << 8) |
            gAddClampTable[(d & 0xFF) + b];
    });
}

void MemoryImage::DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color,
                                 int drawMode) {
    if (LineAsRect(*this, x1, y1, x2, y2, color, drawMode)) return;
    // Only mode 0 draws a smooth line; other modes just mark the image changed.
    if (drawMode == 0) SmoothLine(x1, y1, x2, y2, color);
    MarkPixelsChanged();
}

void MemoryImage::SmoothLine(double x1, double y1, double x2, double y2, const Color& color) {
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    const uint32_t packed = color.ToInt();
    const int alpha = color.mAlpha;
    // Coverage is scaled by (alpha+1)/256, so alpha 127 turns full coverage 255 into 127. Unlike
    // the Bresenham kernels, this plot rejects coordinates outside the image.
    auto plot = [&](int x, int y, int weight) {
        if (alpha != 255) weight = (weight * (alpha + 1)) >> 8;
        if (weight <= 0 || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        uint32_t& d = pixels[size_t(y) * mWidth + x];
        d = OverSumShift(d, packed, uint32_t(weight));
    };

    int x1i = int(x1), y1i = int(y1), x2i = int(x2), y2i = int(y2);
    // Reordering the end points makes y increase; x may then run either way.
    if (y1i > y2i) {
        std::swap(x1i, x2i);
        std::swap(y1i, y2i);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int dxi = x2i - x1i;
    const int dyi = y2i - y1i;
    double ddx = x2 - x1;
    const double ddy = y2 - y1;
    int xdir = 1;
    // Mirroring makes dxi and ddx non-negative, and xdir carries the real horizontal direction.
    if (dxi < 0) {
        dxi = -dxi;
        xdir = -1;
        ddx = -ddx;
    }
    // The 16.16 fraction accumulator starts at the product of the start point's fractional
    // offsets.
    int acc = TruncToInt(std::fabs(x1 - x1i) * std::fabs(y1 - y1i) * 65536);
    // Minor-axis advance per major step in 16.16. From (0,0) to (4,1) it is 0.25, which is 16384.
    const int slope = dxi >= dyi ? TruncToInt(ddy / ddx * 65536) : TruncToInt(ddx / ddy * 65536);
    // The high byte of the fraction splits 255 between the main pixel and its neighbour on the
    // minor axis.
    auto mainWeight = [&] { return 255 - ((acc >> 8) & 255); };
    auto neighbourWeight = [&] { return (acc >> 8) & 255; };

    int x = x1i, y = y1i;
    plot(x, y, mainWeight());
    if (dxi >= dyi) {
        // Plots only the dxi-1 interior steps; the end pixel is plotted separately below.
        for (int i = 0; i < dxi - 1; ++i) {
            acc += slope;
            // Crossing 1.0 moves one row down and keeps only the fraction. For (0,0) to (4,1),
            // x=1..3 get main weights 191, 127, 63 and the row below gets 64, 128, 192.
            if (acc > 65535) {
                acc &= 65535;
                ++y;
            }
            x += xdir;
            plot(x, y, mainWeight());
            if (y < mHeight - 1) plot(x, y + 1, neighbourWeight());
        }
    } else {
        for (int i = 0; i < dyi - 1; ++i) {
            acc += slope;
            if (acc > 65535) {
                acc &= 65535;
                x += xdir;
            }
            ++y;
            plot(x, y, mainWeight());
            // The neighbour lies one column further along xdir.
            plot(x + xdir, y, neighbourWeight());
        }
    }
    // The end point takes the weight left by the last step, 63 in the (4,1) example.
    plot(x2i, y2i, mainWeight());
}

void MemoryImage::CopyImage(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                            int drawMode) {
    // The source is flagged as drawn before the type check, so even a source of another type that
    // is not drawn gets the flag.
    image->mDrawn = true;
    auto* src = dynamic_cast<MemoryImage*>(image);
    if (!src) return;
    // Modes other than 0 and 1 copy nothing; marking changes is left to the blit kernels.
    if (drawMode == 0)
        NormalBlit(*src, x, y, srcRect, color);
    else if (drawMode == 1)
        AdditiveBlit(*src, x, y, srcRect, color);
}

namespace {

// Where a blit reads and writes: the source rectangle's rows and the destination rows.
struct BlitArea {
    uint32_t* dest;
    int destWidth;
    int srcWidth;
    Rect srcRect;
    int x, y;

    // Index into the source pixels using the source's own width as the row pitch.
    size_t SourceRow(int row) const {
        return size_t(srcRect.mY + row) * srcWidth + srcRect.mX;
    }
    uint32_t* DestRow(int row) const { return dest + size_t(y + row) * destWidth + x; }
};

// Draws count pixels of a row: the vector kernel takes the leading pixels where there is
// one (sources of direct pixels only), pixel(d, s) the rest.
template <typename Src, typename Vector, typename Pixel>
void DrawRow(const Src& source, size_t s0, uint32_t* d, int count, Vector vector, Pixel pixel) {
    // The vector kernel returns how many leading pixels it wrote (0 without SIMD); other source
    // types start every pixel on the scalar path.
    int i = 0;
    if constexpr (std::is_same_v<Src, DirectPixels>) i = vector(d, source.pixels + s0, count);
    for (; i < count; ++i) d[i] = pixel(d[i], source[s0 + i]);
}

// Opaque destination, white colour: one decision per run of equal alpha class. Opaque runs
// are copied, translucent ones blended onto the opaque destination, transparent ones skipped.
template <typename Src>
void RunBlit(const Src& source, const uint8_t* runs, const BlitArea& area, const BlitSimd::Kernels* simd) {
    const int w = area.srcRect.mWidth;
    auto vector = [simd](uint32_t* d, const uint32_t* s, int n) {
        return simd ? simd->blendOntoOpaque(d, s, n) : 0;
    };
    // The destination is opaque, so the result is forced opaque and weighted by source alpha.
    auto pixel = [](uint32_t d, uint32_t s) { return 0xFF000000 | MixShiftSum(d, s, s >> 24); };
    for (int row = 0; row < area.srcRect.mHeight; ++row) {
        const size_t s0 = area.SourceRow(row);
        uint32_t* d = area.DestRow(row);
        int col = 0;
        while (col < w) {
            // The run table entry at a pixel gives the length of the run starting there; it is cut
            // at the rectangle's right edge.
            const int r = std::min(int(runs[s0 + col]), w - col);
            // The first pixel's alpha decides the whole run.
            const uint32_t a = source[s0 + col] >> 24;
            if (a == 255) {
                if constexpr (std::is_same_v<Src, DirectPixels>)
                    std::copy_n(source.pixels + s0 + col, r, d + col);
                else
                    for (int i = col; i < col + r; ++i) d[i] = source[s0 + i];
            } else if (a != 0) {
                DrawRow(source, s0 + col, d + col, r, vector, pixel);
            }
            col += r;
        }
    }
}

// White colour over a destination that may hold alpha.
template <typename Src>
void WhiteBlit(const Src& source, const BlitArea& area, const BlitSimd::Kernels* simd) {
    auto vector = [simd](uint32_t* d, const uint32_t* s, int n) { return simd ? simd->over(d, s, n) : 0; };
    auto pixel = [](uint32_t dv, uint32_t s) {
        const uint32_t sa = s >> 24;
        // Fully transparent source pixels leave the destination unchanged.
        if (sa == 0) return dv;
        // Over an opaque pixel the result stays opaque and the weight is the source alpha.
        return (dv >> 24) == 255 ? 0xFF000000 | MixShiftSum(dv, s, sa) : OverShiftSum(dv, s, sa);
    };
    for (int row = 0; row < area.srcRect.mHeight; ++row)
        DrawRow(source, area.SourceRow(row), area.DestRow(row), area.srcRect.mWidth, vector, pixel);
}

// Colourized: the source alpha scaled by the colour's, each channel by its colour value
// (grey colours take one factor for all three).
template <bool Grey, typename Src>
void TintBlit(const Src& source, const BlitArea& area, const Color& color, const BlitSimd::Kernels* simd) {
    // For grey colours red equals green and blue, so red serves as the one factor k.
    const uint32_t k = uint32_t(color.mRed), cr = uint32_t(color.mRed),
                   cg = uint32_t(color.mGreen), cb = uint32_t(color.mBlue);
    uint8_t scaledAlpha[256];
    // Source alpha scaled by the colour's alpha: at colour alpha 128, source alpha 255 becomes
    // 128.
    for (uint32_t a = 0; a < 256; ++a) scaledAlpha[a] = uint8_t(a * uint32_t(color.mAlpha) / 255);
    const BlitSimd::TintArgs args{uint32_t(color.mAlpha), cr, cg, cb, Grey};
    auto vector = [simd, &args](uint32_t* d, const uint32_t* s, int n) {
        return simd ? simd->tint(d, s, n, args) : 0;
    };
    auto pixel = [&](uint32_t dv, uint32_t s) {
        const uint32_t sa = scaledAlpha[s >> 24];
        if (sa == 0) return dv;
        // Looked up by scaled source alpha and destination alpha, giving the blend weight w and
        // the resulting alpha na.
        const OverWeights o = gOverWeights[(sa << 8) | (dv >> 24)];
        const uint32_t wt = o.w, keep = 256 - wt;
        uint32_t mixed;
        if constexpr (Grey) {
            // Red and blue share one multiply through the 0x00FF00FF mask; masking after the shift
            // drops the bits that spill between fields.
            const uint32_t rb = ((((dv & 0x00FF00FF) * keep) >> 8) +
                                 (((((s & 0x00FF00FF) * k) >> 8) & 0x00FF00FF) * wt >> 8)) &
                                0x00FF00FF;
            const uint32_t g =
                ((((dv & 0xFF00) * keep) >> 8) + ((s & 0xFF00) * k * wt >> 16)) & 0xFF00;
            mixed = rb | g;
        } else {
            const uint32_t b =
                ((((dv & 0xFF) * keep) >> 8) + ((s & 0xFF) * wt * cb >> 16)) & 0xFF;
            const uint32_t g =
                ((((dv & 0xFF00) * keep) >> 8) + ((s & 0xFF00) * wt * cg >> 16)) & 0xFF00;
            const uint32_t r =
                ((((dv & 0xFF0000) * keep) >> 8) + ((((s & 0xFF0000) * wt) >> 8) * cr >> 8)) &
                0xFF0000;
            mixed = r | g | b;
        }
        return (uint32_t(o.na) << 24) | mixed;
    };
    for (int row = 0; row < area.srcRect.mHeight; ++row)
        DrawRow(source, area.SourceRow(row), area.DestRow(row), area.srcRect.mWidth, vector, pixel);
}

// Saturating add on the packed fields, destination alpha kept. Without a colour the factor
// step is left out; without translucent source pixels the alpha step is left out.
template <bool White, bool Translucent, typename Src>
void AddBlit(const Src& source, const BlitArea& area, uint32_t fr, uint32_t fg, uint32_t fb,
             const BlitSimd::Kernels* simd) {
    const auto& sat = gAddClampTable;
    const BlitSimd::AddArgs args{fr, fg, fb, White, Translucent};
    auto vector = [simd, &args](uint32_t* d, const uint32_t* s, int n) {
        return simd ? simd->add(d, s, n, args) : 0;
    };
    auto pixel = [&](uint32_t dv, uint32_t s) {
        // Channels stay in their packed fields, so each factor step is a multiply and a shift by
        // 8.
        uint32_t r = s & 0xFF0000, g = s & 0xFF00, b = s & 0xFF;
        if constexpr (!White) {
            r = (r * fr) >> 8;
            g = (g * fg) >> 8;
            b = (b * fb) >> 8;
        }
        if constexpr (Translucent) {
            const uint32_t sa = s >> 24;
            r = (r * sa) >> 8;
            g = (g * sa) >> 8;
            b = (b * sa) >> 8;
        }
        // Each field sum is shifted to the low byte to index the saturating table (0..510);
        // destination alpha passes through.
        return (dv & 0xFF000000) | (uint32_t(sat[((dv & 0xFF0000) + r) >> 16]) << 16) |
               (uint32_t(sat[((dv & 0xFF00) + g) >> 8]) << 8) | sat[(dv & 0xFF) + b];
    };
    for (int row = 0; row < area.srcRect.mHeight; ++row)
        DrawRow(source, area.SourceRow(row), area.DestRow(row), area.srcRect.mWidth, vector, pixel);
}

}  // namespace

void MemoryImage::NormalBlit(MemoryImage& src, int x, int y, const Rect& srcRect,
                             const Color& color) {
    // The run table is used only for a white colour onto a destination whose summary flags report
    // no transparent or translucent pixels.
    const bool white = color == gColorWhite;
    const bool opaqueDest = !mHasTransparent && !mHasTranslucent;
    const uint8_t* runs = (white && opaqueDest) ? src.BuildAlphaRunTable() : nullptr;
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    const BlitArea area{pixels, mWidth, src.mWidth, srcRect, x, y};
    // Grey colours use the single-factor tint kernel.
    const bool grey = color.mRed == color.mGreen && color.mGreen == color.mBlue;
    const BlitSimd::Kernels* simd = BlitSimd::Active();
    // WithSourcePixels chooses the source pixel form and reports whether it drew; the generic
    // lambda instantiates each kernel for every form.
    const bool drawn = WithSourcePixels(src, [&](const auto& source) {
        if (runs)
            RunBlit(source, runs, area, simd);
        else if (white)
            WhiteBlit(source, area, simd);
        else if (grey)
            TintBlit<true>(source, area, color, simd);
        else
            TintBlit<false>(source, area, color, simd);
    });
    // Only a blit that actually drew marks the pixels changed.
    if (drawn) MarkPixelsChanged();
}

void MemoryImage::AdditiveBlit(MemoryImage& src, int x, int y, const Rect& srcRect,
                               const Color& color) {
    // Refreshes the source's alpha summary so the choice of translucent kernel matches its current
    // pixels.
    src.RecomputeTransAlpha();
    const bool translucent = src.mHasTranslucent;
    const bool white = color == gColorWhite;
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    const BlitArea area{pixels, mWidth, src.mWidth, srcRect, x, y};
    const uint32_t ca = uint32_t(color.mAlpha);
    // Colour factors are premultiplied by alpha over 255: red 255 at alpha 128 gives 128, which
    // the kernel applies as 128/256.
    const uint32_t fr = uint32_t(color.mRed) * ca / 255, fg = uint32_t(color.mGreen) * ca / 255,
                   fb = uint32_t(color.mBlue) * ca / 255;
    const BlitSimd::Kernels* simd = BlitSimd::Active();
    const bool drawn = WithSourcePixels(src, [&](const auto& source) {
        // Four instantiations let each pixel skip the colour multiply for white and the alpha
        // multiply for sources without translucent pixels.
        if (white && translucent)
            AddBlit<true, true>(source, area, fr, fg, fb, simd);
        else if (white)
            AddBlit<true, false>(source, area, fr, fg, fb, simd);
        else if (translucent)
            AddBlit<false, true>(source, area, fr, fg, fb, simd);
        else
            AddBlit<false, false>(source, area, fr, fg, fb, simd);
    });
    if (drawn) MarkPixelsChanged();
}

void MemoryImage::CopyImageAtFloat(Image* image, float x, float y, const Rect& srcRect,
                                   const Rect& clipRect, const Color& color, int drawMode) {
    image->mDrawn = true;
    // A float-positioned copy is a rotated copy with angle 0 about the origin.
    CopyImageRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

}  // namespace Lumo
