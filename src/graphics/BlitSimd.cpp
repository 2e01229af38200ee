#include "graphics/BlitSimd.h"

#include <atomic>

namespace Lumo::BlitSimd {

#if defined(__x86_64__) || defined(__i386__)
const Kernels* Sse2Kernels();
const Kernels* Avx2Kernels();
#endif

namespace {

Level Detect()
{
#if defined(__x86_64__) || defined(__i386__)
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
    if (int(level) > int(Supported())) level = Supported();
    CurrentLevel().store(level, std::memory_order_relaxed);
    return level;
}

const Kernels* Active()
{
    switch (Current()) {
#if defined(__x86_64__) || defined(__i386__)
    case Level::Avx2: return Avx2Kernels();
    case Level::Sse2: return Sse2Kernels();
#endif
    default: return nullptr;
    }
}

}  // namespace Lumo::BlitSimd
