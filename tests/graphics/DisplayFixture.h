// A display set up on a real (offscreen) window, with an application stand-in that serves as
// the host of its images.
#pragma once
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/DisplayHost.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace testsupport {

// Records the memory images it is given and forwards 3D-data removal and texture readback to the
// display once one is attached; while display is null, removal does nothing and readback reports
// false.
class TestDisplayHost : public Lumo::DisplayHost {
public:
    Lumo::DDInterface* display = nullptr;
    // A set, so an image added twice is kept once and forgetting an image that was never added
    // changes nothing.
    std::set<Lumo::MemoryImage*> images;

    void AddMemoryImage(Lumo::MemoryImage* image) override { images.insert(image); }
    void ForgetMemoryImage(Lumo::MemoryImage* image) override
    {
        images.erase(image);
        RemoveImage3DData(image);
    }
    bool Is3DAccelerated() override { return false; }
    Lumo::NativeDisplay* GetNativeDisplay() override { return display; }
    void RemoveImage3DData(Lumo::MemoryImage* image) override
    {
        if (display) display->Remove3DData(image);
    }
    bool ReadTexturePixels(Lumo::MemoryImage* image) override
    {
        return display && display->GetD3D()->ReadBackPixels(image);
    }
};

struct DisplayFixture {
    TestDisplayHost host;
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<Lumo::DDInterface> display;
    // Stays -1 when the window fails to open, since Init then never runs.
    int result = -1;

    // Without threeD the display draws through its surface route.
    explicit DisplayFixture(const plat::PixelFormat& format, int width = 64, int height = 36, bool threeD = false,
                            const std::function<void(TestDisplayHost&)>& setup = {})
    {
        // The hook runs before the four size fields are written, so any values it gives those
        // fields are overwritten.
        if (setup) setup(host);
        host.mWidth = host.mLogicalWidth = width;
        host.mHeight = host.mLogicalHeight = height;
        std::string error;
        window = plat::Window::Open("Torvanel", width, height, false, error);
        EXPECT_TRUE(window) << error;
        display = std::make_unique<Lumo::DDInterface>(&host);
        // Attached only after the display is built, so host calls made while it is being
        // constructed are not forwarded to it.
        host.display = display.get();
        display->SetPrimaryFormat(format);
        if (window) result = display->Init(window.get(), true);
        if (!threeD) display->Set3DEnabled(false);
    }
    ~DisplayFixture()
    {
        // Detaching first makes host calls made while the display is destroyed skip it; the
        // display goes before the window it was initialised on.
        host.display = nullptr;
        display.reset();
        window.reset();
    }

    // A surface image made from ARGB pixels.
    std::unique_ptr<Lumo::DDImage> Image(int width, int height, const std::vector<uint32_t>& argb)
    {
        auto image = std::make_unique<Lumo::DDImage>(display.get());
        image->SetPixels(argb.data(), width, height, true);
        return image;
    }
};

}  // namespace testsupport
