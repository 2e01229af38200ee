// Shows a memory surface in the main window: the surface's pixels go into a streaming
// texture of the same format, which is drawn scaled to fit the window with black bars
// (letterboxed). Main thread only, like every SDL call.
#pragma once
#include "platform/Device3D.h"
#include "platform/Surface.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Where a source of sourceWidth x sourceHeight lands in an area of areaWidth x
// areaHeight: as large as fits with the aspect kept, centred.
SurfaceRect LetterboxRect(int areaWidth, int areaHeight, int sourceWidth, int sourceHeight);

class Presenter {
public:
    // Null on failure (no renderer, or a format without a texture form), reason in error.
    static std::unique_ptr<Presenter> Create(Window& window, int width, int height, PixelFormat format,
                                             std::string& error);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Uploads the surface (which must be unlocked, of this size and format) and shows it,
    // with the part `source` of an overlay surface (the software cursor; null for none) at
    // `dest`.
    bool Present(const Surface& surface, const Surface* overlay = nullptr, const SurfaceRect& source = {},
                 const SurfaceRect& dest = {});
    // Shows a device's render target of this size straight from the renderer, with an
    // overlay as above.
    bool PresentTarget(Device3D& device, const Surface* overlay, const SurfaceRect& source, const SurfaceRect& dest);
    // The window's pixels as last presented, 0xAARRGGBB, row by row; false on failure.
    bool ReadBack(std::vector<uint32_t>& pixels, int& width, int& height);
    // Waits until the renderer has drawn everything asked of it so far (a software
    // rasterizer may still be drawing, or not have started, when a present returns).
    bool Finish();
    // Direct3D stand-in devices on the same renderer.
    DeviceFactory3D& Devices() { return *mDevices; }

private:
    Presenter(void* renderer, void* texture, int width, int height, PixelFormat format);
    bool SetOverlay(const Surface* overlay, const SurfaceRect& source, const SurfaceRect& dest);
    bool DrawFrame();

    void* mRenderer;
    void* mTexture;
    int mWidth;
    int mHeight;
    PixelFormat mFormat;
    std::unique_ptr<DeviceFactory3D> mDevices;
    // What the last present showed: a device's target instead of the surface texture, and
    // the overlay over it.
    void* mShownTarget = nullptr;
    void* mOverlay = nullptr;
    bool mOverlayShown = false;
    SurfaceRect mOverlaySource;
    SurfaceRect mOverlayDest;
};

}  // namespace plat
