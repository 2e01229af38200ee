// A display set up on a real (offscreen) window, with an application stand-in that serves as
// the host of its images.
#pragma once
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/DisplayHost.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace testsupport {

class TestDisplayHost : public Lumo::DisplayHost {
public:
    Lumo::NativeDisplay* display = nullptr;
    std::set<Lumo::MemoryImage*> images;

    void AddMemoryImage(Lumo::MemoryImage* image) override { images.insert(image); }
    void ForgetMemoryImage(Lumo::MemoryImage* image) override { images.erase(image); }
    bool Is3DAccelerated() override { return false; }
    Lumo::NativeDisplay* GetNativeDisplay() override { return display; }
    void RemoveImage3DData(Lumo::MemoryImage*) override {}
    bool ReadTexturePixels(Lumo::MemoryImage*) override { return false; }
};

struct DisplayFixture {
    TestDisplayHost host;
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<Lumo::DDInterface> display;
    int result = -1;

    explicit DisplayFixture(const plat::PixelFormat& format, int width = 64, int height = 36)
    {
        host.mWidth = width;
        host.mHeight = height;
        std::string error;
        window = plat::Window::Open("Torvanel", width, height, false, error);
        EXPECT_TRUE(window) << error;
        display = std::make_unique<Lumo::DDInterface>(&host);
        host.display = display.get();
        display->SetPrimaryFormat(format);
        if (window) result = display->Init(window.get(), true);
        // These tests are about the surface route; the 3-D route has tests of its own.
        display->Set3DEnabled(false);
    }
    ~DisplayFixture()
    {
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
