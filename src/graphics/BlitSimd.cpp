/*
 * Chooses the table of vector kernels that the blitters use. The processor's level is detected
 * once and cached. The current level starts at that value and can be set to any level up to it. At
 * the AVX2 level, the table returned wraps each AVX2 kernel so that the SSE2 kernel continues
 * where it stopped. At the scalar level no table is returned, and callers use their scalar loops.
 */
#include "graphics/BlitSimd.h"

#include <atomic>

namespace Lumo::BlitSimd {

#if defined(__x86_64__) || defined(__i386__)
const Kernels* Sse2Kernels();
const Kernels* Avx2Kernels();
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
// At the AVX2 level the SSE2 kernel draws what is left after the last whole 256-bit vector,
// so that short runs lose less to the scalar tail.
template <auto Member>
struct Chain {
    template <typename D, typename... Rest>
    static int Run(D* d, const uint32_t* s, int count, Rest... rest)
    {
        // The AVX2 kernel returns how many pixels it drew. The SSE2 kernel starts at that offset
        // on the rest, and the sum tells the caller where its scalar loop begins.
        const int done = (Avx2Kernels()->*Member)(d, s, count, rest...);
        return done + (Sse2Kernels()->*Member)(d + done, s + done, count - done, rest...);
    }
};

const Kernels kAvx2Chained{
    &Chain<&Kernels::blendOntoOpaque>::Run<uint32_t>,
    &Chain<&Kernels::over>::Run<uint32_t>,
    &Chain<&Kernels::tint>::Run<uint32_t, const TintArgs&>,
    &Chain<&Kernels::add>::Run<uint32_t, const AddArgs&>,
    &Chain<&Kernels::nativeBlend32>::Run<uint32_t>,
    &Chain<&Kernels::nativeBlend16>::Run<uint16_t, bool>,
    &Chain<&Kernels::nativeCopy16>::Run<uint16_t>,
    &Chain<&Kernels::nativeTint32>::Run<uint32_t, const NativeTintArgs&>,
    &Chain<&Kernels::nativeTint16>::Run<uint16_t, const NativeTintArgs&, bool>,
    &Chain<&Kernels::nativeAdd32>::Run<uint32_t, const uint32_t*>,
    &Chain<&Kernels::nativeAdd16>::Run<uint16_t, const uint32_t*, bool>,
    &Chain<&Kernels::stretch32>::Run<uint32_t, const StretchArgs&>,
    &Chain<&Kernels::stretch16>::Run<uint16_t, const StretchArgs&>,
};
#endif

Level Detect()
{
#if defined(__x86_64__) || defined(__i386__)
    // The processor's feature data has to be initialized before it is queried; this matters when
    // the call runs during static initialization.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? Level::Avx2 : Level::Sse2;
#else
    return Level::Scalar;
#endif
}

std::atomic<Level>& CurrentLevel()
{
    static std::atomic<Level> level{Supported()};
    return level;
}

}  // namespace

Level Supported()
{
    static const Level level = Detect();
    return level;
}

Level Current() { return CurrentLevel().load(std::memory_order_relaxed); }

Level SetLevel(Level level)
{
    // Levels compare in enum order: Scalar, then Sse2, then Avx2. Asking for Avx2 on a processor
    // that only supports SSE2 sets Sse2.
    if (int(level) > int(Supported())) level = Supported();
    CurrentLevel().store(level, std::memory_order_relaxed);
    return level;
}

const Kernels* Active()
{
    switch (Current()) {
#if defined(__x86_64__) || defined(__i386__)
    case Level::Avx2: return &kAvx2Chained;
    case Level::Sse2: return Sse2Kernels();
#endif
    // The scalar level, and every level on a processor that is not x86, gives nullptr.
    default: return nullptr;
    }
}

}  // namespace Lumo::BlitSimd
