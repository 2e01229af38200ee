// Software rotated, stretched, matrix and triangle drawing of MemoryImage, and the coverage
// span fill.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/AddClampTable.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/SoftwareTriangles.h"
#include "graphics/SourcePixels.h"

namespace Lumo {

// Rotates the corners of a srcRect-sized box by angle about (centerX, centerY), its top-left at
// (x, y), then clips their axis-aligned box to clipRect; false when nothing remains. Example: 10
// by 4 turned by pi/2 about (5, 2) at (0, 0) spans x 3..7 and y -3..7.
bool MemoryImage::GetRotatedBounds(float x, float y, const Rect& srcRect, const Rect& clipRect,
                                   double angle, FRect& bounds, float centerX, float centerY) {
    const float c = std::cos(float(angle)), s = std::sin(float(angle));
    const float w = float(srcRect.mWidth), h = float(srcRect.mHeight);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    float minX = 1e7f, minY = 1e7f, maxX = -1e7f, maxY = -1e7f;
    for (const auto& p : corners) {
        const float px = p[0] - centerX, py = p[1] - centerY;
        const float X = px * c + py * s + centerX + x;
        const float Y = py * c - px * s + centerY + y;
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    // The extents are float differences, as the corners are.
    const float width = maxX - minX, height = maxY - minY;
    const FRect box = FRect(minX, minY, width, height)
                          .Intersection(FRect(clipRect.mX, clipRect.mY, clipRect.mWidth,
                                              clipRect.mHeight));
    if (!(box.mWidth > 0 && box.mHeight > 0)) return false;
    bounds = box;
    return true;
}

namespace {

// Narrows the columns [first, last] of a row so that the 2 by 2 footprint of every sample
// stays inside a source of `size` pixels along this axis; false when the row is empty.
bool LimitSpan(int64_t pos, int64_t step, int64_t size, int64_t& first, int64_t& last) {
    // pos is a 16.16 source coordinate at column 0 and step its change per column; each bound
    // solves pos + i * step against the allowed range, with integer division truncating toward
    // zero, and can only shrink [first, last].
    const int64_t whole = pos >> 16;
    if (step < 0) {
        if (whole < 0) return false;
        first = std::max(first, (size * 65536 - 0x27FFF - pos) / step);
        last = std::min(last, (0x7FFF - pos) / step);
    } else if (step > 0) {
        // Example for step 65536, pos 0, size 10: first becomes 1 and last int(557057 / 65536) =
        // 8, so whole parts 1..8 are sampled and source pixel 9 is the last read.
        if (whole >= size - 1) return false;
        first = std::max(first, (0x10000 - pos) / step);
        last = std::min(last, (size * 65536 - 0x17FFF - pos) / step);
    } else if (!(pos >= 0 && pos < (size - 1) * 65536)) {
        return false;
    }
    return true;
}

// One bilinear footprint: its four pixels, each pixel's weight multiplied by its own alpha, and
// their sum, which serves as the sample's alpha.
struct RotatedSample {
    uint32_t p[4];  // top-left, top-right, bottom-left, bottom-right
    uint32_t a[4];  // alpha weights
    uint32_t total;
};

// Turns the 16.16 fractions into four bilinear weights and scales each by its pixel's alpha to
// 0..255. Clearing bit 0 and adding 1 keeps fx and fy in 1..65535, so no product reaches 2^32.
// Four opaque pixels at a whole position give b[0] = 65534 and a total of 254.
template <typename Src>
inline void Sample(const Src& src, size_t index, size_t stride, int32_t u, int32_t v,
                   RotatedSample& out) {
    out.p[0] = src[index];
    out.p[1] = src[index + 1];
    out.p[2] = src[index + stride];
    out.p[3] = src[index + stride + 1];
    const uint32_t fx = (uint32_t(u) & 0xFFFE) + 1, fy = (uint32_t(v) & 0xFFFE) + 1;
    const uint32_t b[4] = {((65536 - fx) * (65536 - fy)) >> 16, ((65536 - fy) * fx) >> 16,
                           ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
    out.total = 0;
    for (int k = 0; k < 4; ++k) {
        out.a[k] = ((out.p[k] >> 24) * b[k]) >> 16;
        out.total += out.a[k];
    }
}

// Sum of one channel (at `shift`) weighted by the alpha weights.
inline uint32_t WeightedSum(const RotatedSample& s, int shift) {
    uint32_t sum = 0;
    for (int k = 0; k < 4; ++k) sum += ((s.p[k] >> shift) & 0xFF) * s.a[k];
    return sum;
}

// Opaque enough: written as is; otherwise premultiplied over-compositing divided back by the
// new alpha.
inline uint32_t CompositeRotated(uint32_t d, uint32_t A, uint32_t sr, uint32_t sg, uint32_t sb) {
    // Totals of 251 and up count as opaque; as traced in Sample, even fully opaque pixels total
    // 254, not 255.
    if (A >= 251) return 0xFF000000 | (sr << 16) | (sg << 8) | sb;
    const uint32_t da = d >> 24;
    // k is the transparency left under both layers; A is 1..250 here, so k is at most 255 and 256
    // - k is never zero. Example: A = 128 over da = 0 gives k = 128 and alpha 127.
    const uint32_t k = ((256 - A) * (256 - da)) >> 8;
    auto channel = [&](uint32_t dc, uint32_t sc) {
        const uint32_t D = (dc * da) >> 8;
        return (((256 - A) * D + 256 * sc) / (256 - k)) & 255;
    };
    return ((255 - k) << 24) | (channel((d >> 16) & 0xFF, sr) << 16) |
           (channel((d >> 8) & 0xFF, sg) << 8) | channel(d & 0xFF, sb);
}

// What a rotated blit walks: destination rows from the bounds, and the source rectangle.
struct RotatedWalk {
    uint32_t* dest;
    int destWidth;
    FRect bounds;
    size_t stride, origin;  // source row length and the source rectangle's first pixel
    int64_t W, H;           // source rectangle size
    // Placement, rotation centre, and the cosine and sine that map each row's left pixel back into
    // the source.
    float x, y, centerX, centerY, c, s;
    // 16.16 change in source u and v per destination column, from the cosine and sine of the
    // angle.
    int64_t du, dv;
};

template <bool Additive, bool White, typename Src>
void RotatedRows(const Src& src, const RotatedWalk& w, const Color& color) {
    const uint32_t ca = uint32_t(color.mAlpha);
    const uint32_t cr = uint32_t(color.mRed), cg = uint32_t(color.mGreen),
                   cb = uint32_t(color.mBlue);
    // Additive colourizing scales by colour x alpha / 255.
    const uint32_t fr = cr * ca / 255, fg = cg * ca / 255, fb = cb * ca / 255;
    const auto& sat = gAddClampTable;
    const int left = int(w.bounds.mX), top = int(w.bounds.mY);

    for (int r = 0; r < w.bounds.mHeight; ++r) {
        const float fx0 = float(left) - w.centerX - w.x;
        const float fy0 = float(top + r) - w.centerY - w.y;
        int64_t u = int64_t((fx0 * w.c - fy0 * w.s + w.centerX) * 65536);
        int64_t v = int64_t((fy0 * w.c + fx0 * w.s + w.centerY) * 65536);
        int64_t first = 0, last = int64_t(w.bounds.mWidth - 1.0);
        if (!LimitSpan(u, w.du, w.W, first, last) || !LimitSpan(v, w.dv, w.H, first, last))
            continue;
        u += first * w.du;
        v += first * w.dv;
        uint32_t* d = w.dest + size_t(top + r) * w.destWidth + left;
        for (int64_t i = first; i <= last; ++i, u += w.du, v += w.dv) {
            RotatedSample smp;
            Sample(src, w.origin + size_t(v >> 16) * w.stride + size_t(u >> 16), w.stride,
                   int32_t(u), int32_t(v), smp);
            // Plain colourizing scales each alpha weight by the colour's alpha over 256 and
            // re-sums the total, so a translucent colour fades the sample.
            if constexpr (!Additive && !White) {
                smp.total = 0;
                for (uint32_t& a : smp.a) {
                    a = (a * ca) >> 8;
                    smp.total += a;
                }
            }
            if (smp.total == 0) continue;
            uint32_t& dp = d[i];
            uint32_t sr, sg, sb;
            if constexpr (White) {
                sr = WeightedSum(smp, 16) >> 8;
                sg = WeightedSum(smp, 8) >> 8;
                sb = WeightedSum(smp, 0) >> 8;
            } else if constexpr (!Additive) {
                // (c + 1) makes a channel of 255 a factor of 256, so full colour leaves the
                // weighted sum's value unchanged.
                sr = ((WeightedSum(smp, 16) * (cr + 1)) >> 16) & 255;
                sg = (((WeightedSum(smp, 8) >> 8) * (cg + 1)) >> 8) & 255;
                sb = (((WeightedSum(smp, 0) >> 8) * (cb + 1)) >> 8) & 255;
            } else {
                sr = ((WeightedSum(smp, 16) >> 8) * fr) >> 8;
                sg = (WeightedSum(smp, 8) * fg) >> 16;
                sb = (WeightedSum(smp, 0) * fb) >> 16;
            }
            if constexpr (Additive) {
                // Each channel is looked up in gAddClampTable at destination channel plus source
                // channel; the destination alpha is kept.
                dp = (dp & 0xFF000000) | (uint32_t(sat[((dp >> 16) & 0xFF) + sr]) << 16) |
                     (uint32_t(sat[((dp >> 8) & 0xFF) + sg]) << 8) | sat[(dp & 0xFF) + sb];
            } else {
                dp = CompositeRotated(dp, smp.total, sr, sg, sb);
            }
        }
    }
}

}  // namespace

// Draws srcRect of image rotated by angle about (centerX, centerY) at (x, y), clipped: drawMode 0
// composites, any other mode adds. The source is marked drawn before any early return, and pixels
// are marked changed only if WithSourcePixels reports a read.
void MemoryImage::CopyImageRotated(Image* image, float x, float y, const Rect& srcRect,
                                   const Rect& clipRect, const Color& color, int drawMode,
                                   double angle, float centerX, float centerY) {
    image->mDrawn = true;
    if (!image->ContainsRect(srcRect)) return;
    FRect bounds;
    if (!GetRotatedBounds(x, y, srcRect, clipRect, angle, bounds, centerX, centerY)) return;
    auto* srcImage = dynamic_cast<MemoryImage*>(image);
    if (!srcImage) return;
    uint32_t* pixels = GetPixels();
    if (!pixels) return;

    const size_t stride = size_t(srcImage->mWidth);
    // origin is srcRect's first pixel in the source, so sample positions and the LimitSpan sizes
    // are relative to srcRect.
    const RotatedWalk walk{pixels,
                           mWidth,
                           bounds,
                           stride,
                           size_t(srcRect.mY) * stride + size_t(srcRect.mX),
                           srcRect.mWidth,
                           srcRect.mHeight,
                           x,
                           y,
                           centerX,
                           centerY,
                           std::cos(float(angle)),
                           std::sin(float(angle)),
                           int64_t(std::cos(angle) * 65536),
                           int64_t(std::sin(angle) * 65536)};
    const bool white = color == gColorWhite;
    const bool drawn = WithSourcePixels(*srcImage, [&](const auto& src) {
        if (drawMode == 0) {
            if (white)
                RotatedRows<false, true>(src, walk, color);
            else
                RotatedRows<false, false>(src, walk, color);
        } else {
            if (white)
                RotatedRows<true, true>(src, walk, color);
            else
                RotatedRows<true, false>(src, walk, color);
        }
    });
    if (drawn) MarkPixelsChanged();
}

// Clips dest to clipRect and cuts the source by the same proportions into a float rectangle.
// Example: src 0,0 100x100 onto dest 0,0 200x200 clipped to 50,0 100x200 gives scale 0.5 and part
// 25,0 50x100.
bool MemoryImage::MapStretchClip(const Rect& src, const Rect& clipRect, const Rect& dest,
                                 FRect& srcOut, Rect& destOut) {
    if (dest.mWidth <= 0 || dest.mHeight <= 0) return false;
    const Rect clipped = dest.Intersection(clipRect);
    const double sx = double(src.mWidth) / dest.mWidth, sy = double(src.mHeight) / dest.mHeight;
    const FRect part((clipped.mX - dest.mX) * sx + src.mX, (clipped.mY - dest.mY) * sy + src.mY,
                     (clipped.mWidth - dest.mWidth) * sx + src.mWidth,
                     (clipped.mHeight - dest.mHeight) * sy + src.mHeight);
    if (!(part.mWidth > 0 && part.mHeight > 0)) return false;
    srcOut = part;
    destOut = clipped;
    return true;
}

// Source x is measured from dest's right edge instead, so kept columns take the mirrored part.
// Example: src 100 wide onto dest 0..200 clipped to x 0..100 gives source x 100 x 0.5 = 50, the
// right half.
bool MemoryImage::MapStretchClipMirror(const Rect& src, const Rect& clipRect, const Rect& dest,
                                       FRect& srcOut, Rect& destOut) {
    if (!MapStretchClip(src, clipRect, dest, srcOut, destOut)) return false;
    const double sx = double(src.mWidth) / dest.mWidth;
    srcOut.mX =
        ((dest.mWidth - destOut.mWidth) - (destOut.mX - dest.mX)) * sx + src.mX;
    return true;
}

// The draw mode is ignored; fastStretch picks nearest-pixel sampling, which draws only with white,
// otherwise the filtered kernel runs and ignores colour. The source is marked drawn even when
// nothing is drawn.
void MemoryImage::CopyImageStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                                     const Rect& clipRect, const Color& color, int,
                                     bool fastStretch) {
    image->mDrawn = true;
    auto* src = dynamic_cast<MemoryImage*>(image);
    if (!src || !src->ContainsRect(srcRect)) return;
    FRect part;
    Rect dest;
    if (!MapStretchClip(srcRect, clipRect, destRect, part, dest)) return;
    if (fastStretch)
        FastStretchKernel(*src, dest, part, color);
    else
        StretchKernel(*src, dest, part);
}

// Nearest-pixel stretch: u and v start at the part's corner and advance by part size over dest
// size per pixel, truncated and clamped to the last source column and row.
void MemoryImage::FastStretchKernel(MemoryImage& src, const Rect& dest, const FRect& part,
                                    const Color& color) {
    if (color != gColorWhite || dest.mWidth <= 0 || dest.mHeight <= 0) return;
    const uint32_t* srcPixels = src.GetPixels();
    uint32_t* pixels = GetPixels();
    if (!srcPixels || !pixels) return;
    const double sx = part.mWidth / dest.mWidth, sy = part.mHeight / dest.mHeight;
    const int maxX = src.mWidth - 1, maxY = src.mHeight - 1;
    double v = part.mY;
    for (int row = 0; row < dest.mHeight; ++row, v += sy) {
        const uint32_t* srcRow = srcPixels + size_t(std::min(int(v), maxY)) * src.mWidth;
        uint32_t* d = pixels + size_t(dest.mY + row) * mWidth + dest.mX;
        double u = part.mX;
        for (int col = 0; col < dest.mWidth; ++col, u += sx) {
            const uint32_t s = srcRow[std::min(int(u), maxX)];
            // Fully transparent source pixels are skipped, as OverShiftSum takes sa of 1..255.
            if (s >> 24) d[col] = OverShiftSum(d[col], s, s >> 24);
        }
    }
    MarkPixelsChanged();
}

namespace {

// Channel sums in the order blue, green, red, alpha.
struct Cell {
    uint32_t c[4];
};

inline void AddPixel(Cell& cell, uint32_t p, uint32_t weight) {
    cell.c[0] += (p & 0xFF) * weight;
    cell.c[1] += ((p >> 8) & 0xFF) * weight;
    cell.c[2] += ((p >> 16) & 0xFF) * weight;
    cell.c[3] += (p >> 24) * weight;
}

inline void AddCell(Cell& to, const Cell& from, uint32_t weight) {
    for (int k = 0; k < 4; ++k) to.c[k] += from.c[k] * weight;
}

// First pass of the filtered stretch: each buffered source row resampled to the destination
// width into `one` (rows of dest width + 4 cells), weights summing to 257.
template <typename Src>
void StretchHorizontal(const Src& pixelsIn, int srcW, const Rect& dest, const FRect& src,
                       int sx0, int sy0, int cols, int rows, std::vector<Cell>& one) {
    const int cellsPerRow = dest.mWidth + 4;
    // Enlarging: destination column j (1..dest width + 2) mixes source columns i and i + 1
    // linearly; the step puts column 1 at the part's x and column dest width at x + width - 1.
    if (dest.mWidth > src.mWidth) {
        const double step = dest.mWidth == 1 ? src.mWidth / dest.mWidth
                                             : (src.mWidth - 1.0) / (dest.mWidth - 1);
        for (int row = 0; row < rows; ++row) {
            const size_t srcRow = size_t(sy0 + row) * srcW;
            Cell* line = &one[size_t(row) * cellsPerRow];
            for (int j = 1; j <= dest.mWidth + 2; ++j) {
                const double xf = (j - 1) * step + src.mX;
                const int i = int(xf);
                // wl is the left pixel's share of 257: xf = 3.25 gives i = 3, wl = int(0.75 x 257)
                // = 192 and 65 for the right.
                const uint32_t wl = uint32_t(int((1 - (xf - i)) * 257));
                // Neighbours beyond the image repeat its edge pixel.
                AddPixel(line[j], pixelsIn[srcRow + std::clamp(i, 0, srcW - 1)], wl);
                AddPixel(line[j], pixelsIn[srcRow + std::clamp(i + 1, 0, srcW - 1)], 257 - wl);
            }
        }
    } else {
        // Shrinking: each source pixel covers [a, b) in destination columns, shifted by one cell,
        // and its weight splits at the integer boundary. Example: scale 0.5, a = 1.75 gives b =
        // 2.25 and 64 to each of cells 1 and 2.
        const double scale = dest.mWidth / src.mWidth;
        for (int row = 0; row < rows; ++row) {
            const size_t srcRow = size_t(sy0 + row) * srcW + sx0;
            Cell* line = &one[size_t(row) * cellsPerRow];
            for (int i = 0; i < cols; ++i) {
                // (sx0 - src.mX) shifts a back by the part's fractional left edge, since buffered
                // column 0 is source column sx0.
                const double a = i * scale + (sx0 - src.mX) * scale + 1.0, b = a + scale;
                const int ia = int(a), ib = int(b);
                const uint32_t p = pixelsIn[srcRow + i];
                if (ia == ib) {
                    AddPixel(line[ia], p, uint32_t(int(257 * scale)));
                } else {
                    AddPixel(line[ia], p, uint32_t(int((ib - a) * 257)));
                    AddPixel(line[ia + 1], p, uint32_t(int((b - ib) * 257)));
                }
            }
        }
    }
}

}  // namespace

// Filtered stretch: a horizontal pass into `one`, a vertical pass into `two`, then each cell is
// composited over the destination. Weights total 257 and 256, so a fully weighted 255 sums to 255
// x 65792 and returns 255 after >> 16.
void MemoryImage::StretchKernel(MemoryImage& srcImage, const Rect& dest, const FRect& src) {
    // The part widens to whole source pixels: x 2.5 of width 3 gives sx0 2 and cols ceil(3.5) = 4;
    // both are then clamped to the image.
    int sx0 = int(std::floor(src.mX)), sy0 = int(std::floor(src.mY));
    int cols = int(std::ceil(src.mX - sx0 + src.mWidth));
    int rows = int(std::ceil(src.mY - sy0 + src.mHeight));
    sx0 = std::max(sx0, 0);
    sy0 = std::max(sy0, 0);
    cols = std::min(cols, srcImage.mWidth - sx0);
    rows = std::min(rows, srcImage.mHeight - sy0);
    if (cols < 1 || rows < 1 || dest.mWidth < 1 || dest.mHeight < 1) return;
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    // One row of cells per buffered source row, dest width + 4 wide, zeroed because both passes
    // only add.
    std::vector<Cell> one(size_t(rows) * (dest.mWidth + 4), Cell{});
    const bool read = WithSourcePixels(srcImage, [&](const auto& pixelsIn) {
        StretchHorizontal(pixelsIn, srcImage.mWidth, dest, src, sx0, sy0, cols, rows, one);
    });
    if (!read) return;

    const int cellsPerRow = dest.mWidth + 4;

    // Vertical pass, weights summing to 256.
    std::vector<Cell> two(size_t(dest.mHeight + 4) * cellsPerRow, Cell{});
    auto addRow = [&](int to, int from, uint32_t weight) {
        Cell* out = &two[size_t(to) * cellsPerRow];
        const Cell* in = &one[size_t(from) * cellsPerRow];
        for (int j = 1; j <= dest.mWidth + 2; ++j) AddCell(out[j], in[j], weight);
    };
    // Enlarging: row r blends buffered rows iy and iy + 1, the lower clamped to the last; yf
    // starts at the part's fractional top because buffered row 0 is source row sy0.
    if (dest.mHeight > src.mHeight) {
        const double step = dest.mHeight == 1 ? src.mHeight / dest.mHeight
                                              : (src.mHeight - 1.0) / (dest.mHeight - 1);
        for (int r = 1; r <= dest.mHeight; ++r) {
            const double yf = (r - 1) * step + (src.mY - int(src.mY));
            const int iy = std::min(int(yf), rows - 1);
            // wu is the upper row's share of 256: yf = 2.5 gives iy = 2 and 128 to each row.
            const uint32_t wu = uint32_t(int((1 - (yf - int(yf))) * 256));
            const int lower = iy == rows - 1 ? iy : iy + 1;
            addRow(r, iy, wu);
            addRow(r, lower, 256 - wu);
        }
    } else {
        const double scale = dest.mHeight / src.mHeight;
        for (int i = 0; i < rows; ++i) {
            const double a = i * scale + (sy0 - src.mY) * scale + 1.0;
            const int ia = int(std::floor(a)), ib = int(std::floor(a + scale));
            if (ia == ib) {
                addRow(ia, i, uint32_t(int(256 * scale)));
            } else {
                addRow(ia, i, uint32_t(int((ib - a) * 256)));
                addRow(ib, i, uint32_t(int((a + scale - ib) * 256)));
            }
        }
    }

    for (int r = 0; r < dest.mHeight; ++r) {
        const Cell* in = &two[size_t(r + 1) * cellsPerRow + 1];
        uint32_t* d = pixels + size_t(dest.mY + r) * mWidth + dest.mX;
        for (int c = 0; c < dest.mWidth; ++c) {
            // A is the filtered alpha back in 0..255; an empty cell leaves the destination as it
            // was.
            const uint32_t A = in[c].c[3] >> 16;
            if (A == 0) continue;
            const uint32_t dv = d[c], da = dv >> 24;
            // New alpha adds A's share of what da leaves: A = 128 over da = 0 gives 128, over da =
            // 255 stays 255.
            const uint32_t alpha = (255 - da) * A / 255 + da;
            const uint32_t keep = 256 - A;
            // Each channel keeps (256 - A) / 256 of the destination and adds the filtered colour
            // times A / 256; the masks keep each product in its own byte.
            const uint32_t b = (((dv & 0xFF) * keep) >> 8 & 0xFF) + (((in[c].c[0] >> 16) * A) >> 8);
            const uint32_t g = (((dv & 0xFF00) * keep) >> 8 & 0xFF00) +
                               ((((in[c].c[1] >> 16) * A) >> 8) << 8);
            const uint32_t rr = (((dv & 0xFF0000) * keep) >> 8 & 0xFF0000) +
                                ((((in[c].c[2] >> 16) * A) >> 8) << 16);
            d[c] = (alpha << 24) | rr | g | b;
        }
    }
    MarkPixelsChanged();
}

// The 24-bit code applies only to an image with forced alpha and neither transparent nor
// translucent pixels; any other image reports 8888.
int MemoryImage::SoftwareFormatCode() const {
    return (mTransAlphaForced && !mHasTransparent && !mHasTranslucent) ? kFormat888
                                                                       : kFormat8888;
}

// Centres srcRect on the origin, transforms its corners by matrix, moves them to (x, y) less half
// a pixel and rasterises a four-vertex strip. Texture coordinates are fractions of the whole
// image: srcRect 16,8 64x32 in 128x64 gives u and v 0.125..0.625.
void MemoryImage::RasterizeMatrixBlit(MemoryImage* source, float x, float y,
                                      const Matrix3& matrix, const Rect& clipRect,
                                      const Color& color, int drawMode, const Rect& srcRect,
                                      uint32_t* destPixels, int destPitch, int formatCode,
                                      bool linearBlend) {
    const float w2 = srcRect.mWidth / 2.0f, h2 = srcRect.mHeight / 2.0f;
    const float corners[4][2] = {{-w2, -h2}, {w2, -h2}, {-w2, h2}, {w2, h2}};
    const float texW = float(source->mWidth), texH = float(source->mHeight);
    const float u0 = srcRect.mX / texW, u1 = (srcRect.mX + srcRect.mWidth) / texW;
    const float v0 = srcRect.mY / texH, v1 = (srcRect.mY + srcRect.mHeight) / texH;
    TriVertex strip[4];
    for (int k = 0; k < 4; ++k) {
        const float in[3] = {corners[k][0], corners[k][1], 1};
        float out[3];
        matrix.TransformVector(in, out);
        strip[k] = TriVertex{out[0] + x - 0.5f, out[1] + y - 0.5f, (k & 1) ? u1 : u0,
                             (k & 2) ? v1 : v0, 0xFFFFFFFF};
    }
    DrawSoftwareTriangles(strip, 4, source, color, drawMode, clipRect, destPixels, destPitch,
                          formatCode, linearBlend, false);
}

// Each triangle is drawn on its own from offset copies of its vertices, and uses vertex colours
// only if one of its three colours is non-zero.
void MemoryImage::RasterizeTriangleList(MemoryImage* texture, const TriVertex* vertices,
                                        int numTriangles, const Rect& clipRect,
                                        const Color& color, int drawMode, uint32_t* destPixels,
                                        int destPitch, int formatCode, float offsetX,
                                        float offsetY, bool linearBlend) {
    for (int t = 0; t < numTriangles; ++t) {
        TriVertex triangle[3];
        bool vertexColors = false;
        for (int k = 0; k < 3; ++k) {
            triangle[k] = vertices[t * 3 + k];
            triangle[k].x += offsetX;
            triangle[k].y += offsetY;
            vertexColors = vertexColors || triangle[k].color != 0;
        }
        DrawSoftwareTriangles(triangle, 3, texture, color, drawMode, clipRect, destPixels,
                              destPitch, formatCode, linearBlend, vertexColors);
    }
}

// The pitch passed is mWidth * 4 bytes of 32-bit pixels, and the format follows the image's alpha
// flags.
void MemoryImage::CopyImageTransformed(Image* image, float x, float y, const Matrix3& matrix,
                                       const Rect& clipRect, const Color& color, int drawMode,
                                       const Rect& srcRect, bool linearBlend) {
    image->mDrawn = true;
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (!source || !source->ContainsRect(srcRect)) return;
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    RasterizeMatrixBlit(source, x, y, matrix, clipRect, color, drawMode, srcRect, pixels,
                        mWidth * 4, SoftwareFormatCode(), linearBlend);
    MarkPixelsChanged();
}

void MemoryImage::DrawTexturedTriangles(Image* texture, const TriVertex* vertices,
                                        int numTriangles, const Rect& clipRect,
                                        const Color& color, int drawMode, float offsetX,
                                        float offsetY, bool linearBlend) {
    texture->mDrawn = true;
    auto* source = dynamic_cast<MemoryImage*>(texture);
    if (!source) return;
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    RasterizeTriangleList(source, vertices, numTriangles, clipRect, color, drawMode, pixels,
                          mWidth * 4, SoftwareFormatCode(), offsetX, offsetY, linearBlend);
    MarkPixelsChanged();
}

// Blends color into each span with one coverage byte per pixel, the mask's top-left at (coverageX,
// coverageY); the draw mode and last argument are ignored.
void MemoryImage::FillSpansWithCoverage(const CoverageSpan* spans, int numSpans,
                                        const Color& color, int, const uint8_t* coverage,
                                        int coverageX, int coverageY, int coveragePitch, int) {
    uint32_t* pixels = GetPixels();
    if (!pixels) return;
    const uint32_t packed = color.ToInt(), ca = uint32_t(color.mAlpha);
    for (int n = 0; n < numSpans; ++n) {
        const CoverageSpan& span = spans[n];
        uint32_t* d = pixels + size_t(span.mY) * mWidth + span.mX;
        const uint8_t* cov =
            coverage + ptrdiff_t(span.mY - coverageY) * coveragePitch + (span.mX - coverageX);
        for (int i = 0; i < span.mWidth; ++i) {
            // Coverage + 1 keeps 255 at alpha 255 as 255 while coverage 0 gives 0; a zero result
            // is skipped since OverSumShift takes 1..255.
            const uint32_t a = ((uint32_t(cov[i]) + 1) * ca) >> 8;
            if (a > 0) d[i] = OverSumShift(d[i], packed, a);
        }
    }
    MarkPixelsChanged();
}

}  // namespace Lumo
