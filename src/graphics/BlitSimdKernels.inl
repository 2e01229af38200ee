// The vector kernels, written once over a vector type V (128 or 256 bits) and included by
// one translation unit per instruction set, inside an unnamed namespace, so that code built
// for AVX2 can never stand in for the SSE2 build of the same function. Uses intrinsics
// and plain arithmetic only: no library templates whose out-of-line copies the linker
// could share between the two units.
//
// Pixels are widened to 16-bit lanes, blue, green, red, alpha per pixel; every product of
// the scalar code is then a channel value times a weight of at most 256, exact in 16 bits.
// The comments name where the scalar packed arithmetic differs between channels.

using Vec = V::T;

constexpr int kLanes = V::kPixels;  // 32-bit pixels per vector

inline int Whole(int count) { return count - count % kLanes; }

// Channel lanes of each pixel: blue is lane 0, green 1, red 2, alpha 3.
inline Vec LaneMask(int lane) { return V::Set64(uint64_t(0xFFFF) << (16 * lane)); }
// a where the mask is set, b elsewhere; every mask here sets or clears whole bytes.
inline Vec Select(Vec mask, Vec a, Vec b) { return V::Select(mask, a, b); }
inline Vec Lanes4(uint32_t b, uint32_t g, uint32_t r, uint32_t a)
{
    return V::Set64(uint64_t(b) | uint64_t(g) << 16 | uint64_t(r) << 32 | uint64_t(a) << 48);
}

// A per-pixel value (0..65535 in each 32-bit lane) copied into the four lanes of its pixel,
// for the low and the high half of the widened pixels.
inline void Broadcast(Vec w32, Vec& lo, Vec& hi)
{
    const Vec t = V::Or(w32, V::Sll32<16>(w32));
    lo = V::UnpackLo32(t, t);
    hi = V::UnpackHi32(t, t);
}

// floor(x / 255) for 0 <= x <= 65025, in 32-bit lanes.
inline Vec Div255(Vec x)
{
    return V::Srl32<8>(V::Add32(V::Add32(x, V::Set32(1)), V::Srl32<8>(x)));
}

// Product of two values below 65536 whose product is below 65536, in 32-bit lanes.
inline Vec MulSmall32(Vec a, Vec b) { return V::Mullo16(a, b); }

// Na and w of the over blend for source alphas sa (1..255 where drawn) over destination
// alphas da, 32-bit lanes.
inline void OverWeights(Vec sa, Vec da, Vec& na, Vec& w)
{
    const Vec opaque = V::Set32(255);
    if (V::AllSet(V::CmpEq32(da, opaque))) {  // over opaque pixels: na 255, w = sa
        na = opaque;
        w = sa;
        return;
    }
    na = V::Add32(Div255(MulSmall32(V::Sub32(V::Set32(255), da), sa)), da);
    // Both operands are exact in float and the quotient stays at least 1/255 from the
    // next integer, so truncation gives the integer quotient. na is 0 only where sa is,
    // in lanes the callers pass over, so what 0 / 0 gives there is never used.
    w = V::DivTrunc(MulSmall32(sa, V::Set32(255)), na);
}

// The over blend of straight pixels widened to 16-bit channel lanes, mixed by mix(d, s, w,
// keep) given weights per pixel; alpha becomes na.
template <typename Mix>
inline Vec OverVector(Vec d, Vec s, Vec na, Vec w32, Mix mix)
{
    Vec wl, wh;
    Broadcast(w32, wl, wh);
    const Vec k256 = V::Set16(256);
    const Vec z = V::Zero();
    const Vec lo = mix(V::UnpackLo8(d, z), V::UnpackLo8(s, z), wl, V::Sub16(k256, wl));
    const Vec hi = mix(V::UnpackHi8(d, z), V::UnpackHi8(s, z), wh, V::Sub16(k256, wh));
    return V::Or(V::And(V::Pack16u(lo, hi), V::Set32(0x00FFFFFF)), V::Sll32<24>(na));
}

// The white over blend (each product shifted, then added) with weights w per pixel (32-bit
// lanes); alpha becomes na.
// Red and blue share a 32-bit lane as two 16-bit halves, green and alpha another: red and
// green are floors of the summed products, blue the sum of two floors.
inline Vec OverWhite(Vec d, Vec s, Vec na, Vec w32)
{
    const Vec m = V::Set32(0x00FF00FF);
    const Vec w = V::Or(w32, V::Sll32<16>(w32));
    const Vec keep = V::Sub16(V::Set16(256), w);
    const Vec dkRb = V::Mullo16(V::And(d, m), keep), swRb = V::Mullo16(V::And(s, m), w);
    // Green and alpha come down to the low byte of their 16-bit halves in one shift.
    const Vec dkG = V::Mullo16(V::Srl16<8>(d), keep), swG = V::Mullo16(V::Srl16<8>(s), w);
    const Vec red = V::And(V::Srl16<8>(V::Add16(dkRb, swRb)), V::Set32(0x00FF0000));
    const Vec blue = V::And(V::Add16(V::Srl16<8>(dkRb), V::Srl16<8>(swRb)), V::Set32(0x000000FF));
    const Vec green = V::And(V::Add16(dkG, swG), V::Set32(0x0000FF00));
    return V::Or(V::Or(red, blue), V::Or(green, V::Sll32<24>(na)));
}

// The white over blend of opaque sources, whatever the destination: na and w are 255, so
// red and green are (d + 255 s) >> 8, that is s less one where d < s, and blue 255 s >> 8,
// s less one unless 0. Byte by byte, without widening.
inline Vec OverOpaqueSource(Vec d, Vec s)
{
    const Vec below = V::AndNot(V::CmpEq8(V::Max8u(d, s), d), V::Set32(0x00010100));
    return V::Or(V::SubSat8u(s, V::Or(below, V::Set32(1))), V::Set32(0xFF000000));
}

int BlendOntoOpaque(uint32_t* d, const uint32_t* s, int count)
{
    const int n = Whole(count);
    const Vec opaque = V::Set32(255);
    for (int i = 0; i < n; i += kLanes) {
        const Vec sv = V::Load(s + i), dv = V::Load(d + i);
        V::Store(d + i, OverWhite(dv, sv, opaque, V::Srl32<24>(sv)));
    }
    return n;
}

int Over(uint32_t* d, const uint32_t* s, int count)
{
    const int n = Whole(count);
    for (int i = 0; i < n; i += kLanes) {
        const Vec sv = V::Load(s + i);
        const Vec sa = V::Srl32<24>(sv);
        if (V::AllSet(V::CmpEq32(sa, V::Set32(255)))) {
            V::Store(d + i, OverOpaqueSource(V::Load(d + i), sv));
            continue;
        }
        const Vec skip = V::CmpEq32(sa, V::Zero());
        if (V::AllSet(skip)) continue;
        const Vec dv = V::Load(d + i);
        Vec na, w;
        OverWeights(sa, V::Srl32<24>(dv), na, w);
        V::Store(d + i, Select(skip, dv, OverWhite(dv, sv, na, w)));
    }
    return n;
}

int Tint(uint32_t* d, const uint32_t* s, int count, const TintArgs& t)
{
    const int n = Whole(count);
    const Vec ca = V::Set32(t.alpha);
    const Vec blue = LaneMask(0), green = LaneMask(1);
    // Grey: red and blue take the colour first, s' = s * k >> 8, then blend as the white
    // blend does; green keeps the full s * k * w >> 8 before adding. Colour: blue adds
    // s * w * c >> 16, red and green add s * w * c >> 8 before the final shift.
    const Vec k = V::Set16(int(t.red));
    const Vec factor = Lanes4(t.blue, t.green, t.red, 0);
    const Vec factor8 = Lanes4(t.blue << 8, t.green << 8, t.red << 8, 0);
    auto mix = [&](Vec dc, Vec sc, Vec w, Vec keep) {
        const Vec dk = V::Mullo16(dc, keep);
        const Vec dkShift = V::Srl16<8>(dk);
        if (t.grey) {
            const Vec sk = V::Mullo16(sc, k);
            const Vec rb = V::Mullo16(V::Srl16<8>(sk), w);
            const Vec g = V::Mulhi16u(sk, V::Sll16<8>(w));
            const Vec sumRb = V::Srl16<8>(V::Add16(dk, rb));
            const Vec sumG = V::Srl16<8>(V::Add16(dk, g));
            return Select(blue, V::Add16(dkShift, V::Srl16<8>(rb)), Select(green, sumG, sumRb));
        }
        const Vec sw = V::Mullo16(sc, w);
        const Vec rg = V::Srl16<8>(V::Add16(dk, V::Mulhi16u(sw, factor8)));
        return Select(blue, V::Add16(dkShift, V::Mulhi16u(sw, factor)), rg);
    };
    for (int i = 0; i < n; i += kLanes) {
        const Vec sv = V::Load(s + i), dv = V::Load(d + i);
        const Vec sa = Div255(MulSmall32(V::Srl32<24>(sv), ca));
        const Vec skip = V::CmpEq32(sa, V::Zero());
        if (V::AllSet(skip)) continue;
        Vec na, w;
        OverWeights(sa, V::Srl32<24>(dv), na, w);
        const Vec out = OverVector(dv, sv, na, w, mix);
        V::Store(d + i, Select(skip, dv, out));
    }
    return n;
}

int Add(uint32_t* d, const uint32_t* s, int count, const AddArgs& a)
{
    const int n = Whole(count);
    const Vec colour = V::Set32(0x00FFFFFF);
    const Vec z = V::Zero();
    const Vec factor = a.white ? Lanes4(256, 256, 256, 0) : Lanes4(a.blue, a.green, a.red, 0);
    // Per channel the addend is s * f >> 8 (f = 256 when white), then times the source
    // alpha: red and green keep the full product (s * f * sa >> 16), blue is floored twice.
    auto addend = [&](Vec sc, Vec sa) {
        if (a.white) return V::Srl16<8>(V::Mullo16(sc, sa));
        const Vec sf = V::Mullo16(sc, factor);
        if (!a.translucent) return V::Srl16<8>(sf);
        const Vec twice = V::Srl16<8>(V::Mullo16(V::Srl16<8>(sf), sa));
        return Select(LaneMask(0), twice, V::Mulhi16u(sf, sa));
    };
    for (int i = 0; i < n; i += kLanes) {
        const Vec sv = V::Load(s + i), dv = V::Load(d + i);
        Vec add;
        if (a.white && !a.translucent) {
            add = V::And(sv, colour);
        } else {
            Vec sl = V::Zero(), sh = V::Zero();
            if (a.translucent) Broadcast(V::Srl32<24>(sv), sl, sh);
            const Vec lo = addend(V::UnpackLo8(sv, z), sl);
            const Vec hi = addend(V::UnpackHi8(sv, z), sh);
            add = V::And(V::Pack16u(lo, hi), colour);
        }
        V::Store(d + i, V::AddSat8u(dv, add));
    }
    return n;
}

// ---- Surfaces ----

// Each byte channel (alpha cleared) scaled by ia = 256 - alpha of the native word, then the
// native word added as a whole.
int NativeBlend32(uint32_t* d, const uint32_t* nat, int count)
{
    const int n = Whole(count);
    const Vec z = V::Zero();
    const Vec colour = V::Set32(0x00FFFFFF);
    for (int i = 0; i < n; i += kLanes) {
        const Vec nv = V::Load(nat + i), dv = V::And(V::Load(d + i), colour);
        Vec il, ih;
        Broadcast(V::Sub32(V::Set32(256), V::Srl32<24>(nv)), il, ih);
        const Vec lo = V::Srl16<8>(V::Mullo16(V::UnpackLo8(dv, z), il));
        const Vec hi = V::Srl16<8>(V::Mullo16(V::UnpackHi8(dv, z), ih));
        V::Store(d + i, V::Add32(V::Pack16u(lo, hi), nv));
    }
    return n;
}

// The low 16 bits and the alpha of two vectors of native words, as 16-bit lanes in order.
inline void NativeHalves(const uint32_t* nat, Vec& low, Vec& alpha)
{
    const Vec a = V::Load(nat), b = V::Load(nat + kLanes);
    low = V::Pack32To16(V::Sra32<16>(V::Sll32<16>(a)),
                        V::Sra32<16>(V::Sll32<16>(b)));
    alpha = V::Pack32To16(V::Srl32<24>(a), V::Srl32<24>(b));
}

// 5-6-5 or 5-5-5: each field times (256 - alpha) >> 3, shifted by 5; then the native word
// added with 16-bit wrap-around.
int NativeBlend16(uint16_t* d, const uint32_t* nat, int count, bool is565)
{
    const int step = 2 * kLanes;
    const int n = count - count % step;
    const Vec five = V::Set16(0x1F);
    const Vec greenMax = V::Set16(is565 ? 0x3F : 0x1F);
    for (int i = 0; i < n; i += step) {
        Vec low, alpha;
        NativeHalves(nat + i, low, alpha);
        const Vec f = V::Srl16<3>(V::Sub16(V::Set16(256), alpha));
        const Vec dv = V::Load(d + i);
        const Vec b = V::Srl16<5>(V::Mullo16(V::And(dv, five), f));
        const Vec g = V::Srl16<5>(V::Mullo16(V::And(V::Srl16<5>(dv), greenMax), f));
        Vec packed;
        if (is565) {
            const Vec r = V::Srl16<5>(V::Mullo16(V::Srl16<11>(dv), f));
            packed = V::Or(V::Or(V::Sll16<11>(r), V::Sll16<5>(g)), b);
        } else {
            const Vec r = V::Srl16<5>(V::Mullo16(V::And(V::Srl16<10>(dv), five), f));
            packed = V::Or(V::Or(V::Sll16<10>(r), V::Sll16<5>(g)), b);
        }
        V::Store(d + i, V::Add16(packed, low));
    }
    return n;
}

// The low 16 bits of each native word.
int NativeCopy16(uint16_t* d, const uint32_t* nat, int count)
{
    const int step = 2 * kLanes;
    const int n = count - count % step;
    for (int i = 0; i < n; i += step) {
        Vec low, alpha;
        NativeHalves(nat + i, low, alpha);
        V::Store(d + i, low);
    }
    return n;
}

// The colourised blends of 5-6-5 and 5-5-5 pixels; ia = 256 - alpha * ca / 255, factors
// blue, green, red. Per field (d * ia + n * k) >> 8, or n * k >> 8 for an opaque run. Grey:
// the pixel spread into one 32-bit word (green in the high half) with 5-bit weights,
// (d * (ia >> 3) + n * (k >> 3)) >> 5, where a sum that outgrows its field carries into the
// next one up: red into green at 5-6-5, blue into red at 5-5-5.
int NativeTint16(uint16_t* d, const uint32_t* nat, int count, const NativeTintArgs& t, bool is565)
{
    const int step = 2 * kLanes;
    const int n = count - count % step;
    const Vec five = V::Set16(0x1F);
    const Vec greenMax = V::Set16(is565 ? 0x3F : 0x1F);
    const int redShift = is565 ? 11 : 10;
    const int shift = t.grey ? 5 : 8;
    const uint32_t k5 = t.factor[0] >> 3;
    const Vec kb = V::Set16(int(t.grey ? k5 : t.factor[0])), kg = V::Set16(int(t.grey ? k5 : t.factor[1])),
              kr = V::Set16(int(t.grey ? k5 : t.factor[2]));
    const Vec ca = V::Set16(int(t.alpha));
    for (int i = 0; i < n; i += step) {
        Vec low, alpha;
        NativeHalves(nat + i, low, alpha);
        const Vec dv = V::Load(d + i);
        auto field = [&](Vec v, int at, Vec max) { return V::And(V::Srl16(v, at), max); };
        Vec b = V::Mullo16(field(low, 0, five), kb);
        Vec g = V::Mullo16(field(low, 5, greenMax), kg);
        Vec r = V::Mullo16(field(low, redShift, five), kr);
        if (!t.opaque) {
            // alpha * ca / 255; the product needs all 16 bits, unsigned.
            const Vec x = V::Mullo16(alpha, ca);
            Vec ia = V::Sub16(V::Set16(256), V::Srl16<8>(V::Add16(V::Add16(x, V::Set16(1)), V::Srl16<8>(x))));
            if (t.grey) ia = V::Srl16<3>(ia);
            b = V::Add16(b, V::Mullo16(field(dv, 0, five), ia));
            g = V::Add16(g, V::Mullo16(field(dv, 5, greenMax), ia));
            r = V::Add16(r, V::Mullo16(field(dv, redShift, five), ia));
            if (t.grey && is565) g = V::Add16(g, V::Srl16<10>(r));
            if (t.grey && !is565) r = V::Add16(r, V::Srl16<10>(b));
        }
        b = V::And(V::Srl16(b, shift), five);
        g = V::And(V::Srl16(g, shift), greenMax);
        r = V::And(V::Srl16(r, shift), five);
        V::Store(d + i, V::Or(V::Or(V::Sll16(r, redShift), V::Sll16<5>(g)), b));
    }
    return n;
}

// Per byte channel (d * ia + n * k) >> 8 with ia = 256 - alpha * ca / 255, or n * k >> 8
// for an opaque run. The grey form blends red and blue in one 32-bit word: a blue sum of
// 65536 or more carries into red.
int NativeTint32(uint32_t* d, const uint32_t* nat, int count, const NativeTintArgs& t)
{
    const int n = Whole(count);
    const Vec z = V::Zero();
    const Vec colour = V::Set32(0x00FFFFFF);
    const Vec k = Lanes4(t.factor[0], t.factor[1], t.factor[2], 0);
    const Vec ca = V::Set32(t.alpha);
    const Vec lane0 = V::And(LaneMask(0), V::Set16(1));
    auto mix = [&](Vec dc, Vec nc, Vec ia) {
        const Vec dk = V::Mullo16(dc, ia), nk = V::Mullo16(nc, k);
        Vec sum = V::Add16(dk, nk);
        if (t.grey) {
            const Vec noCarry = V::CmpEq16(V::AddSat16u(dk, nk), sum);
            sum = V::Add16(sum, V::Sll64<32>(V::AndNot(noCarry, lane0)));
        }
        return V::Srl16<8>(sum);
    };
    for (int i = 0; i < n; i += kLanes) {
        const Vec nv = V::Load(nat + i);
        Vec lo, hi;
        if (t.opaque) {
            lo = V::Srl16<8>(V::Mullo16(V::UnpackLo8(nv, z), k));
            hi = V::Srl16<8>(V::Mullo16(V::UnpackHi8(nv, z), k));
        } else {
            const Vec dv = V::And(V::Load(d + i), colour);
            const Vec ia = V::Sub32(V::Set32(256), Div255(MulSmall32(V::Srl32<24>(nv), ca)));
            Vec il, ih;
            Broadcast(ia, il, ih);
            lo = mix(V::UnpackLo8(dv, z), V::UnpackLo8(nv, z), il);
            hi = mix(V::UnpackHi8(dv, z), V::UnpackHi8(nv, z), ih);
        }
        V::Store(d + i, V::And(V::Pack16u(lo, hi), colour));
    }
    return n;
}

// Saturating add per byte channel; the top byte becomes 0.
int NativeAdd32(uint32_t* d, const uint32_t* nat, int count, const uint32_t* factor)
{
    const int n = Whole(count);
    const Vec z = V::Zero();
    const Vec colour = V::Set32(0x00FFFFFF);
    const Vec k = factor ? Lanes4(factor[0], factor[1], factor[2], 0) : z;
    for (int i = 0; i < n; i += kLanes) {
        const Vec nv = V::Load(nat + i), dv = V::And(V::Load(d + i), colour);
        Vec add = nv;
        if (factor) {
            add = V::Pack16u(V::Srl16<8>(V::Mullo16(V::UnpackLo8(nv, z), k)),
                             V::Srl16<8>(V::Mullo16(V::UnpackHi8(nv, z), k)));
        }
        V::Store(d + i, V::AddSat8u(dv, V::And(add, colour)));
    }
    return n;
}

// Saturating add per field of a 5-6-5 or 5-5-5 pixel; with factors the native field is
// scaled by k >> 8 first.
int NativeAdd16(uint16_t* d, const uint32_t* nat, int count, const uint32_t* factor, bool is565)
{
    const int step = 2 * kLanes;
    const int n = count - count % step;
    const Vec five = V::Set16(0x1F);
    const Vec greenMax = V::Set16(is565 ? 0x3F : 0x1F);
    const int redShift = is565 ? 11 : 10;
    for (int i = 0; i < n; i += step) {
        Vec low, alpha;
        NativeHalves(nat + i, low, alpha);
        const Vec dv = V::Load(d + i);
        auto field = [&](Vec v, int shift, Vec max) {
            return V::And(V::Srl16(v, shift), max);
        };
        Vec nb = field(low, 0, five), ng = field(low, 5, greenMax), nr = field(low, redShift, five);
        if (factor) {
            nb = V::Srl16<8>(V::Mullo16(nb, V::Set16(int(factor[0]))));
            ng = V::Srl16<8>(V::Mullo16(ng, V::Set16(int(factor[1]))));
            nr = V::Srl16<8>(V::Mullo16(nr, V::Set16(int(factor[2]))));
        }
        const Vec b = V::Min16(V::Add16(field(dv, 0, five), nb), five);
        const Vec g = V::Min16(V::Add16(field(dv, 5, greenMax), ng), greenMax);
        const Vec r = V::Min16(V::Add16(field(dv, redShift, five), nr), five);
        V::Store(d + i, V::Or(V::Or(V::Sll16(r, redShift), V::Sll16<5>(g)), b));
    }
    return n;
}

// ---- Nearest-sample stretch ----
// A pixel whose sample is passed over keeps its destination: alpha 0 (after the colour's
// alpha) for the blends, an all-zero word for the add.

// Byte channels: white d * (256 - alpha) >> 8 plus the native word, top byte the native
// alpha; colourised (d * ia + n * k) >> 8, whose 16-bit wrap-around is the scalar 32-bit
// one at the red byte; the add saturates. The top byte is 0 but for the white blend.
int Stretch32(uint32_t* d, const uint32_t* nat, int count, const StretchArgs& a)
{
    const int n = Whole(count);
    const Vec z = V::Zero();
    const Vec colour = V::Set32(0x00FFFFFF);
    const Vec k = Lanes4(a.factor[0], a.factor[1], a.factor[2], 0);
    const Vec ca = V::Set32(a.alpha);
    const bool tinted = !a.white;
    for (int i = 0; i < n; i += kLanes) {
        const Vec nv = V::Load(nat + i);
        Vec alpha = V::Srl32<24>(nv);
        if (!a.additive && tinted) alpha = Div255(MulSmall32(alpha, ca));
        const Vec skip = V::CmpEq32(a.additive ? nv : alpha, z);
        if (V::AllSet(skip)) continue;
        const Vec dv = V::Load(d + i), dc = V::And(dv, colour), nc = V::And(nv, colour);
        Vec out;
        if (a.additive) {
            Vec add = nc;
            if (tinted)
                add = V::Pack16u(V::Srl16<8>(V::Mullo16(V::UnpackLo8(nc, z), k)),
                                 V::Srl16<8>(V::Mullo16(V::UnpackHi8(nc, z), k)));
            out = V::AddSat8u(dc, add);
        } else {
            Vec il, ih;
            Broadcast(V::Sub32(V::Set32(256), alpha), il, ih);
            Vec lo = V::Mullo16(V::UnpackLo8(dc, z), il), hi = V::Mullo16(V::UnpackHi8(dc, z), ih);
            if (tinted) {
                lo = V::Add16(lo, V::Mullo16(V::UnpackLo8(nc, z), k));
                hi = V::Add16(hi, V::Mullo16(V::UnpackHi8(nc, z), k));
            }
            out = V::Pack16u(V::Srl16<8>(lo), V::Srl16<8>(hi));
            if (!tinted) out = V::Add32(out, nv);
        }
        V::Store(d + i, Select(skip, dv, out));
    }
    return n;
}

// Fields of any 16-bit layout: white (d * ia >> 8) per field plus the native word, wrapping
// at 16 bits; colourised ((d * ia + n * k) >> 8) cut to the field; the add saturates at the
// field's largest value.
int Stretch16(uint16_t* d, const uint32_t* nat, int count, const StretchArgs& a)
{
    const int step = 2 * kLanes;
    const int n = count - count % step;
    const Vec z = V::Zero();
    const Vec ca = V::Set16(int(a.alpha));
    const bool tinted = !a.white;
    Vec max[3], k[3];
    for (int f = 0; f < 3; ++f) {
        max[f] = V::Set16(int(a.max[f]));
        k[f] = V::Set16(int(a.factor[f]));
    }
    auto field = [&](Vec v, int f) { return V::And(V::Srl16(v, int(a.shift[f])), max[f]); };
    for (int i = 0; i < n; i += step) {
        Vec low, alpha, skip;
        NativeHalves(nat + i, low, alpha);
        if (a.additive) {
            skip = V::Pack32To16(V::CmpEq32(V::Load(nat + i), z), V::CmpEq32(V::Load(nat + i + kLanes), z));
        } else {
            if (tinted) {
                // alpha * ca / 255; the product needs all 16 bits, unsigned.
                const Vec x = V::Mullo16(alpha, ca);
                alpha = V::Srl16<8>(V::Add16(V::Add16(x, V::Set16(1)), V::Srl16<8>(x)));
            }
            skip = V::CmpEq16(alpha, z);
        }
        if (V::AllSet(skip)) continue;
        const Vec dv = V::Load(d + i);
        const Vec ia = V::Sub16(V::Set16(256), alpha);
        Vec out = a.additive || tinted ? z : low;
        for (int f = 0; f < 3; ++f) {
            const Vec df = field(dv, f);
            Vec v;
            if (a.additive) {
                Vec nf = field(low, f);
                if (tinted) nf = V::Srl16<8>(V::Mullo16(nf, k[f]));
                v = V::Min16(V::Add16(df, nf), max[f]);
            } else if (tinted) {
                v = V::And(V::Srl16<8>(V::Add16(V::Mullo16(df, ia), V::Mullo16(field(low, f), k[f]))), max[f]);
            } else {
                out = V::Add16(out, V::Sll16(V::Srl16<8>(V::Mullo16(df, ia)), int(a.shift[f])));
                continue;
            }
            out = V::Or(out, V::Sll16(v, int(a.shift[f])));
        }
        V::Store(d + i, Select(skip, dv, out));
    }
    return n;
}

constexpr Kernels kKernels{BlendOntoOpaque, Over,         Tint,         Add,         NativeBlend32, NativeBlend16,
                           NativeCopy16,    NativeTint32, NativeTint16, NativeAdd32, NativeAdd16,   Stretch32,
                           Stretch16};
