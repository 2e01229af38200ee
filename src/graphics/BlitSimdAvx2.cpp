// The vector kernels at 256 bits (AVX2). Built with -mavx2; chosen only where the processor has it.
#include "graphics/BlitSimd.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace Lumo::BlitSimd {

namespace {

// This is the set of primitives that the included kernel source is written against. Here each one
// maps to 256-bit instructions, so the kernels handle eight 32-bit pixels per vector.
struct V {
    using T = __m256i;
    static constexpr int kPixels = 8;
    // Each of the 32 bytes contributes its top bit, so the result is -1 only when every byte of
    // the mask is set.
    static bool AllSet(T m) { return _mm256_movemask_epi8(m) == -1; }
    static T Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void Store(void* p, T v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static T Zero() { return _mm256_setzero_si256(); }
    static T Set16(int v) { return _mm256_set1_epi16(short(v)); }
    static T Set32(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    static T Set64(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
    static T And(T a, T b) { return _mm256_and_si256(a, b); }
    static T Or(T a, T b) { return _mm256_or_si256(a, b); }
    static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }  // ~a & b
    // The byte from a is taken where the mask byte's top bit is set, and the byte from b
    // everywhere else.
    static T Select(T mask, T a, T b) { return _mm256_blendv_epi8(b, a, mask); }  // bytes of mask all set or clear
    static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
    static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T Add32(T a, T b) { return _mm256_add_epi32(a, b); }
    static T Sub32(T a, T b) { return _mm256_sub_epi32(a, b); }
    static T Mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T Mulhi16u(T a, T b) { return _mm256_mulhi_epu16(a, b); }
    // Compares the lanes as signed 16-bit values.
    static T Min16(T a, T b) { return _mm256_min_epi16(a, b); }
    static T CmpEq16(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
    static T CmpEq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static T AddSat8u(T a, T b) { return _mm256_adds_epu8(a, b); }
    static T SubSat8u(T a, T b) { return _mm256_subs_epu8(a, b); }
    static T Max8u(T a, T b) { return _mm256_max_epu8(a, b); }
    static T CmpEq8(T a, T b) { return _mm256_cmpeq_epi8(a, b); }
    static T AddSat16u(T a, T b) { return _mm256_adds_epu16(a, b); }
    template <int N> static T Srl16(T a) { return _mm256_srli_epi16(a, N); }
    template <int N> static T Sll16(T a) { return _mm256_slli_epi16(a, N); }
    template <int N> static T Srl32(T a) { return _mm256_srli_epi32(a, N); }
    template <int N> static T Sll32(T a) { return _mm256_slli_epi32(a, N); }
    template <int N> static T Sra32(T a) { return _mm256_srai_epi32(a, N); }
    template <int N> static T Sll64(T a) { return _mm256_slli_epi64(a, N); }
    // Shifts by a count known only at run time; any count above 15 clears every element.
    static T Srl16(T a, int n) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(n)); }
    static T Sll16(T a, int n) { return _mm256_sll_epi16(a, _mm_cvtsi32_si128(n)); }
    // The unpacks work within each 128-bit half, not across the whole register.
    static T UnpackLo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
    static T UnpackHi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
    static T UnpackLo32(T a, T b) { return _mm256_unpacklo_epi32(a, b); }
    static T UnpackHi32(T a, T b) { return _mm256_unpackhi_epi32(a, b); }
    static T Pack16u(T a, T b) { return _mm256_packus_epi16(a, b); }
    // The pack interleaves within each 128-bit half, giving 64-bit blocks a0-3, b0-3, a4-7, b4-7.
    // The permute with 0xD8 takes blocks 0, 2, 1, 3, which gives a0-7 followed by b0-7. Values
    // saturate to signed 16 bits.
    static T Pack32To16(T a, T b) { return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8); }  // lanes back in order
    // Divides through single-precision floats and truncates toward zero: for example, 7 divided by
    // 2 gives 3.5 and then 3.
    static T DivTrunc(T a, T b) { return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(b))); }
};

#include "graphics/BlitSimdKernels.inl"

}  // namespace

// kKernels is defined in the included kernel source; BlitSimd.cpp uses it to build the chained
// table.
const Kernels* Avx2Kernels() { return &kKernels; }

}  // namespace Lumo::BlitSimd

#endif
