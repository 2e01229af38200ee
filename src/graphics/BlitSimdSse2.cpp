// The vector kernels at 128 bits (SSE2, the x86-64 baseline).
#include "graphics/BlitSimd.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>

namespace Lumo::BlitSimd {

namespace {

// Wraps SSE2 intrinsics as the vector type and operations for the kernels included below; a T
// holds four 32-bit pixels, or eight 16-bit or sixteen 8-bit lanes.
struct V {
    using T = __m128i;
    static constexpr int kPixels = 4;
    // movemask takes the top bit of each of the 16 bytes, so 0xFFFF means every byte lane of a
    // compare result is set.
    static bool AllSet(T m) { return _mm_movemask_epi8(m) == 0xFFFF; }
    // Unaligned load and store, so rows need no 16-byte alignment.
    static T Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Store(void* p, T v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static T Zero() { return _mm_setzero_si128(); }
    static T Set16(int v) { return _mm_set1_epi16(short(v)); }
    static T Set32(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static T Set64(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }
    static T And(T a, T b) { return _mm_and_si128(a, b); }
    static T Or(T a, T b) { return _mm_or_si128(a, b); }
    static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }  // ~a & b
    // Bitwise mask ? a : b; masks from the CmpEq calls are all ones or all zeros per lane, so
    // whole lanes are picked.
    static T Select(T mask, T a, T b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T Add32(T a, T b) { return _mm_add_epi32(a, b); }
    static T Sub32(T a, T b) { return _mm_sub_epi32(a, b); }
    static T Mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
    // Keeps the high half of the unsigned 32-bit product, (a * b) >> 16, e.g. 0x8000 * 0xFF gives
    // 0x7F.
    static T Mulhi16u(T a, T b) { return _mm_mulhi_epu16(a, b); }
    static T Min16(T a, T b) { return _mm_min_epi16(a, b); }
    static T CmpEq16(T a, T b) { return _mm_cmpeq_epi16(a, b); }
    static T CmpEq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static T AddSat8u(T a, T b) { return _mm_adds_epu8(a, b); }
    static T SubSat8u(T a, T b) { return _mm_subs_epu8(a, b); }
    static T Max8u(T a, T b) { return _mm_max_epu8(a, b); }
    static T CmpEq8(T a, T b) { return _mm_cmpeq_epi8(a, b); }
    static T AddSat16u(T a, T b) { return _mm_adds_epu16(a, b); }
    template <int N> static T Srl16(T a) { return _mm_srli_epi16(a, N); }
    template <int N> static T Sll16(T a) { return _mm_slli_epi16(a, N); }
    template <int N> static T Srl32(T a) { return _mm_srli_epi32(a, N); }
    template <int N> static T Sll32(T a) { return _mm_slli_epi32(a, N); }
    template <int N> static T Sra32(T a) { return _mm_srai_epi32(a, N); }
    template <int N> static T Sll64(T a) { return _mm_slli_epi64(a, N); }
    // Runtime-count shifts; a count above 15 clears every lane.
    static T Srl16(T a, int n) { return _mm_srl_epi16(a, _mm_cvtsi32_si128(n)); }
    static T Sll16(T a, int n) { return _mm_sll_epi16(a, _mm_cvtsi32_si128(n)); }
    static T UnpackLo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
    static T UnpackHi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
    static T UnpackLo32(T a, T b) { return _mm_unpacklo_epi32(a, b); }
    static T UnpackHi32(T a, T b) { return _mm_unpackhi_epi32(a, b); }
    // Saturates signed 16-bit lanes to 0..255, so -5 becomes 0 and 300 becomes 255; Pack32To16
    // saturates to the signed 16-bit range instead.
    static T Pack16u(T a, T b) { return _mm_packus_epi16(a, b); }
    static T Pack32To16(T a, T b) { return _mm_packs_epi32(a, b); }
    // Divides through float and truncates toward zero, e.g. -7 / 2 = -3.5 gives -3; results are
    // exact only while the values fit float's 24-bit mantissa.
    static T DivTrunc(T a, T b) { return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(a), _mm_cvtepi32_ps(b))); }
};

#include "graphics/BlitSimdKernels.inl"

}  // namespace

// Returns the kKernels table that the included kernels build for this 128-bit V.
const Kernels* Sse2Kernels() { return &kKernels; }

}  // namespace Lumo::BlitSimd

#endif
