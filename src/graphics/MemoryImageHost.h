// What a software image needs of the application that keeps the set of live images. The
// application object implements it; an image made without one (tools, tests) registers
// nowhere and runs as on a display without 3-D.
#pragma once

namespace Lumo {

class MemoryImage;
struct NativeDisplay;

class MemoryImageHost {
public:
    virtual ~MemoryImageHost() = default;

    // Insert into and erase from the set of live images (under the display's lock); the
    // erase also drops the image's Direct3D data.
    virtual void AddMemoryImage(MemoryImage* image) = 0;
    virtual void ForgetMemoryImage(MemoryImage* image) = 0;

    virtual bool Is3DAccelerated() = 0;
    // The display's pixel format, or null while there is no display.
    virtual NativeDisplay* GetNativeDisplay() = 0;
    // Drops the image's Direct3D texture.
    virtual void RemoveImage3DData(MemoryImage* image) = 0;
    // Reads the image's Direct3D texture back into its 32-bit pixels; false on failure.
    virtual bool ReadTexturePixels(MemoryImage* image) = 0;
};

// The application's host; images made with the default constructor bind to it.
extern MemoryImageHost* gMemoryImageHost;

}  // namespace Lumo
