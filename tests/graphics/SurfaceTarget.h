// A locked memory surface for kernel tests, with the display channel tables of its format.
#pragma once
#include "graphics/SurfaceKernels.h"
#include "platform/Surface.h"

#include <vector>

namespace testsupport {

// A 16-bit layout with four bits per channel and the top four bits unused. It reaches the paths
// for masks other than 5-6-5 and 5-5-5.
inline constexpr plat::PixelFormat kFormat444{16, 0x0F00, 0x00F0, 0x000F};

// Members are built in declaration order, so the surface exists before the constructor body fills
// and locks it.
struct SurfaceTarget {
    plat::Surface surface;
    plat::LockedPixels lock;
    Lumo::SurfaceKernels::ChannelTables tables;

    // The tests expect every pixel to read back as fill before anything is drawn. The lock is
    // taken after the fill, and the kernels write through it.
    SurfaceTarget(int width, int height, const plat::PixelFormat& format, uint32_t fill = 0)
        : surface(width, height, format), tables(format)
    {
        surface.Fill(nullptr, fill);
        surface.Lock(lock);
    }
    const Lumo::SurfaceKernels::Channels& Ch() const { return tables.Get(); }
    // Reads and writes go through the surface, not through the lock.
    uint32_t At(int x, int y) const { return surface.PixelAt(x, y); }
    void Set(int x, int y, uint32_t v) { surface.SetPixelAt(x, y, v); }
    std::vector<uint32_t> Row(int y) const
    {
        std::vector<uint32_t> r;
        for (int x = 0; x < surface.Width(); ++x) r.push_back(At(x, y));
        return r;
    }
};

}  // namespace testsupport
