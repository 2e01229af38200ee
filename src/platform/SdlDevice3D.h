// The Direct3D stand-in over SDL's renderer: vertices are transformed on the CPU and drawn
// with SDL_RenderGeometry into a render-target texture; textures are SDL textures fed from
// their memory texels. Used by the presenter, which owns the renderer.
#pragma once
#include "platform/Device3D.h"

#include <memory>

namespace plat {

// Devices on the renderer (an SDL_Renderer, kept opaque here). SDL textures are made and
// destroyed on the thread that made the factory; a texture released on another thread is
// destroyed there at the next scene boundary.
std::unique_ptr<DeviceFactory3D> MakeSdlDeviceFactory(void* renderer);

// The device's render target (an SDL_Texture, kept opaque here); null for a device of
// another kind.
void* DeviceTargetTexture(Device3D& device);

// SDL's pixel format number for a surface format; SDL_PIXELFORMAT_UNKNOWN when it has none.
uint32_t SdlSurfaceFormat(const PixelFormat& format);

}  // namespace plat
