// The one display of the application: a primary surface shown in the main window, an
// off-screen draw surface of the logical size wrapped in the screen image into which every
// frame is drawn, the display's pixel format and saturation tables, and the software cursor
// drawn over each presented frame.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "graphics/NativeDisplay.h"
#include "graphics/Ratio.h"
#include "graphics/Rect.h"
#include "graphics/SurfaceKernels.h"
#include "platform/Presenter.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "base/CriticalLock.h"

namespace Lumo {

class D3DInterface;
class D3DTester;
class DDImage;
class DisplayHost;
class Image;
class MemoryImage;

// True when the primary surface has blue mask < green mask < red mask. Written by every
// surface creation (under the display's lock), read by the surface kernels.
extern std::atomic<bool> gDisplayRgbOrder;
// The window fit that Init computes for the main window.
extern int32_t gMaxWindowWidth;
extern int32_t gMaxWindowHeight;
extern int32_t gFittedWindowWidth;
extern int32_t gFittedWindowHeight;

// What a surface is created with.
struct SurfaceDesc {
    int width = 0;
    int height = 0;
    bool videoMemory = false;
};

class DDInterface : public NativeDisplay {
public:
    enum Result {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_3D_FAIL = 7,  // named "RESULT_UNKNOWN"
    };
    static std::string ResultToString(int result);

    static constexpr int kCursorAreaSize = 64;

    explicit DDInterface(DisplayHost* app);
    ~DDInterface() override;
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;

    // The primary's pixel format; without a choice it follows the application's colour
    // depth (16: 5-6-5, 32: 8-8-8 in RGB order). Takes effect at the next Init.
    void SetPrimaryFormat(const plat::PixelFormat& format) { mRequestedFormat = format; }

    // Sets up the display on the window; one of Result. On failure the error text says why.
    int Init(plat::Window* window, bool windowed);
    void Cleanup();
    // Presents the frame (or the given rectangle of it) with the cursor over it.
    bool Redraw(const Rect* rect);

    bool GotDXError(plat::HResult hr, const char* operation);
    // Runs the 3-D capability test once per display; false when it did not run.
    bool Test3D(plat::Window* window);
    plat::HResult CreateSurface(const SurfaceDesc& desc, std::shared_ptr<plat::Surface>& out);
    void CreateScreenImage(bool videoMemory);

    DDImage* GetScreenImage() const { return mScreenImage.get(); }
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    // Drops the image's textures.
    void Remove3DData(MemoryImage* image);

    // The cursor thread records positions only; the next Redraw draws the cursor there.
    bool SetCursorImage(Image* image);
    void SetCursorPos(int x, int y);
    // Where the last present drew the software cursor.
    void GetDrawnCursorPos(int& x, int& y);

    DisplayHost* GetApp() const { return mApp; }
    CriticalLock& GetLock() { return mLock; }
    const std::string& GetErrorText() const { return mErrorText; }
    bool IsInitialised() const { return mInitialised; }
    bool IsWindowed() const { return mWindowed; }
    bool Is3DEnabled() const { return m3DEnabled; }
    void Set3DEnabled(bool enabled);
    // 3-D is on and a device exists to draw with: the draw surface is the 3-D target.
    bool Draws3D() const;
    D3DInterface* GetD3D() const { return mD3D.get(); }
    D3DTester* GetTester() const { return mTester.get(); }
    plat::Window* GetWindow() const { return mWindow; }
    plat::DeviceFactory3D* GetDeviceFactory() const { return mPresenter ? &mPresenter->Devices() : nullptr; }
    int GetDrawWidth() const { return mDrawWidth; }
    int GetDrawHeight() const { return mDrawHeight; }
    int GetRefreshRate() const { return mRefreshRate; }
    int GetFrameMilliseconds() const { return mFrameMs; }
    int GetInitCount() const { return mInitCount; }
    const plat::Surface* GetDrawSurface() const { return mDrawSurface.get(); }
    bool IsCursorImage(const DDImage* image) const;
    const SurfaceKernels::Channels& GetChannels() const { return mChannelTables->Get(); }
    // A reported refresh rate (0 when unknown) limited to 60..100 Hz; a substitution marks
    // vertical sync as unreliable.
    static int UsableRefreshRate(int reported, bool& unreliable);
    // Fits the largest 16:9 window into the maximum, into the window-fit globals.
    static void FitWindow(int maxWidth, int maxHeight);
    // The picture last presented, as the window shows it (0xAARRGGBB rows).
    bool ReadPresented(std::vector<uint32_t>& pixels, int& width, int& height);
    // Waits until what was presented is drawn (benchmarks time work done, not work queued).
    bool FinishPresented();

private:
    plat::PixelFormat PrimaryFormat() const;
    Rect CursorRect(int x, int y) const;
    const plat::Surface* CursorOverlay(const plat::Surface* frame, plat::SurfaceRect& source, plat::SurfaceRect& dest);
    bool PresentTarget();
    bool SoftwareCursorInFullScreen() const;
    const char* RedrawOperation() const;
    int Fail(int result, plat::HResult hr, const char* operation);

    DisplayHost* mApp;
    std::unique_ptr<D3DInterface> mD3D;
    std::unique_ptr<D3DTester> mTester;
    bool m3DEnabled = false;
    // The capability test or a failure while drawing turned 3-D off; set-ups keep it off.
    bool m3DRefused = false;
    CriticalLock mLock;
    plat::Window* mWindow = nullptr;
    std::unique_ptr<plat::Presenter> mPresenter;
    plat::PixelFormat mRequestedFormat;
    std::shared_ptr<plat::Surface> mPrimary;
    std::shared_ptr<plat::Surface> mBackBuffer;
    std::shared_ptr<plat::Surface> mDrawSurface;
    int mDrawWidth = 0, mDrawHeight = 0;
    Ratio mDrawAspect;
    int mDesktopWidth = 0, mDesktopHeight = 0;
    Ratio mDesktopAspect;
    int mDisplayWidth = 0, mDisplayHeight = 0;
    Ratio mDisplayAspect;
    Rect mPresentationRect;
    int mModeColorDepth = 0;
    int mRefreshRate = 60;
    int mFrameMs = 16;
    std::unique_ptr<SurfaceKernels::ChannelTables> mChannelTables;
    bool mInitialised = false;
    bool mWindowed = true;
    std::unique_ptr<DDImage> mScreenImage;
    std::set<DDImage*> mDDImages;
    bool mScreenInVideoMemory = false;
    int mInitCount = 0;
    std::atomic<int> mRequestedCursorX{0}, mRequestedCursorY{0};
    int mDrawnCursorX = 0, mDrawnCursorY = 0;
    Image* mCursorImage = nullptr;
    // The cursor over the pixels under it, shown over the frame.
    std::shared_ptr<plat::Surface> mNewCursorArea;
    std::unique_ptr<DDImage> mNewCursorImage;
    std::string mErrorText;
};

}  // namespace Lumo
