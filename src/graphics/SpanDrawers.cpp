// The span drawers of the software triangle set-up: one drawer per key, made from one
// template. Pixel centres lie on whole coordinates; a pixel is drawn when its centre lies
// inside the triangle, on a left or top edge but not on a right or bottom one, so that
// triangles sharing an edge never draw its pixels twice. Texture coordinates, colours and
// vertex colours are stepped in fixed point along each span.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "graphics/PixelBlend.h"
#include "graphics/SoftwareTriangles.h"

namespace Lumo {

namespace {

// round(a * b / 255) for a, b in 0..255.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    const uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t Modulate(uint32_t s, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return Mul255(s >> 24, a) << 24 | Mul255((s >> 16) & 0xFF, r) << 16 |
           Mul255((s >> 8) & 0xFF, g) << 8 | Mul255(s & 0xFF, b);
}

// An 8.16 colour channel as 0..255 (stepping may overshoot at the triangle's edges); the
// channel planes carry half a unit, so that this rounds.
inline uint32_t Channel(int32_t c) { return uint32_t(std::clamp(c >> 16, 0, 255)); }

// Samplers: Clamp off where the span walk has made sure that the sample and its neighbours
// lie inside the texture.
template <bool Clamp>
inline uint32_t Nearest(const TextureBlock& t, int32_t u, int32_t v) {
    if constexpr (Clamp) {
        u = std::clamp(u, 0, t.maxU);
        v = std::clamp(v, 0, t.maxV);
    }
    return t.pixels[(v >> 16) * t.width + (u >> 16)];
}

// Texel centres lie half a texel in; past the last centre the edge texel repeats.
template <bool Clamp>
inline uint32_t Bilinear(const TextureBlock& t, int32_t u, int32_t v) {
    u -= 0x8000;
    v -= 0x8000;
    int right = 1, down = t.width;
    if constexpr (Clamp) {
        u = std::clamp(u, 0, t.maxU);
        v = std::clamp(v, 0, t.maxV);
        right = u < t.maxU ? 1 : 0;
        down = v < t.maxV ? t.width : 0;
    }
    const uint32_t* p = t.pixels + (v >> 16) * t.width + (u >> 16);
    const uint32_t fx = (uint32_t(u) >> 8) & 0xFF, fy = (uint32_t(v) >> 8) & 0xFF;
    // Four weights summing to 256; two channels at a time, rounded.
    const uint32_t w00 = ((256 - fx) * (256 - fy)) >> 8, w01 = (fx * (256 - fy)) >> 8,
                   w10 = ((256 - fx) * fy) >> 8, w11 = 256 - w00 - w01 - w10;
    const uint32_t a = p[0], b = p[right], c = p[down], d = p[down + right];
    constexpr uint32_t kLow = 0x00FF00FF, kHalf = 0x00800080;
    const uint32_t rb =
        (((a & kLow) * w00 + (b & kLow) * w01 + (c & kLow) * w10 + (d & kLow) * w11 + kHalf) >>
         8) & kLow;
    const uint32_t ag = (((a >> 8) & kLow) * w00 + ((b >> 8) & kLow) * w01 +
                         ((c >> 8) & kLow) * w10 + ((d >> 8) & kLow) * w11 + kHalf) &
                        ~kLow;
    return rb | ag;
}

// Destination formats: a packed ARGB pixel in and out, and the over blend on it with source
// alpha sa (1..255). Texels are blended as the software blits blend them (each product
// shifted); colours and modulated texels as the software fills do (sum then shift), which
// keeps them within a unit of the exact blend.
template <bool SumFirst>
inline uint32_t Over(uint32_t d, uint32_t s, uint32_t sa) {
    return SumFirst ? OverSumShift(d, s, sa) : OverShiftSum(d, s, sa);
}

// Over an opaque destination.
template <bool SumFirst>
inline uint32_t Mix(uint32_t d, uint32_t s, uint32_t sa) {
    return 0xFF000000 | (SumFirst ? MixSumShift(d, s, sa) : MixShiftSum(d, s, sa));
}

template <int Format>
struct Dest;

template <>
struct Dest<0> {
    using Pixel = uint32_t;
    template <bool SumFirst>
    static void Put(Pixel& d, uint32_t s, uint32_t sa) {
        d = sa == 255 ? s : Over<SumFirst>(d, s, sa);
    }
};

template <>
struct Dest<1> {
    using Pixel = uint32_t;
    template <bool SumFirst>
    static void Put(Pixel& d, uint32_t s, uint32_t sa) {
        d = sa == 255 ? 0xFF000000 | s : Mix<SumFirst>(d, s, sa);
    }
};

// 16-bit pixels widen by repeating their top bits and narrow by truncation.
template <int RedBits, int GreenBits>
struct Dest16 {
    using Pixel = uint16_t;
    static constexpr int kBlueBits = 5, kGreenShift = kBlueBits, kRedShift = kBlueBits + GreenBits;
    static uint32_t Widen(uint32_t p, int shift, int bits) {
        const uint32_t c = (p >> shift) & ((1u << bits) - 1);
        return (c << (8 - bits)) | (c >> (2 * bits - 8));
    }
    static uint32_t ToArgb(Pixel p) {
        return Widen(p, kRedShift, RedBits) << 16 | Widen(p, kGreenShift, GreenBits) << 8 |
               Widen(p, 0, kBlueBits);
    }
    static Pixel FromArgb(uint32_t c) {
        return Pixel((((c >> 16) & 0xFF) >> (8 - RedBits)) << kRedShift |
                     (((c >> 8) & 0xFF) >> (8 - GreenBits)) << kGreenShift | (c & 0xFF) >> 3);
    }
    template <bool SumFirst>
    static void Put(Pixel& d, uint32_t s, uint32_t sa) {
        d = FromArgb(sa == 255 ? s : Mix<SumFirst>(ToArgb(d), s, sa));
    }
};

template <>
struct Dest<2> : Dest16<5, 6> {};
template <>
struct Dest<3> : Dest16<5, 5> {};

// value = origin + column * stepX + row * stepY, in the units of the vertex field.
struct Plane {
    double origin = 0, stepX = 0, stepY = 0;
    int32_t At(int column, int row) const {
        return int32_t(std::floor(origin + column * stepX + row * stepY + 0.5));
    }
    int32_t Step() const { return int32_t(std::floor(stepX + 0.5)); }
};

// The plane through the triangle's three values of one field; area is twice the signed
// area in pixels squared.
Plane PlaneOf(const FixedVertex* t, int32_t FixedVertex::*field, double area) {
    auto px = [&](int k) { return t[k].x / 65536.0; };
    auto py = [&](int k) { return t[k].y / 65536.0; };
    const double a0 = t[0].*field, a1 = t[1].*field - a0, a2 = t[2].*field - a0;
    const double x1 = px(1) - px(0), y1 = py(1) - py(0), x2 = px(2) - px(0), y2 = py(2) - py(0);
    Plane p;
    p.stepX = (a1 * y2 - a2 * y1) / area;
    p.stepY = (a2 * x1 - a1 * x2) / area;
    p.origin = a0 - p.stepX * px(0) - p.stepY * py(0);
    return p;
}

int64_t FloorDiv(int64_t n, int64_t d) {
    if (d < 0) n = -n, d = -d;
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// Narrows the steps [lo, hi) to those k with low <= start + k * step <= high.
void KeepWithin(int64_t start, int64_t step, int64_t low, int64_t high, int& lo, int& hi) {
    int64_t kMin = lo, kMax = hi - 1;
    if (step == 0) {
        if (start < low || start > high) kMax = kMin - 1;
    } else {
        const int64_t a = step > 0 ? low : high, b = step > 0 ? high : low;
        kMin = std::max(kMin, CeilDiv(a - start, step));
        kMax = std::min(kMax, FloorDiv(b - start, step));
    }
    const int64_t first = std::clamp(kMin, int64_t(lo), int64_t(hi));
    hi = int(std::clamp(kMax + 1, first, int64_t(hi)));
    lo = int(first);
}

int64_t CeilToPixel(int64_t fixed) { return FloorDiv(fixed + 0xFFFF, 65536); }

// An edge walked from its upper end down; x where it crosses a row of pixel centres.
struct Edge {
    int64_t x0, y0, dx, dy;
    Edge(const FixedVertex& top, const FixedVertex& bottom)
        : x0(top.x), y0(top.y), dx(int64_t(bottom.x) - top.x), dy(int64_t(bottom.y) - top.y) {}
    int64_t XAt(int64_t y) const { return x0 + FloorDiv((y - y0) * dx, dy); }
};

// Calls row(y, first column, end column) for every row of pixel centres the triangle covers.
template <typename Row>
void WalkRows(const FixedVertex* t, Row&& row) {
    const FixedVertex* p[3] = {&t[0], &t[1], &t[2]};
    std::sort(p, p + 3, [](const FixedVertex* a, const FixedVertex* b) { return a->y < b->y; });
    const FixedVertex &top = *p[0], &mid = *p[1], &bottom = *p[2];
    const int64_t cross = (int64_t(mid.y) - top.y) * (int64_t(bottom.x) - top.x) -
                          (int64_t(mid.x) - top.x) * (int64_t(bottom.y) - top.y);
    if (cross == 0) return;
    const bool midLeft = cross > 0;
    const Edge longEdge(top, bottom), upper(top, mid), lower(mid, bottom);
    const int64_t end = CeilToPixel(bottom.y);
    for (int64_t y = CeilToPixel(top.y); y < end; ++y) {
        const int64_t fy = y * 65536;
        const int64_t shortX = (fy < mid.y ? upper : lower).XAt(fy), longX = longEdge.XAt(fy);
        const int64_t first = CeilToPixel(midLeft ? shortX : longX);
        const int64_t last = CeilToPixel(midLeft ? longX : shortX);
        if (first < last) row(int(y), int(first), int(last));
    }
}

template <int Key>
void DrawTriangle(const FixedVertex* t, uint32_t* dest, int destPitch, const TextureBlock* texture,
                  const ColorBlock* color) {
    constexpr bool kLinear = Key & 1, kVertexColors = Key & 4, kBlended = Key & 8,
                   kTextured = Key & 16;
    // Vertex colours stand in for the operation's colour, as on the 3-D route.
    constexpr bool kColorized = (Key & 2) && !kVertexColors;
    constexpr bool kModulated = kColorized || kVertexColors || !kTextured;
    constexpr bool kMayBeSeeThrough = kBlended || kModulated;
    using D = Dest<(Key >> 5)>;
    using Pixel = typename D::Pixel;

    const double area = ((t[1].x - double(t[0].x)) * (t[2].y - double(t[0].y)) -
                         (t[2].x - double(t[0].x)) * (t[1].y - double(t[0].y))) /
                        (65536.0 * 65536.0);
    if (area == 0) return;
    Plane pu, pv, pa, pr, pg, pb;
    if constexpr (kTextured) {
        pu = PlaneOf(t, &FixedVertex::u, area);
        pv = PlaneOf(t, &FixedVertex::v, area);
    }
    if constexpr (kVertexColors) {
        pa = PlaneOf(t, &FixedVertex::a, area);
        pr = PlaneOf(t, &FixedVertex::r, area);
        pg = PlaneOf(t, &FixedVertex::g, area);
        pb = PlaneOf(t, &FixedVertex::b, area);
        for (Plane* p : {&pa, &pr, &pg, &pb}) p->origin += 0x8000;
    }
    const int32_t du = pu.Step(), dv = pv.Step();
    const int32_t da = pa.Step(), dr = pr.Step(), dg = pg.Step(), db = pb.Step();
    const uint32_t ca = uint32_t(color->a), cr = uint32_t(color->r), cg = uint32_t(color->g),
                   cb = uint32_t(color->b);
    const uint32_t flat = kColorized ? ca << 24 | cr << 16 | cg << 8 | cb : 0xFFFFFFFF;

    WalkRows(t, [&](int y, int first, int end) {
        Pixel* d = reinterpret_cast<Pixel*>(reinterpret_cast<char*>(dest) +
                                            std::ptrdiff_t(y) * destPitch);
        int32_t u = 0, v = 0, a = 0, r = 0, g = 0, b = 0;
        if constexpr (kTextured) {
            u = pu.At(first, y);
            v = pv.At(first, y);
        }
        if constexpr (kVertexColors) {
            a = pa.At(first, y);
            r = pr.At(first, y);
            g = pg.At(first, y);
            b = pb.At(first, y);
        }
        auto run = [&](auto clamp, int from, int to) {
            constexpr bool kClamp = decltype(clamp)::value;
            for (int x = from; x < to; ++x) {
                uint32_t s = flat;
                if constexpr (kTextured) {
                    s = kLinear ? Bilinear<kClamp>(*texture, u, v)
                                : Nearest<kClamp>(*texture, u, v);
                    u += du;
                    v += dv;
                    if constexpr (kColorized) s = Modulate(s, ca, cr, cg, cb);
                }
                if constexpr (kVertexColors) {
                    s = Modulate(s, Channel(a), Channel(r), Channel(g), Channel(b));
                    a += da;
                    r += dr;
                    g += dg;
                    b += db;
                }
                const uint32_t sa = s >> 24;
                if constexpr (kMayBeSeeThrough) {
                    if (sa == 0) continue;
                }
                D::template Put<kModulated>(d[x], s, kMayBeSeeThrough ? sa : 255);
            }
        };
        if constexpr (kTextured) {
            // The columns whose samples need no clamping: for filtering, the sample less half a
            // texel inside [0, max) so that its right and lower neighbours exist.
            const int64_t low = kLinear ? 0x8000 : 0;
            const int64_t highU = kLinear ? int64_t(texture->maxU) + 0x7FFF : texture->maxU;
            const int64_t highV = kLinear ? int64_t(texture->maxV) + 0x7FFF : texture->maxV;
            int lo = 0, hi = end - first;
            KeepWithin(u, du, low, highU, lo, hi);
            KeepWithin(v, dv, low, highV, lo, hi);
            run(std::true_type{}, first, first + lo);
            run(std::false_type{}, first + lo, first + hi);
            run(std::true_type{}, first + hi, end);
        } else {
            run(std::false_type{}, first, end);
        }
    });
}

template <size_t... Keys>
constexpr std::array<SpanDrawer, sizeof...(Keys)> MakeDrawers(std::index_sequence<Keys...>) {
    return {&DrawTriangle<int(Keys)>...};
}

}  // namespace

const std::array<SpanDrawer, 128> gSpanDrawers = MakeDrawers(std::make_index_sequence<128>{});

}  // namespace Lumo
