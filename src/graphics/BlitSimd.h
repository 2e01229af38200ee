// Vector forms of the hot blit loops. The scalar loops stay the reference: every row kernel
// here draws the leading pixels of a row that fill whole vectors, bit for bit as the scalar
// code would, and returns how many it drew; the caller draws the rest with its scalar loop.
//
// The level is chosen once from the processor (AVX2 where it has it, SSE2 on any x86-64,
// none elsewhere); tests and benchmarks may lower it to compare the levels.
#pragma once
#include <cstdint>

namespace Lumo::BlitSimd {

enum class Level { Scalar, Sse2, Avx2 };

Level Supported();
Level Current();
// Sets the level, lowered to what the processor supports; returns the level now in use.
Level SetLevel(Level level);

// The colourised over blend of MemoryImage: alpha scaled by the colour's, channels by
// the colour (one factor k when grey).
struct TintArgs {
    uint32_t alpha;
    uint32_t red, green, blue;
    bool grey;
};

// The additive blit of MemoryImage: per channel factors (unused when white) and whether
// the source alpha scales the colour.
struct AddArgs {
    uint32_t red, green, blue;
    bool white;
    bool translucent;
};

// Colourised blend of premultiplied native words onto a 32-bit surface with one byte per
// channel: the factor of each byte position (bits 0-7, 8-15, 16-23), the colour alpha,
// whether the run is drawn as opaque, and whether the grey form (red and blue blended in
// one word, with its carry) applies.
struct NativeTintArgs {
    uint32_t factor[3];
    uint32_t alpha;
    bool opaque;
    bool grey;
};

// The nearest-sample stretch's blends of premultiplied native words onto a surface, one
// source word per destination pixel (the caller has sampled them in destination order).
// Three channel fields from the lowest bit up: at 32 bits the bytes 0, 1, 2; at 16 bits
// each field's shift and largest value. Factors per field (unused when white), the colour
// alpha, and whether the blend is the saturating add.
struct StretchArgs {
    uint32_t shift[3];
    uint32_t max[3];
    uint32_t factor[3];
    uint32_t alpha;
    bool white;
    bool additive;
};

struct Kernels {
    // MemoryImage rows of straight 0xAARRGGBB pixels.
    int (*blendOntoOpaque)(uint32_t* d, const uint32_t* s, int count);  // own alpha, result opaque
    int (*over)(uint32_t* d, const uint32_t* s, int count);             // over blend
    int (*tint)(uint32_t* d, const uint32_t* s, int count, const TintArgs& t);
    int (*add)(uint32_t* d, const uint32_t* s, int count, const AddArgs& a);
    // Surface rows from premultiplied native words.
    int (*nativeBlend32)(uint32_t* d, const uint32_t* n, int count);
    int (*nativeBlend16)(uint16_t* d, const uint32_t* n, int count, bool is565);
    int (*nativeCopy16)(uint16_t* d, const uint32_t* n, int count);
    int (*nativeTint32)(uint32_t* d, const uint32_t* n, int count, const NativeTintArgs& t);
    // 5-6-5 or 5-5-5; factors blue, green, red (grey: the spread form with factor[0]).
    int (*nativeTint16)(uint16_t* d, const uint32_t* n, int count, const NativeTintArgs& t, bool is565);
    // Saturating add; factor nullptr for white, else the factor of each field from the
    // lowest (bits 0-7, 8-15, 16-23 at 32 bits; blue, green, red at 16 bits).
    int (*nativeAdd32)(uint32_t* d, const uint32_t* n, int count, const uint32_t* factor);
    int (*nativeAdd16)(uint16_t* d, const uint32_t* n, int count, const uint32_t* factor, bool is565);
    int (*stretch32)(uint32_t* d, const uint32_t* n, int count, const StretchArgs& a);
    int (*stretch16)(uint16_t* d, const uint32_t* n, int count, const StretchArgs& a);
};

// The kernels of the current level; nullptr at the scalar level.
const Kernels* Active();

}  // namespace Lumo::BlitSimd
