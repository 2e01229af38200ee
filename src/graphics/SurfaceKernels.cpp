/*
 * Software kernels that write straight into a locked 16- or 32-bit surface: fills, stepped and
 * smoothed lines, native-word copies and run-length blends, direct ARGB blends, coverage spans,
 * nearest-neighbour stretches and a bilinear rotated blit. Each public entry picks a uint16_t or
 * uint32_t template from the surface's bit count and does nothing at other depths. Fills and lines
 * share colour "forms", which compute their per-channel terms once and then apply them per pixel;
 * additive results saturate through the tables ChannelTables builds. Where BlitSimd::Active()
 * supplies kernels and the format suits them, a vector callback draws the leading pixels of a run
 * or row and scalar code finishes it. Fills, copies, blends, coverage spans and stretches write
 * the given area unchecked, so callers pass areas inside the surface; lines and the rotated blit
 * check against the surface themselves.
 */
#include "graphics/SurfaceKernels.h"

#include "graphics/BlitSimd.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Lumo::SurfaceKernels {

namespace {

// Spread layouts of 5-6-5 and 5-5-5: green sits in the upper half-word, red and blue in the lower.
// Each field then has at least five clear bits above it, so one multiply by a weight of 0 to 32
// cannot carry into the next field.
constexpr uint32_t kSpread565 = 0x07E0F81F;
constexpr uint32_t kSpread555 = 0x03E07C1F;

// The pitch is in bytes; the row offset is formed in ptrdiff_t so large surfaces do not overflow
// int.
template <typename T>
T* RowPtr(const plat::LockedPixels& s, int y)
{
    return reinterpret_cast<T*>(s.bits + ptrdiff_t(y) * s.pitch);
}

// Red, green and blue masks in that order; every per-channel array in this file uses the same
// order unless it says otherwise.
struct Masks {
    uint32_t m[3];
    explicit Masks(const plat::PixelFormat& f) : m{f.redMask, f.greenMask, f.blueMask} {}
};

// The spread mask of a 16-bit layout with green in the middle, or 0 for other masks.
uint32_t SpreadMask(const plat::PixelFormat& f)
{
    // Only the green mask is checked; the red and blue masks are assumed from it.
    if (f.bitCount != 16) return 0;
    if (f.greenMask == 0x07E0) return kSpread565;
    if (f.greenMask == 0x03E0) return kSpread555;
    return 0;
}

// Spread copies the 16-bit pixel into both halves and keeps the fields of the spread mask; Fold
// brings green back beside red and blue, and the caller's narrowing to 16 bits drops the upper
// half.
uint32_t Spread(uint32_t v16, uint32_t mask) { return ((v16 << 16) | v16) & mask; }
uint32_t Fold(uint32_t v) { return (v >> 16) | v; }

// Converts toward zero, saturating where a double leaves the 32-bit range.
int32_t Trunc(double v)
{
    // NaN fails both comparisons and comes out as INT_MIN.
    if (!(v > double(INT_MIN))) return INT_MIN;
    if (!(v < double(INT_MAX))) return INT_MAX;
    return int32_t(v);
}

// Saturates like Trunc, NaN included, and rounds halves away from zero.
int32_t Nearest(double v)
{
    if (!(v > double(INT_MIN))) return INT_MIN;
    if (!(v < double(INT_MAX))) return INT_MAX;
    return int32_t(std::lround(v));
}

// ---- Colour forms of the fills and lines ----

// The value a normal fill or line stores: opaque, or the source terms of a translucent
// colour to which the destination terms are added per pixel.
struct NormalForm {
    // Kind chooses how the channel scaling rounds, so fills at each depth and lines keep their own
    // results.
    enum Kind { Fill16, Fill32, Line } kind;
    Masks masks;
    uint32_t alpha;
    uint32_t value = 0;  // opaque value, or the source terms

    // Each colour byte is scaled into its field as colour x mask / 256. Every term is masked to
    // its own field, so the terms can be summed or or-ed.
    NormalForm(Kind k, const plat::PixelFormat& f, const Rgba& c) : kind(k), masks(f), alpha(c.alpha)
    {
        const uint32_t col[3] = {c.red, c.green, c.blue};
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = masks.m[i];
            if (alpha == 255) {
                switch (kind) {
                // Fill16 adds the whole mask before the shift so that 255 fills the field: for red
                // 0xF800, 255 x 0xF800 + 0xF800 = 0xF80000, which shifts to 0xF800. Line adds half
                // the mask, rounding to nearest; Fill32 adds nothing.
                case Fill16: value |= ((col[i] * m + m) >> 8) & m; break;
                case Fill32: value |= ((col[i] * m) >> 8) & m; break;
                case Line: value |= ((col[i] * m + (m >> 1)) >> 8) & m; break;
                }
            } else {
                switch (kind) {
                // The colour is weighted by alpha first and then scaled into the field. Example
                // for 5-bit blue under Fill16: colour 255 at alpha 128 gives (32640 + 128) >> 8 =
                // 128, then (128 x 31 + 31) >> 8 = 15.
                case Fill16: value += ((((col[i] * alpha + 128) >> 8) * m + m) >> 8) & m; break;
                case Fill32: value += ((((col[i] * alpha + 127) >> 8) * m + m) >> 8) & m; break;
                case Line: value += ((((col[i] * alpha + 128) >> 8) * m + (m >> 1)) >> 8) & m; break;
                }
            }
        }
    }

    // An opaque form ignores the destination. Otherwise each destination field is kept in the
    // share 256 - alpha with the same rounding as the source terms: alpha 128 halves it, alpha 0
    // keeps it whole. Bits outside the three masks come out 0.
    uint32_t Apply(uint32_t d) const
    {
        if (alpha == 255) return value;
        const uint32_t ia = 256 - alpha;
        uint32_t v = value;
        for (uint32_t m : masks.m) {
            switch (kind) {
            case Fill16: v += (((d & m) * ia + m) >> 8) & m; break;
            case Fill32: v += (((d & m) * ia) >> 8) & m; break;
            case Line: v += (((d & m) * ia + (m >> 1)) >> 8) & m; break;
            }
        }
        return v;
    }
};

// The additive form: per channel the addend (c x a / 255) brought down to the channel's
// bits, saturated through the display's table.
struct AdditiveForm {
    // Holds the per-channel addend. Apply reads the clamp tables at a field value plus an addend,
    // so the Channels passed must describe this format's own fields.
    Masks masks;
    uint32_t shift[3];
    const uint32_t* clamp[3];
    uint32_t add[3];

    AdditiveForm(const plat::PixelFormat& f, const Rgba& c, const Channels& ch)
        : masks(f),
          shift{ch.redShift, ch.greenShift, ch.blueShift},
          clamp{ch.redClamp, ch.greenClamp, ch.blueClamp}
    {
        const uint32_t col[3] = {c.red, c.green, c.blue};
        const uint32_t bits[3] = {ch.redBits, ch.greenBits, ch.blueBits};
        // Example: 6-bit green, colour 200 at alpha 255, gives 200 >> 2 = 50.
        for (int i = 0; i < 3; ++i) add[i] = (col[i] * c.alpha / 255) >> (8 - bits[i]);
    }

    uint32_t Apply(uint32_t d) const
    {
        uint32_t v = 0;
        // A field of at most max plus an addend of at most max indexes 0 to 2 x max, which
        // ChannelTables covers; the table saturates the sum at max.
        for (int i = 0; i < 3; ++i) v |= clamp[i][((d & masks.m[i]) >> shift[i]) + add[i]] << shift[i];
        return v;
    }
};

template <typename T, typename Form>
void FillRows(const plat::LockedPixels& s, int x, int y, int width, int height, const Form& form)
{
    // No clipping here; a zero or negative width or height writes nothing.
    for (int row = y; row < y + height; ++row) {
        T* p = RowPtr<T>(s, row) + x;
        for (int i = 0; i < width; ++i) p[i] = T(form.Apply(p[i]));
    }
}

template <typename Form>
void FillAny(const plat::LockedPixels& s, int x, int y, int width, int height, const Form& form)
{
    // Other depths are left untouched.
    if (s.format.bitCount == 16)
        FillRows<uint16_t>(s, x, y, width, height, form);
    else if (s.format.bitCount == 32)
        FillRows<uint32_t>(s, x, y, width, height, form);
}

// The one-pixel walk; plot receives every visited pixel.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, Plot plot)
{
    // The box of the two endpoints; the walk stops when a minor-axis step leaves it.
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    auto outside = [&](int x, int y) { return x < minX || x > maxX || y < minY || y > maxY; };
    double dx = x2 - x1, dy = y2 - y1;
    // The axis with the larger extent is walked one pixel at a time; equal extents take the
    // vertical branch. The endpoints are swapped so that the walked axis increases, and the other
    // axis steps by +1 or -1.
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dx < 0) {
            dx = -dx;
            dy = -dy;
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int step = 1;
        if (dy < 0) {
            dy = -dy;
            step = -1;
        }
        // Starts at the truncated start point, which moves a negative coordinate toward zero
        // rather than down. Example (0, 0) to (4, 2): e = 0, s1 = -4 and s0 = 4, plotting (0, 0),
        // (1, 0), (2, 1), (3, 1) and (4, 2).
        plot(Trunc(x1), Trunc(y1));
        int y = Trunc(y1);
        int x = Trunc(x1) + 1;
        int e = Trunc(2 * dy - dx);
        const int s1 = Trunc((dy - dx) * 2);
        const int s0 = Trunc(2 * dy);
        // The fraction of the start's minor coordinate moves the decision value, so a line
        // starting between rows steps at the matching place.
        e = Trunc(e + s0 * (y1 - Trunc(y1)));
        while (x <= x2) {
            if (e > 0) {
                e += s1;
                y += step;
                // Checked only when the minor coordinate moves; the walked coordinate is bounded
                // by the loop condition.
                if (outside(x, y)) break;
            } else {
                e += s0;
            }
            plot(x, y);
            ++x;
        }
    } else {
        // The same walk with the axes exchanged.
        if (dy < 0) {
            dx = -dx;
            dy = -dy;
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int step = 1;
        if (dx < 0) {
            dx = -dx;
            step = -1;
        }
        plot(Trunc(x1), Trunc(y1));
        int x = Trunc(x1);
        int y = Trunc(y1 + 1.0);
        int e = Trunc(2 * dx - dy);
        const int s1 = Trunc((dx - dy) * 2);
        const int s0 = Trunc(2 * dx);
        e = Trunc(e + s0 * (x1 - Trunc(x1)));
        while (y <= y2) {
            if (e > 0) {
                e += s1;
                x += step;
                if (outside(x, y)) break;
            } else {
                e += s0;
            }
            plot(x, y);
            ++y;
        }
    }
}

template <typename T, typename Form>
void LineRows(const plat::LockedPixels& s, double x1, double y1, double x2, double y2, const Form& form)
{
    // Pixels off the surface are skipped one by one, and the walk carries on past them.
    WalkLine(x1, y1, x2, y2, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
        T* p = RowPtr<T>(s, y) + x;
        *p = T(form.Apply(*p));
    });
}

template <typename Form>
void LineAny(const plat::LockedPixels& s, double x1, double y1, double x2, double y2, const Form& form)
{
    if (s.format.bitCount == 16)
        LineRows<uint16_t>(s, x1, y1, x2, y2, form);
    else if (s.format.bitCount == 32)
        LineRows<uint32_t>(s, x1, y1, x2, y2, form);
}

// Blends colour value k over a pixel with weight w (0..256).
template <typename T>
void WeightPixel(const plat::LockedPixels& s, int x, int y, uint32_t k, uint32_t w)
{
    // Checked against the surface, so the smooth line may run past its edges.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
    T* p = RowPtr<T>(s, y) + x;
    const uint32_t d = *p;
    // Whatever the masks, the three low bytes are blended as a red-blue pair and green, and the
    // top byte comes out 0.
    if constexpr (sizeof(T) == 4) {
        *p = ((((k & 0x00FF00FF) * w + (d & 0x00FF00FF) * (256 - w)) >> 8) & 0x00FF00FF) |
             ((((k & 0x0000FF00) * w + (d & 0x0000FF00) * (256 - w)) >> 8) & 0x0000FF00);
    } else {
        const uint32_t spread = SpreadMask(s.format);
        if (spread) {
            // Both weights are cut to five bits, and they sum to at most 32, so each field stays
            // within its maximum and the two folded halves add without carrying. For example, w =
            // 128 gives 16 and 16.
            const uint32_t sv = ((Spread(k, spread) * (w >> 3)) >> 5) & spread;
            const uint32_t dv = ((Spread(d, spread) * ((256 - w) >> 3)) >> 5) & spread;
            *p = T(Fold(sv) + Fold(dv));
        } else {
            uint32_t v = 0;
            for (uint32_t m : Masks(s.format).m) v |= (((k & m) * w + (d & m) * (256 - w)) >> 8) & m;
            *p = T(v);
        }
    }
}

template <typename T>
void SmoothLine(const plat::LockedPixels& s, double x1, double y1, double x2, double y2, const Rgba& c)
{
    // The colour is scaled into the surface's fields once, as the coverage span does.
    const Masks masks(s.format);
    const uint32_t col[3] = {c.red, c.green, c.blue};
    uint32_t k = 0;
    for (int i = 0; i < 3; ++i) k |= ((col[i] * masks.m[i]) >> 8) & masks.m[i];

    // Endpoints are truncated toward zero and swapped so that y increases along the walk.
    int x0 = Trunc(x1), y0 = Trunc(y1), xe = Trunc(x2), ye = Trunc(y2);
    if (ye < y0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(x0, xe);
        std::swap(y0, ye);
    }
    int dxi = xe - x0;
    const int dyi = ye - y0;
    double dxf = x2 - x1;
    const double dyf = y2 - y1;
    int step = 1;
    if (dxi < 0) {
        dxi = -dxi;
        dxf = -dxf;
        step = -1;
    }
    // The seed is the product of the two fractional parts of the start, as a 16-bit fraction.
    int32_t e = Nearest(std::fabs(x1 - x0) * std::fabs(y1 - y0) * 65536.0);
    // 255 less the high byte of the fraction: a fraction of 0 gives 255 and 0x8000 gives 127.
    auto weight = [&]() { return uint32_t(255 - ((e >> 8) & 0xFF)); };
    auto draw = [&](int x, int y, uint32_t w) {
        // The colour's alpha scales the weight by (alpha + 1) / 256, so alpha 255 leaves it whole
        // and alpha 0 clears it.
        if (c.alpha != 255) w = (w * (c.alpha + 1)) >> 8;
        WeightPixel<T>(s, x, y, k, w);
    };
    int x = x0, y = y0;
    // A steeper line walks y and carries its x fraction; equal extents take the x-walking branch.
    if (dxi < dyi) {
        const int32_t slope = Nearest(dxf / dyf * 65536.0);
        draw(x, y, weight());
        for (int i = 0; i < dyi - 1; ++i) {
            // The slope in 16.16 is added in unsigned arithmetic, so it wraps instead of
            // overflowing as signed. A slope of 0.25 carries into a step on the fourth addition.
            e = int32_t(uint32_t(e) + uint32_t(slope));
            if (e > 0xFFFF) {
                e &= 0xFFFF;
                x += step;
            }
            ++y;
            draw(x, y, weight());
            // The pixel and its neighbour on the minor axis share 255 between them, spreading the
            // line across the two.
            draw(x + step, y, 255 - weight());
        }
    } else {
        const int32_t slope = Nearest(dyf / dxf * 65536.0);
        draw(x, y, weight());
        for (int i = 0; i < dxi - 1; ++i) {
            e = int32_t(uint32_t(e) + uint32_t(slope));
            if (e > 0xFFFF) {
                e &= 0xFFFF;
                ++y;
            }
            x += step;
            draw(x, y, weight());
            draw(x, y + 1, 255 - weight());
        }
    }
    // The end pixel and the start pixel are drawn once each; with both integer extents 0 the loop
    // runs no times and only these two draws happen.
    draw(xe, ye, weight());
}

// ---- Blits ----

template <typename T>
void CopyNativeT(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, bool skipTransparent)
{
    // Every pixel written as it is: whole rows, narrowed in vectors at 16 bits.
    const bool straight = !skipTransparent && !src.indices;
    // A null result leaves every row to the scalar loop.
    const BlitSimd::Kernels* simd = BlitSimd::Active();
    for (int row = 0; row < a.height; ++row) {
        T* d = RowPtr<T>(s, a.destY + row) + a.destX;
        const int base = (a.srcY + row) * src.stride + a.srcX;
        int i = 0;
        if constexpr (sizeof(T) == 4) {
            // At 32 bits a native word is the destination pixel itself, so a straight row is a
            // plain copy.
            if (straight) {
                std::copy_n(src.native + base, a.width, d);
                continue;
            }
        } else if (straight && simd) {
            // Returns how many leading pixels it narrowed; the loop below goes on from there.
            i = simd->nativeCopy16(d, src.native + base, a.width);
        }
        for (; i < a.width; ++i) {
            const uint32_t n = src.At(base + i);
            // The top byte of a native word is the source alpha; T(n) keeps only the low half at
            // 16 bits.
            if (skipTransparent && (n >> 24) == 0) continue;
            d[i] = T(n);
        }
    }
}

// Walks the runs of every row; skip(firstNative) says whether a run is passed over, and
// every pixel of the others becomes pixel(dest, native, firstNative). vector(dest, native,
// count, firstNative) may draw the leading pixels of a run first, left to right from native
// words in destination order, and returns how many it drew: straight from a source of native
// words per pixel, or from the run's words put in that order first (mirrored or indexed).
template <typename T, typename Skip, typename Pixel, typename Vector>
void WalkRuns(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, bool mirrored, Skip skip,
              Pixel pixel, Vector vector)
{
    // Allocated once per call and sized to the width, which bounds every run, since a run is
    // capped by the width left in the row.
    std::vector<uint32_t> ordered;
    if (mirrored || src.indices) ordered.resize(size_t(a.width));
    for (int row = 0; row < a.height; ++row) {
        T* d = RowPtr<T>(s, a.destY + row) + a.destX;
        int index = (a.srcY + row) * src.stride + a.srcX;
        // A mirrored row is filled from the right: the first run lands at the right edge,
        // reversed.
        int left = mirrored ? a.width : 0;  // the run's leftmost destination pixel, mirrored: after it
        while (left != (mirrored ? 0 : a.width)) {
            // Example: width 10 with 7 columns already filled and a stored run of 5 draws 3.
            const int run = std::min<int>(src.runs[index], mirrored ? left : a.width - left);
            if (mirrored) left -= run;
            // The whole run is skipped or drawn on the test of its first pixel alone.
            const uint32_t first = src.At(index);
            if (!skip(first)) {
                const uint32_t* words = src.native + index;
                // With indices, src.native holds the words looked up by index rather than the
                // row's words, so such runs are always translated into the buffer first.
                if (!ordered.empty()) {
                    uint32_t* out = ordered.data();
                    const int last = run - 1;
                    if (src.indices) {
                        const uint8_t* in = src.indices + index;
                        if (mirrored)
                            for (int j = 0; j < run; ++j) out[j] = src.native[in[last - j]];
                        else
                            for (int j = 0; j < run; ++j) out[j] = src.native[in[j]];
                    } else {
                        for (int j = 0; j < run; ++j) out[j] = words[last - j];
                    }
                    words = out;
                }
                T* p = d + left;
                // Whatever the vector callback leaves, from the returned count on, the scalar
                // pixel function finishes.
                for (int j = vector(p, words, run, first); j < run; ++j) p[j] = T(pixel(p[j], words[j], first));
            }
            index += run;
            if (!mirrored) left += run;
        }
    }
}

// The byte position (0, 1, 2) of each channel of a 32-bit format with one byte per channel,
// red, green, blue; false for other formats.
bool BytePositions(const plat::PixelFormat& f, int pos[3])
{
    // Each mask must be one whole byte at shift 0, 8 or 16, and no two may share a byte. Red
    // 0x00FF0000, green 0xFF00 and blue 0xFF give positions 2, 1 and 0; a zero mask fails the
    // test.
    if (f.bitCount != 32) return false;
    const uint32_t m[3] = {f.redMask, f.greenMask, f.blueMask};
    for (int i = 0; i < 3; ++i) {
        const uint32_t shift = MaskShift(m[i]);
        if (m[i] != (0xFFu << shift) || shift > 16 || shift % 8 != 0) return false;
        pos[i] = int(shift / 8);
    }
    return pos[0] != pos[1] && pos[1] != pos[2] && pos[0] != pos[2];
}

// Whether the display's channels describe the format's own masks, so that the saturation
// tables are plain per-field minimums the vector kernels can stand in for.
bool ChannelsMatch(const plat::PixelFormat& f, const Channels& ch)
{
    // True when every shift and width equals the one read from the surface's own masks.
    return ch.redShift == MaskShift(f.redMask) && ch.greenShift == MaskShift(f.greenMask) &&
           ch.blueShift == MaskShift(f.blueMask) && ch.redBits == MaskBits(f.redMask) &&
           ch.greenBits == MaskBits(f.greenMask) && ch.blueBits == MaskBits(f.blueMask);
}

template <typename T>
void BlendAlphaRunsT(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, const Rgba& c,
                     bool mirrored)
{
    const Masks masks(s.format);
    const uint32_t spread = SpreadMask(s.format);
    // A run whose first pixel has alpha 0 is skipped whole.
    auto skip = [](uint32_t first) { return (first >> 24) == 0; };
    const BlitSimd::Kernels* simd = BlitSimd::Active();
    // An untinted blend: the native words are used as they are.
    if (c.IsWhite()) {
        auto vector = [&](T* d, const uint32_t* n, int count, uint32_t first) -> int {
            if (!simd) return 0;
            if constexpr (sizeof(T) == 4) {
                // An opaque run is copied whole, even where a vector kernel exists.
                if ((first >> 24) == 255) {
                    std::copy_n(n, count, d);
                    return count;
                }
                return simd->nativeBlend32(d, n, count);
            } else {
                if (!spread) return 0;
                if ((first >> 24) == 255) return simd->nativeCopy16(d, n, count);
                return simd->nativeBlend16(d, n, count, spread == kSpread565);
            }
        };
        WalkRuns<T>(s, a, src, mirrored, skip, [&](uint32_t d, uint32_t n, uint32_t first) -> uint32_t {
            // Without a vector kernel, an opaque run reaches here and is copied a word at a time.
            if ((first >> 24) == 255) return n;
            const uint32_t ia = 256 - (n >> 24);
            if constexpr (sizeof(T) == 4) {
                return ((((d & 0x00FF00FF) * ia) >> 8) & 0x00FF00FF) + ((((d & 0x0000FF00) * ia) >> 8) & 0x0000FF00) + n;
            } else {
                if (spread) {
                    // The destination weight in fifths of the spread form: alpha 128 gives ia 128
                    // and a weight of 16 of 32. The native word's fields are added unscaled, so
                    // they act as the alpha-weighted source.
                    const uint32_t v = ((Spread(d, spread) * (ia >> 3)) >> 5) & spread;
                    return Fold(v) + n;
                }
                uint32_t v = n;
                for (uint32_t m : masks.m) v += (((d & m) * ia) >> 8) & m;
                return v;
            }
        }, vector);
        return;
    }
    const uint32_t ca = c.alpha;
    // The tint, weighted by its alpha, becomes factors out of 256: colour 255 at alpha 128 gives
    // 128.
    const uint32_t kc[3] = {c.red * ca / 255, c.green * ca / 255, c.blue * ca / 255};
    // With equal factors one multiplier serves all channels, which the pair arithmetic and the
    // grey vector kernels need.
    const bool grey = kc[0] == kc[1] && kc[1] == kc[2];
    const uint32_t k = kc[0];
    // Opaque only when the run's first pixel and the tint are both opaque.
    auto opaqueRun = [ca](uint32_t first) { return (first >> 24) == 255 && ca == 255; };
    // 32-bit surfaces: the grey form for any masks, the per-channel form for byte fields;
    // 16-bit: the 5-6-5 and 5-5-5 layouts.
    int pos[3] = {2, 1, 0};
    BlitSimd::NativeTintArgs tint{{k, k, k}, ca, false, grey};
    // At 32 bits the grey form works on any masks and the per-channel form needs byte fields; at
    // 16 bits both need a spread layout. The short circuit leaves pos at its default for grey
    // tints.
    const bool tintVector = sizeof(T) == 4 ? grey || BytePositions(s.format, pos) : spread != 0;
    // Factors are placed from the lowest field up: by byte position at 32 bits, and blue, green,
    // red at 16 bits from the default positions.
    if (tintVector && !grey)
        for (int i = 0; i < 3; ++i) tint.factor[pos[i]] = kc[i];
    auto vector = [&](T* d, const uint32_t* n, int count, uint32_t first) -> int {
        if (!simd || !tintVector) return 0;
        BlitSimd::NativeTintArgs run = tint;
        run.opaque = opaqueRun(first);
        if constexpr (sizeof(T) == 4)
            return simd->nativeTint32(d, n, count, run);
        else
            return simd->nativeTint16(d, n, count, run, spread == kSpread565);
    };
    // A 16-bit grey tint without a spread layout goes to the per-channel form below.
    if (grey && (sizeof(T) == 4 || spread)) {
        WalkRuns<T>(s, a, src, mirrored, skip, [&](uint32_t d, uint32_t n, uint32_t first) -> uint32_t {
            if constexpr (sizeof(T) == 4) {
                if (opaqueRun(first))
                    return ((((n & 0x00FF00FF) * k) >> 8) & 0x00FF00FF) + ((((n & 0x0000FF00) * k) >> 8) & 0x0000FF00);
                // The pixel's alpha is scaled by the tint's: alpha 255 under tint alpha 128 gives
                // ia 128.
                const uint32_t ia = 256 - (n >> 24) * ca / 255;
                return ((((d & 0x00FF00FF) * ia + (n & 0x00FF00FF) * k) >> 8) & 0x00FF00FF) +
                       ((((d & 0x0000FF00) * ia + (n & 0x0000FF00) * k) >> 8) & 0x0000FF00);
            } else {
                // Five-bit forms of the factor and of the pixel's low half, for the spread
                // multiply.
                const uint32_t k5 = k >> 3;
                const uint32_t ns = ((n & 0xFFFF) | (n << 16)) & spread;
                uint32_t v;
                if (opaqueRun(first)) {
                    v = ((ns * k5) >> 5) & spread;
                } else {
                    const uint32_t ia5 = (256 - (n >> 24) * ca / 255) >> 3;
                    v = ((Spread(d, spread) * ia5 + ns * k5) >> 5) & spread;
                }
                return Fold(v);
            }
        }, vector);
        return;
    }
    // Any tint on any masks: each field is scaled by its own factor and added to the weighted
    // destination.
    WalkRuns<T>(s, a, src, mirrored, skip, [&](uint32_t d, uint32_t n, uint32_t first) -> uint32_t {
        uint32_t v = 0;
        if (opaqueRun(first)) {
            for (int i = 0; i < 3; ++i) v += (((n & masks.m[i]) * kc[i]) >> 8) & masks.m[i];
        } else {
            const uint32_t ia = 256 - (n >> 24) * ca / 255;
            for (int i = 0; i < 3; ++i) {
                const uint32_t m = masks.m[i];
                v += (((d & m) * ia + (n & m) * kc[i]) >> 8) & m;
            }
        }
        return v;
    }, vector);
}

template <typename T>
void BlendAdditiveRunsT(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, const Rgba& c,
                        const Channels& ch, bool mirrored)
{
    const Masks masks(s.format);
    const uint32_t shift[3] = {ch.redShift, ch.greenShift, ch.blueShift};
    const uint32_t* clamp[3] = {ch.redClamp, ch.greenClamp, ch.blueClamp};
    // Adding a colour of 0 changes nothing, so such runs are skipped; the alpha byte is not
    // consulted.
    auto skip = [](uint32_t first) { return (first & 0x00FFFFFF) == 0; };
    const bool white = c.IsWhite();
    const uint32_t kc[3] = {c.red * c.alpha / 255, c.green * c.alpha / 255, c.blue * c.alpha / 255};
    // Factors from the lowest field up: byte positions at 32 bits, blue, green, red at 16.
    int pos[3] = {2, 1, 0};
    // The vector adds stand in for the tables only when the tables describe the format's own
    // fields.
    const BlitSimd::Kernels* simd = ChannelsMatch(s.format, ch) ? BlitSimd::Active() : nullptr;
    const uint32_t spread = SpreadMask(s.format);
    // The vector adds also need byte fields at 32 bits or a spread layout at 16.
    if (sizeof(T) == 4 ? !BytePositions(s.format, pos) : !spread) simd = nullptr;
    uint32_t factor[3] = {};
    // Factors by field position, lowest first, as the vector adds take them.
    for (int i = 0; i < 3; ++i) factor[pos[i]] = kc[i];
    auto vector = [&](T* d, const uint32_t* n, int count, uint32_t) -> int {
        if (!simd) return 0;
        if constexpr (sizeof(T) == 4)
            return simd->nativeAdd32(d, n, count, white ? nullptr : factor);
        else
            return simd->nativeAdd16(d, n, count, white ? nullptr : factor, spread == kSpread565);
    };
    if (white) {
        WalkRuns<T>(s, a, src, mirrored, skip, [&](uint32_t d, uint32_t n, uint32_t) {
            uint32_t v = 0;
            for (int i = 0; i < 3; ++i) {
                const uint32_t m = masks.m[i];
                // Source and destination fields sit at the same position and are added before the
                // shift. For 5-bit red, 0xF800 + 0xF800 shifts to 62, which the table saturates to
                // 31.
                v |= clamp[i][((d & m) + (n & m)) >> shift[i]] << shift[i];
            }
            return v;
        }, vector);
        return;
    }
    WalkRuns<T>(s, a, src, mirrored, skip, [&](uint32_t d, uint32_t n, uint32_t) {
        uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = masks.m[i];
            // The source field is brought down to the field's width and scaled by the tinted
            // factor out of 256 before the table add.
            v |= clamp[i][((d & m) >> shift[i]) + ((((n & m) >> shift[i]) * kc[i]) >> 8)] << shift[i];
        }
        return v;
    }, vector);
}

template <typename T>
void BlendDirectT(const plat::LockedPixels& s, const BlitArea& a, const ArgbSource& src, bool rgbOrder)
{
    const Masks masks(s.format);
    // The spread arithmetic is used only when the source's channel order matches the surface's.
    const uint32_t spread = rgbOrder ? SpreadMask(s.format) : 0;
    for (int row = 0; row < a.height; ++row) {
        T* d = RowPtr<T>(s, a.destY + row) + a.destX;
        const int base = (a.srcY + row) * src.stride + a.srcX;
        for (int i = 0; i < a.width; ++i) {
            const uint32_t p = src.At(base + i);
            const uint32_t alpha = p >> 24;
            const uint32_t dv = d[i];
            const uint32_t col[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            uint32_t out = 0;
            if constexpr (sizeof(T) == 2) {
                if (spread) {
                    // The source alpha cut to five bits, applied as a fraction of 32.
                    const uint32_t a5 = p >> 27;
                    // The ARGB pixel packed straight into the spread form. For 5-6-5, green's top
                    // six bits (bits 10 to 15) move to 21 to 26, red's top five (19 to 23) to 11
                    // to 15, and blue's top five (3 to 7) to 0 to 4.
                    const uint32_t sp = spread == kSpread565
                                            ? ((p & 0xFC00) << 11) + ((p >> 8) & 0xF800) + ((p >> 3) & 0x1F)
                                            : ((p & 0xF800) << 10) + ((p >> 9) & 0x7C00) + ((p >> 3) & 0x1F);
                    const uint32_t ds = Spread(dv, spread);
                    // Moves the destination toward the source by a5 / 32 in one multiply over the
                    // spread word; the mask keeps only the field bits.
                    out = Fold((ds + (((sp - ds) * a5) >> 5)) & spread);
                } else {
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t m = masks.m[c];
                        out += ((((col[c] * alpha * m) >> 8) + (dv & m) * (256 - alpha) + (m >> 1)) >> 8) & m;
                    }
                }
            } else if (rgbOrder) {
                // The same move toward the source by alpha / 256 on the red-blue pair and on
                // green; the top byte comes out 0.
                const uint32_t rb = (((((p & 0x00FF00FF) - (dv & 0x00FF00FF)) * alpha) >> 8) + (dv & 0x00FF00FF)) & 0x00FF00FF;
                const uint32_t g = (((((p & 0x0000FF00) - (dv & 0x0000FF00)) * alpha) >> 8) + (dv & 0x0000FF00)) & 0x0000FF00;
                out = rb | g;
            } else {
                for (int c = 0; c < 3; ++c) {
                    const uint32_t m = masks.m[c];
                    // Any masks: the colour weighted by alpha, scaled into the field, plus the
                    // destination share 256 - alpha, rounded by half the mask.
                    out += ((((col[c] * alpha) >> 8) * m + (dv & m) * (256 - alpha) + (m >> 1)) >> 8) & m;
                }
            }
            d[i] = T(out);
        }
    }
}

template <typename T>
void CoverageSpanT(const plat::LockedPixels& s, int y, int x, int width, const Rgba& c, const uint8_t* coverage,
                   int coverageX, int coverageY, int coveragePitch)
{
    const Masks masks(s.format);
    const uint32_t col[3] = {c.red, c.green, c.blue};
    uint32_t packed = 0;
    for (int i = 0; i < 3; ++i) packed |= ((col[i] * masks.m[i]) >> 8) & masks.m[i];
    T* d = RowPtr<T>(s, y) + x;
    // The coverage buffer has its own origin and pitch; the span must lie inside it as well as
    // inside the surface.
    const uint8_t* k = coverage + ptrdiff_t(y - coverageY) * coveragePitch + (x - coverageX);
    for (int i = 0; i < width; ++i) {
        // Coverage 255 at alpha 255 gives (256 x 255) >> 8 = 255, and coverage 0 gives 0 for any
        // alpha.
        const uint32_t a = ((uint32_t(k[i]) + 1) * c.alpha) >> 8;
        const uint32_t dv = d[i];
        uint32_t v = 0;
        for (uint32_t m : masks.m) v |= (((dv & m) * (256 - a) + (packed & m) * a) >> 8) & m;
        d[i] = T(v);
    }
}

template <typename T, typename Kernel>
void StretchWalk(const plat::LockedPixels& s, const StretchArea& a, const NativeSource& src, bool mirrored,
                 Kernel kernel)
{
    // The source is stepped in 16.16 from a possibly fractional origin, and samples are taken
    // without filtering.
    int32_t v = Trunc(a.srcY * 65536.0);
    // Example: 100 source columns into 50 gives du = 2.0, sampling every other column.
    const int32_t du = Trunc(a.srcWidth * 65536.0 / a.destWidth);
    const int32_t dv = Trunc(a.srcHeight * 65536.0 / a.destHeight);
    const int step = mirrored ? -1 : 1;
    for (int row = 0; row < a.destHeight; ++row, v += dv) {
        // A mirrored draw starts at the row's right end and walks left.
        T* d = RowPtr<T>(s, a.destY + row) + (mirrored ? a.destX + a.destWidth - 1 : a.destX);
        const int base = (v >> 16) * src.stride;
        int32_t u = Trunc(a.srcX * 65536.0);
        for (int col = 0; col < a.destWidth; ++col, u += du, d += step) kernel(*d, src.At(base + (u >> 16)));
    }
}

// The same walk with the row's samples gathered first, in destination order, for a vector
// blend: vector(dest, samples, count) draws the leading pixels and returns how many.
template <typename T, typename Kernel, typename Vector>
void StretchWalkRows(const plat::LockedPixels& s, const StretchArea& a, const NativeSource& src, bool mirrored,
                     Kernel kernel, Vector vector)
{
    int32_t v = Trunc(a.srcY * 65536.0);
    const int32_t du = Trunc(a.srcWidth * 65536.0 / a.destWidth);
    const int32_t dv = Trunc(a.srcHeight * 65536.0 / a.destHeight);
    const int width = a.destWidth;
    // Every row samples the same columns; a mirrored draw takes them from the right.
    std::vector<int32_t> columns(static_cast<size_t>(width));
    // u starts and steps exactly as in StretchWalk, so the vector route samples the same columns
    // as the scalar one.
    int32_t u = Trunc(a.srcX * 65536.0);
    // Mirroring goes into the column list, so every row is written left to right, the order the
    // vector callback takes.
    for (int col = 0; col < width; ++col, u += du) columns[size_t(mirrored ? width - 1 - col : col)] = u >> 16;
    std::vector<uint32_t> samples(static_cast<size_t>(width));
    for (int row = 0; row < a.destHeight; ++row, v += dv) {
        T* d = RowPtr<T>(s, a.destY + row) + a.destX;
        const int base = (v >> 16) * src.stride;
        // An indexed source reads its words through the indices.
        if (src.indices) {
            for (int i = 0; i < width; ++i) samples[size_t(i)] = src.native[src.indices[base + columns[size_t(i)]]];
        } else {
            const uint32_t* line = src.native + base;
            for (int i = 0; i < width; ++i) samples[size_t(i)] = line[columns[size_t(i)]];
        }
        // Whatever the vector callback leaves, from the returned count on, the scalar kernel
        // finishes.
        for (int i = vector(d, samples.data(), width); i < width; ++i) kernel(d[i], samples[size_t(i)]);
    }
}

// The fields of the vector stretch blends for a format, or false where they cannot stand in
// for the scalar arithmetic: 32 bits need one byte per channel, 16 bits contiguous fields;
// the add needs saturation tables that describe the format's own fields.
bool StretchFields(const plat::PixelFormat& f, const Channels& ch, bool additive, BlitSimd::StretchArgs& args)
{
    // Saturation tables that differ from the format's fields cannot be replaced by a plain
    // per-field saturation.
    if (additive && !ChannelsMatch(f, ch)) return false;
    const uint32_t m[3] = {f.redMask, f.greenMask, f.blueMask};
    if (f.bitCount == 32) {
        int pos[3];
        if (!BytePositions(f, pos)) return false;
        // The factors are copied first because they are permuted in place. At 32 bits index j then
        // describes byte j; at 16 bits the indices stay red, green and blue, each with its own
        // field's shift.
        const uint32_t factor[3] = {args.factor[0], args.factor[1], args.factor[2]};
        for (int i = 0; i < 3; ++i) {
            args.factor[pos[i]] = factor[i];
            args.shift[i] = uint32_t(8 * i);
            args.max[i] = 0xFF;
        }
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        const uint32_t shift = MaskShift(m[i]), max = (1u << MaskBits(m[i])) - 1;
        // Each mask must be one contiguous run of bits within 16: red 0xF800 gives shift 11 and
        // max 31, and 31 << 11 equals it.
        if (m[i] == 0 || m[i] > 0xFFFF || m[i] != max << shift) return false;
        args.shift[i] = shift;
        args.max[i] = max;
    }
    return true;
}

template <typename T>
void StretchNearestT(const plat::LockedPixels& s, const StretchArea& a, const NativeSource& src, const Rgba& c,
                     bool additive, const Channels& ch, bool mirrored)
{
    const Masks masks(s.format);
    const uint32_t ca = c.alpha;
    const uint32_t kc[3] = {c.red * ca / 255, c.green * ca / 255, c.blue * ca / 255};
    const uint32_t shift[3] = {ch.redShift, ch.greenShift, ch.blueShift};
    const uint32_t* clamp[3] = {ch.redClamp, ch.greenClamp, ch.blueClamp};
    const bool white = c.IsWhite();
    // Shift and max are filled in by StretchFields; the factors start in red, green, blue order.
    BlitSimd::StretchArgs args{{}, {}, {kc[0], kc[1], kc[2]}, ca, white, additive};
    const BlitSimd::Kernels* simd = BlitSimd::Active();
    // An unsuitable format falls back to the scalar walk.
    if (simd && !StretchFields(s.format, ch, additive, args)) simd = nullptr;
    // The scalar level keeps the plain walk, the reference for the vector one.
    auto walk = [&](auto kernel) {
        if (!simd) return StretchWalk<T>(s, a, src, mirrored, kernel);
        StretchWalkRows<T>(s, a, src, mirrored, kernel, [&](T* d, const uint32_t* n, int count) {
            if constexpr (sizeof(T) == 4)
                return simd->stretch32(d, n, count, args);
            else
                return simd->stretch16(d, n, count, args);
        });
    };
    if (!additive && white) {
        walk([&](T& d, uint32_t p) {
            const uint32_t alpha = p >> 24;
            if (alpha == 0) return;
            // At 16 bits only the native word's low half is the pixel; at 32 bits the whole word,
            // top byte included, is the starting value. The word's fields are added unscaled, as
            // the alpha-weighted source.
            uint32_t v = sizeof(T) == 2 ? (p & 0xFFFF) : p;
            for (uint32_t m : masks.m) v += (((d & m) * (256 - alpha)) >> 8) & m;
            d = T(v);
        });
    } else if (!additive) {
        walk([&](T& d, uint32_t p) {
            // The sample's alpha is scaled by the tint's; a result of 0 leaves the pixel.
            const uint32_t alpha = (p >> 24) * ca / 255;
            if (alpha == 0) return;
            uint32_t v = 0;
            for (int i = 0; i < 3; ++i) {
                const uint32_t m = masks.m[i];
                v += (((d & m) * (256 - alpha) + (p & m) * kc[i]) >> 8) & m;
            }
            d = T(v);
        });
    } else if (white) {
        walk([&](T& d, uint32_t p) {
            // An all-zero word adds nothing and is skipped.
            if (p == 0) return;
            uint32_t v = 0;
            for (int i = 0; i < 3; ++i) {
                const uint32_t m = masks.m[i];
                v |= clamp[i][((d & m) + (p & m)) >> shift[i]] << shift[i];
            }
            d = T(v);
        });
    } else {
        walk([&](T& d, uint32_t p) {
            if (p == 0) return;
            uint32_t v = 0;
            for (int i = 0; i < 3; ++i) {
                const uint32_t m = masks.m[i];
                v |= clamp[i][((d & m) >> shift[i]) + ((((p & m) >> shift[i]) * kc[i]) >> 8)] << shift[i];
            }
            d = T(v);
        });
    }
}

// ---- Rotated blit ----

// The four texels around a sample and their coverages.
struct Bilinear {
    // The texel at the sample, its right and lower neighbours and the one diagonal to it, with
    // their coverages. No bounds are checked, so the caller keeps all four inside the source.
    uint32_t t00, t10, t01, t11;
    uint32_t a00, a10, a01, a11;
    uint32_t A = 0;

    Bilinear(const ArgbSource& src, int baseIndex, int32_t u, int32_t v)
    {
        const int i00 = baseIndex + (v >> 16) * src.stride + (u >> 16);
        t00 = src.At(i00);
        t10 = src.At(i00 + 1);
        t01 = src.At(i00 + src.stride);
        t11 = src.At(i00 + src.stride + 1);
        // The fractions are forced odd, into 1 to 0xFFFF, so a product such as (0x10000 - fx) x
        // (0x10000 - fy) stays below 2^32.
        const uint32_t fx = (uint32_t(u) & 0xFFFE) + 1;
        const uint32_t fy = (uint32_t(v) & 0xFFFE) + 1;
        // Each coverage is the texel's alpha times its bilinear weight, over 2^16. The four
        // weights sum to at most 65536, so the coverages sum to at most 255.
        a00 = ((t00 >> 24) * (((0x10000 - fx) * (0x10000 - fy)) >> 16)) >> 16;
        a10 = ((t10 >> 24) * (((0x10000 - fy) * fx) >> 16)) >> 16;
        a01 = ((t01 >> 24) * (((0x10000 - fx) * fy) >> 16)) >> 16;
        a11 = ((t11 >> 24) * ((fx * fy) >> 16)) >> 16;
    }
    // Scales every coverage by alpha / 256, for a tinted draw.
    void Scale(uint32_t alpha)
    {
        a00 = (a00 * alpha) >> 8;
        a10 = (a10 * alpha) >> 8;
        a01 = (a01 * alpha) >> 8;
        a11 = (a11 * alpha) >> 8;
    }
    void Sum() { A = a00 + a10 + a01 + a11; }
    // The texels' fields under the mask, each weighted by its coverage, summed.
    uint32_t Weighted(uint32_t mask) const
    {
        // With coverages summing to at most 255, even the red field gives at most 0xFF0000 x 255,
        // which fits in 32 bits.
        return (t00 & mask) * a00 + (t10 & mask) * a10 + (t01 & mask) * a01 + (t11 & mask) * a11;
    }
    uint32_t SB() const { return Weighted(0xFF); }
    uint32_t SG() const { return Weighted(0xFF00); }
    uint32_t SR() const { return Weighted(0xFF0000); }
    uint32_t RB() const { return Weighted(0x00FF00FF); }
};

// The arithmetic of the rotated blend, chosen once per call by RotatedBilinear.
enum class RotArith { Generic, Colourised, Spread565, Spread555, PerByte, Additive };

template <typename T, RotArith Arith>
void RotatedT(const plat::LockedPixels& s, const RotatedArea& ra, const ArgbSource& src, const Rgba& c,
              const Channels& ch)
{
    const Masks masks(s.format);
    const uint32_t rm = masks.m[0], gm = masks.m[1], bm = masks.m[2];
    const uint32_t kr = c.red * c.alpha / 255, kg = c.green * c.alpha / 255, kb = c.blue * c.alpha / 255;
    auto blend = [&](uint32_t d, Bilinear& b) -> uint32_t {
        if constexpr (Arith == RotArith::Generic || Arith == RotArith::Colourised) {
            constexpr bool colourised = Arith == RotArith::Colourised;
            // A tint's alpha scales the coverages, and so the destination share as well.
            if (colourised) b.Scale(c.alpha);
            b.Sum();
            const uint32_t ia = 256 - b.A;
            const uint32_t sb = b.SB(), sg = b.SG(), sr = b.SR();
            uint32_t blue, green, red;
            if (colourised) {
                // SB is blue times coverage (16 bits), SG and SR the same at 24 and 32 bits; each
                // is cut to its field's width and moved to the field. With a tint the sum is first
                // cut by 8 bits and multiplied by colour + 1, keeping the same scale.
                blue = (((sb >> 8) * (c.blue + 1)) >> (16 - ch.blueBits)) << ch.blueShift;
                green = (((sg >> 8) * (c.green + 1)) >> (24 - ch.greenBits)) << ch.greenShift;
                red = (((sr >> 8) * (c.red + 1)) >> (32 - ch.redBits)) << ch.redShift;
            } else {
                blue = (sb >> (16 - ch.blueBits)) << ch.blueShift;
                green = (sg >> (24 - ch.greenBits)) << ch.greenShift;
                red = (sr >> (32 - ch.redBits)) << ch.redShift;
            }
            return ((((d & bm) * ia) >> 8 & bm) + blue) | ((((d & gm) * ia) >> 8 & gm) + green) |
                   ((((d & rm) * ia) >> 8 & rm) + red);
        } else if constexpr (Arith == RotArith::Spread565 || Arith == RotArith::Spread555) {
            b.Sum();
            constexpr uint32_t spread = Arith == RotArith::Spread565 ? kSpread565 : kSpread555;
            uint32_t D = Spread(d, spread);
            const uint32_t f = (256 - b.A) >> 3;
            // The top bytes of the weighted red, green and blue sums are the coverage-weighted
            // colour; after the shift, S holds it as 0x00RRGGBB.
            const uint32_t S = ((b.RB() & 0xFF00FF00) | (b.SG() & 0xFF0000)) >> 8;
            // Packed into the spread form as the direct blend does it.
            const uint32_t P = Arith == RotArith::Spread565
                                   ? ((S & 0xFC00) << 11) + ((S >> 8) & 0xF800) + ((S >> 3) & 0x1F)
                                   : ((S & 0xF800) << 10) + ((S >> 9) & 0x7C00) + ((S >> 3) & 0x1F);
            // The destination keeps (256 - A) / 8 of 32, and the packed colour is added to it.
            D = (((D * f) >> 5) & spread) + P;
            return Fold(D) & 0xFFFF;
        } else if constexpr (Arith == RotArith::PerByte) {
            b.Sum();
            const uint32_t ia = 256 - b.A;
            // The same top bytes, added to the destination times ia before the shift, so both
            // round together.
            const uint32_t RB = b.RB() & 0xFF00FF00;
            const uint32_t G = b.SG() & 0xFF0000;
            return ((((d & 0x00FF00FF) * ia + RB) >> 8) & 0x00FF00FF) | ((((d & 0x0000FF00) * ia + G) >> 8) & 0x0000FF00);
        } else {
            b.Sum();
            const uint32_t sb = b.SB(), sg = b.SG(), sr = b.SR();
            // Red is cut to its field's width and then scaled by the tinted factor out of 256;
            // green and blue are multiplied first and then cut. The saturation tables take each
            // sum.
            const uint32_t red = ch.redClamp[((d & rm) >> ch.redShift) + (((sr >> (32 - ch.redBits)) * kr) >> 8)];
            const uint32_t green = ch.greenClamp[((d & gm) >> ch.greenShift) + ((sg * kg) >> (32 - ch.greenBits))];
            const uint32_t blue = ch.blueClamp[((d & bm) >> ch.blueShift) + ((sb * kb) >> (24 - ch.blueBits))];
            return (red << ch.redShift) | (green << ch.greenShift) | (blue << ch.blueShift);
        }
    };

    const double cs = std::cos(ra.angle), sn = std::sin(ra.angle);
    // Moving one destination pixel to the right advances the source by (cos, sin) in 16.16: angle
    // 0 gives stepU = 65536 and stepV = 0.
    const int32_t stepU = Trunc(cs * 65536), stepV = Trunc(sn * 65536);
    // The integer corner of the destination bounds; every row starts at X0.
    const int X0 = Trunc(ra.boundsX), Y0 = Trunc(ra.boundsY);
    const int32_t W = ra.srcWidth, H = ra.srcHeight;
    // The source sub-image's first texel; sample positions are relative to it.
    const int baseIndex = ra.srcY * src.stride + ra.srcX;
    // Limits of one axis: narrows [start, end] so that every sample keeps its right and
    // lower neighbour inside the source; false when the row has no such sample.
    auto limit = [](int32_t p, int32_t step, int32_t size, bool vAxis, int& start, int& end) {
        // The range only narrows, through integer division of each distance to a margin by the
        // step. A negative step fails at once when the row's first sample is left of the source.
        if (step < 0) {
            if ((p >> 16) < 0) return false;
            start = std::max(start, int(((size << 16) - 0x27FFF - p) / step));
            end = std::min(end, int(((vAxis ? 0 : 0x7FFF) - p) / step));
        } else if (step == 0) {
            // A zero step leaves the sample where it is, so the row is drawn only if that spot is
            // in [0, (size - 1) << 16). A size of 10 needs p below 9 << 16.
            if (!(p >= 0 && p < ((size - 1) << 16))) return false;
        } else {
            // A positive step fails when the first sample is already at or past the last column
            // that has a right neighbour.
            if ((p >> 16) >= size - 1) return false;
            start = std::max(start, int((0x10000 - p) / step));
            end = std::min(end, int(((size << 16) - 0x17FFF - p) / step));
        }
        return true;
    };
    for (int row = 0; row < ra.boundsHeight; ++row) {
        const int y = Y0 + row;
        if (y < 0 || y >= s.height) continue;  // never outside the surface
        // The row's first pixel relative to the rotation centre and the draw offset, computed in
        // float.
        const float dx = float(double(X0) - double(ra.centreX) - double(ra.x));
        const float dy = float(double(y) - double(ra.centreY) - double(ra.y));
        // The offset is rotated and added back to the centre to find the source position of the
        // row's first pixel.
        int32_t u = Trunc((dx * cs - dy * sn + ra.centreX) * 65536);
        int32_t v = Trunc((dy * cs + dx * sn + ra.centreY) * 65536);
        // end is inclusive, so the bounds' last column is the width less one.
        int start = 0, end = Trunc(ra.boundsWidth - 1.0);
        if (!limit(u, stepU, W, false, start, end) || !limit(v, stepV, H, true, start, end)) continue;
        // The columns are also kept on the surface: none left of 0, none past its last column.
        start = std::max(start, -X0);
        end = std::min(end, s.width - 1 - X0);
        // u and v move to the first kept column.
        u += start * stepU;
        v += start * stepV;
        T* d = RowPtr<T>(s, y) + X0 + start;
        for (int i = start; i <= end; ++i, ++d, u += stepU, v += stepV) {
            Bilinear b(src, baseIndex, u, v);
            *d = T(blend(*d, b));
        }
    }
}

}  // namespace

// The index of the lowest set bit: 0x07E0 gives 5. A zero mask gives 0.
uint32_t MaskShift(uint32_t mask)
{
    return mask ? uint32_t(__builtin_ctz(mask)) : 0;
}

uint32_t MaskBits(uint32_t mask)
{
    // The span from the lowest to the highest set bit: 0x07E0 gives 32 - 21 - 5 = 6. A zero mask
    // gives 0.
    return mask ? uint32_t(32 - __builtin_clz(mask)) - MaskShift(mask) : 0;
}

ChannelTables::ChannelTables(const plat::PixelFormat& format)
{
    // One table per channel with 2 x max + 1 entries, each min(i, max): a 5-bit field gives 63
    // entries, the last 32 of them 31. The size covers the largest sum of two fields.
    auto table = [](uint32_t mask) {
        const uint32_t max = (1u << MaskBits(mask)) - 1;
        std::vector<uint32_t> t(2 * max + 1);
        for (uint32_t i = 0; i < t.size(); ++i) t[i] = std::min(i, max);
        return t;
    };
    mRed = table(format.redMask);
    mGreen = table(format.greenMask);
    mBlue = table(format.blueMask);
    // mChannels points into this object's own vectors, so its pointers are good only while those
    // vectors are.
    mChannels = {MaskShift(format.redMask), MaskShift(format.greenMask), MaskShift(format.blueMask),
                 MaskBits(format.redMask), MaskBits(format.greenMask), MaskBits(format.blueMask),
                 mRed.data(), mGreen.data(), mBlue.data()};
}

void NormalFillRect(const plat::LockedPixels& s, int x, int y, int width, int height, const Rgba& c)
{
    // Fill16 rounding at 16 bits and Fill32 otherwise; FillAny writes nothing at other depths.
    FillAny(s, x, y, width, height,
            NormalForm(s.format.bitCount == 16 ? NormalForm::Fill16 : NormalForm::Fill32, s.format, c));
}

void AdditiveFillRect(const plat::LockedPixels& s, int x, int y, int width, int height, const Rgba& c,
                      const Channels& ch)
{
    FillAny(s, x, y, width, height, AdditiveForm(s.format, c, ch));
}

void NormalDrawLine(const plat::LockedPixels& s, double x1, double y1, double x2, double y2, const Rgba& c)
{
    LineAny(s, x1, y1, x2, y2, NormalForm(NormalForm::Line, s.format, c));
}

void AdditiveDrawLine(const plat::LockedPixels& s, double x1, double y1, double x2, double y2, const Rgba& c,
                      const Channels& ch)
{
    LineAny(s, x1, y1, x2, y2, AdditiveForm(s.format, c, ch));
}

void NormalDrawLineSmooth(const plat::LockedPixels& s, double x1, double y1, double x2, double y2, const Rgba& c)
{
    if (s.format.bitCount == 16)
        SmoothLine<uint16_t>(s, x1, y1, x2, y2, c);
    else if (s.format.bitCount == 32)
        SmoothLine<uint32_t>(s, x1, y1, x2, y2, c);
}

void CopyNative(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, bool skipTransparent)
{
    if (s.format.bitCount == 16)
        CopyNativeT<uint16_t>(s, a, src, skipTransparent);
    else if (s.format.bitCount == 32)
        CopyNativeT<uint32_t>(s, a, src, skipTransparent);
}

void BlendAlphaRuns(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, const Rgba& c,
                    bool mirrored)
{
    if (s.format.bitCount == 16)
        BlendAlphaRunsT<uint16_t>(s, a, src, c, mirrored);
    else if (s.format.bitCount == 32)
        BlendAlphaRunsT<uint32_t>(s, a, src, c, mirrored);
}

void BlendAdditiveRuns(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, const Rgba& c,
                       const Channels& ch, bool mirrored)
{
    if (s.format.bitCount == 16)
        BlendAdditiveRunsT<uint16_t>(s, a, src, c, ch, mirrored);
    else if (s.format.bitCount == 32)
        BlendAdditiveRunsT<uint32_t>(s, a, src, c, ch, mirrored);
}

void BlendDirect(const plat::LockedPixels& s, const BlitArea& a, const ArgbSource& src, bool rgbOrder)
{
    if (s.format.bitCount == 16)
        BlendDirectT<uint16_t>(s, a, src, rgbOrder);
    else if (s.format.bitCount == 32)
        BlendDirectT<uint32_t>(s, a, src, rgbOrder);
}

void FillCoverageSpan(const plat::LockedPixels& s, int y, int x, int width, const Rgba& c,
                      const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch)
{
    if (s.format.bitCount == 16)
        CoverageSpanT<uint16_t>(s, y, x, width, c, coverage, coverageX, coverageY, coveragePitch);
    else if (s.format.bitCount == 32)
        CoverageSpanT<uint32_t>(s, y, x, width, c, coverage, coverageX, coverageY, coveragePitch);
}

void StretchNearest(const plat::LockedPixels& s, const StretchArea& a, const NativeSource& src, const Rgba& c,
                    bool additive, const Channels& ch, bool mirrored)
{
    // Returns before the steps, which divide by the destination size, are ever computed for an
    // empty area.
    if (a.destWidth <= 0 || a.destHeight <= 0) return;
    if (s.format.bitCount == 16)
        StretchNearestT<uint16_t>(s, a, src, c, additive, ch, mirrored);
    else if (s.format.bitCount == 32)
        StretchNearestT<uint32_t>(s, a, src, c, additive, ch, mirrored);
}

void RotatedBilinear(const plat::LockedPixels& s, const RotatedArea& a, const ArgbSource& src, const Rgba& c,
                     bool additive, const Channels& ch, bool rgbOrder)
{
    const uint32_t bits = s.format.bitCount;
    if (bits != 16 && bits != 32) return;
    // Additive comes first, then any tint. An untinted blend takes the fast forms only when the
    // source's order matches the surface's; a 16-bit surface of neither spread layout takes the
    // generic form.
    RotArith arith;
    if (additive)
        arith = RotArith::Additive;
    else if (!c.IsWhite())
        arith = RotArith::Colourised;
    else if (!rgbOrder)
        arith = RotArith::Generic;
    else if (bits == 32)
        arith = RotArith::PerByte;
    else if (s.format.greenMask == 0x07E0)
        arith = RotArith::Spread565;
    else if (s.format.greenMask == 0x03E0)
        arith = RotArith::Spread555;
    else
        arith = RotArith::Generic;
    // The spread forms are made only for 16 bits and the per-byte form only for 32, matching the
    // choice above.
    switch (arith) {
    case RotArith::Generic:
        return bits == 16 ? RotatedT<uint16_t, RotArith::Generic>(s, a, src, c, ch)
                          : RotatedT<uint32_t, RotArith::Generic>(s, a, src, c, ch);
    case RotArith::Colourised:
        return bits == 16 ? RotatedT<uint16_t, RotArith::Colourised>(s, a, src, c, ch)
                          : RotatedT<uint32_t, RotArith::Colourised>(s, a, src, c, ch);
    case RotArith::Additive:
        return bits == 16 ? RotatedT<uint16_t, RotArith::Additive>(s, a, src, c, ch)
                          : RotatedT<uint32_t, RotArith::Additive>(s, a, src, c, ch);
    case RotArith::Spread565: return RotatedT<uint16_t, RotArith::Spread565>(s, a, src, c, ch);
    case RotArith::Spread555: return RotatedT<uint16_t, RotArith::Spread555>(s, a, src, c, ch);
    case RotArith::PerByte: return RotatedT<uint32_t, RotArith::PerByte>(s, a, src, c, ch);
    }
}

}  // namespace Lumo::SurfaceKernels
