#include "graphics/DDInterface.h"

#include "graphics/Color.h"
#include "graphics/D3DInterface.h"
#include "graphics/D3DTester.h"
#include "graphics/DDImage.h"
#include "graphics/DisplayHost.h"
#include "graphics/Graphics.h"
#include "base/CommonUtils.h"
#include "base/DirectXResultName.h"

namespace Lumo {

std::atomic<bool> gDisplayRgbOrder{false};
int32_t gMaxWindowWidth = 0;
int32_t gMaxWindowHeight = 0;
int32_t gFittedWindowWidth = 0;
int32_t gFittedWindowHeight = 0;

namespace {

constexpr float kWideAspect = 1.7777778f;  // 16:9, in the float arithmetic of the fit

plat::SurfaceRect ToSurfaceRect(const Rect& r) { return {r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight}; }

}  // namespace

std::string DDInterface::ResultToString(int result)
{
    switch (result) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
    }
}

DDInterface::DDInterface(DisplayHost* app)
    : mApp(app), mD3D(std::make_unique<D3DInterface>()),
      mChannelTables(std::make_unique<SurfaceKernels::ChannelTables>(plat::PixelFormat{}))
{
}

DDInterface::~DDInterface()
{
    Cleanup();
    mD3D.reset();
    mTester.reset();
}

void DDInterface::Set3DEnabled(bool enabled)
{
    // Turned off by choice (the "Is3D" setting), it stays off through set-ups and the
    // capability test, as a refusal does.
    m3DEnabled = enabled;
    m3DRefused = !enabled;
    if (mDrawSurface) mDrawSurface->AttachRenderTarget(Draws3D() ? mD3D->GetDevice() : nullptr);
}

bool DDInterface::Draws3D() const { return m3DEnabled && mD3D && mD3D->HasDevice(); }

bool DDInterface::Test3D(plat::Window*)
{
    if (mTester || (!mApp->mWant3DTest && !mApp->mAutoEnable3D)) return false;
    mTester = std::make_unique<D3DTester>(mApp);
    mTester->SetVidMemoryConstraints(mApp->mMinVidMemory, mApp->mRecVidMemory);
    mTester->TestD3D(GetDeviceFactory());
    const bool failed = !mTester->GetFailureReason().empty(), warned = !mTester->GetWarning().empty();
    if (mApp->mAutoEnable3D && !failed && !warned && !m3DRefused) m3DEnabled = true;
    if (failed) m3DEnabled = false;
    if (mTester->IsFreshResult() && (failed || warned)) m3DEnabled = false;
    m3DRefused = !m3DEnabled;
    return true;
}

void DDInterface::Remove3DData(MemoryImage* image) { mD3D->RemoveMemoryImage(image); }

bool DDInterface::GotDXError(plat::HResult hr, const char* operation)
{
    if (hr >= 0) return false;
    mErrorText = FormatString("%s: %s", operation, DirectXResultName(uint32_t(hr)).c_str());
    return true;
}

int DDInterface::Fail(int result, plat::HResult hr, const char* operation)
{
    GotDXError(hr, operation);
    return result;
}

plat::PixelFormat DDInterface::PrimaryFormat() const
{
    if (mRequestedFormat.bitCount != 0) return mRequestedFormat;
    if (mModeColorDepth == 16) return plat::kFormat565;
    if (mModeColorDepth == 32) return plat::kFormatRgb32;
    return plat::PixelFormat{uint32_t(mModeColorDepth), 0, 0, 0};
}

// Surfaces take the primary's format. Before Init has made the primary there is no format
// to convert pixels into, so nothing can be created yet.
plat::HResult DDInterface::CreateSurface(const SurfaceDesc& desc, std::shared_ptr<plat::Surface>& out)
{
    CriticalLockGuard guard(mLock);
    out.reset();
    if (!mPrimary) return plat::DDERR_INVALIDPIXELFORMAT;
    const plat::PixelFormat& f = mPrimary->Format();
    gDisplayRgbOrder = f.blueMask < f.greenMask && f.greenMask < f.redMask;
    if (f.bitCount != 16 && f.bitCount != 32) return plat::DDERR_INVALIDPIXELFORMAT;
    if (desc.width <= 0 || desc.height <= 0) return plat::DDERR_INVALIDRECT;
    out = std::make_shared<plat::Surface>(desc.width, desc.height, f);
    return plat::DD_OK;
}

// The largest 16:9 window inside the maximum. An exact 16:9 maximum takes the first branch,
// so it is fitted too rather than left at a previous (or zero) size.
void DDInterface::FitWindow(int maxWidth, int maxHeight)
{
    gMaxWindowWidth = maxWidth;
    gMaxWindowHeight = maxHeight;
    if (maxHeight <= 0) return;
    const float r = float(maxWidth) / float(maxHeight);
    if (kWideAspect <= r) {
        gFittedWindowWidth = int(float(maxHeight) * kWideAspect);
        gFittedWindowHeight = maxHeight;
    } else {
        gFittedWindowWidth = maxWidth;
        gFittedWindowHeight = int(float(maxWidth) / kWideAspect);
    }
}

int DDInterface::UsableRefreshRate(int reported, bool& unreliable)
{
    if (reported >= 60 && reported <= 100) return reported;
    unreliable = true;
    return reported < 60 ? 60 : 100;
}

int DDInterface::Init(plat::Window* window, bool windowed)
{
    CriticalLockGuard guard(mLock);
    mInitialised = false;
    m3DEnabled = !m3DRefused;
    Cleanup();

    mWindow = window;
    const plat::Size desktop = plat::DesktopSize();
    mDesktopWidth = desktop.width;
    mDesktopHeight = desktop.height;
    if (windowed) {
        const plat::FrameMetrics frame = window->Frame();
        FitWindow(mDesktopWidth - 2 * frame.frameX + 1, mDesktopHeight - frame.caption - frame.frameY - 7);
        DebugPrintf("Windowed (DDInterface) max_app_window_height[%d]\n", gMaxWindowHeight);
    } else {
        FitWindow(mDesktopWidth, mDesktopHeight);
        DebugPrintf("Fullscreen (DDInterface) max_app_window_height[%d]\n", gMaxWindowHeight);
        gFittedWindowWidth = mDesktopWidth;
        gFittedWindowHeight = mDesktopHeight;
        // The draw buffer keeps the application's screen, shown letterboxed across the desktop
        // as in a window: a buffer of the desktop's size cuts the logical screen off where the
        // desktop is smaller, and the software route draws the logical screen pixel for pixel.
    }
    mDrawWidth = mApp->mWidth;
    mDrawHeight = mApp->mHeight;
    if (mDrawWidth <= 0 || mDrawHeight <= 0 || mDesktopWidth <= 0 || mDesktopHeight <= 0)
        return Fail(RESULT_DD_CREATE_FAIL, plat::DDERR_NODIRECTDRAWHW, "DirectDrawCreate");
    mDrawAspect.Set(mDrawWidth, mDrawHeight);
    mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    mDisplayWidth = mDrawWidth;
    mDisplayHeight = mDrawHeight;
    mDisplayAspect = mDrawAspect;
    mPresentationRect = Rect(0, 0, mDrawWidth, mDrawHeight);
    mApp->mPresentationRect = mPresentationRect;
    mModeColorDepth = mApp->mColorDepth;
    mWindowed = windowed;
    DebugPrintf("Application requests %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDrawWidth,
                (unsigned long)mDrawHeight, mDrawAspect.mNumerator, mDrawAspect.mDenominator);

    const char* primaryOp;
    const char* drawOp;
    if (windowed) {
        DebugPrintf("Hack aspect is                   [%2d:%2d]\n", mApp->mAspectRatio.mNumerator,
                    mApp->mAspectRatio.mDenominator);
        DebugPrintf("Window is            %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDisplayWidth,
                    (unsigned long)mDisplayHeight, mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
        if (window->IsFullScreen()) window->SetFullScreen(false, mDrawWidth, mDrawHeight);
        primaryOp = "CreateSurface Windowed Primary";
        drawOp = "CreateSurface Windowed DrawSurface";
    } else {
        DebugPrintf("Desktop is           %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDesktopWidth,
                    (unsigned long)mDesktopHeight, mDesktopAspect.mNumerator, mDesktopAspect.mDenominator);
        DebugPrintf("Display is           %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDisplayWidth,
                    (unsigned long)mDisplayHeight, mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
        if (!window->IsFullScreen() && !window->SetFullScreen(true, mDrawWidth, mDrawHeight))
            return Fail(RESULT_DISPCHANGE_FAIL, plat::DDERR_UNSUPPORTEDMODE, "SetDisplayMode FullScreen");
        primaryOp = "CreateSurface FullScreen Primary";
        drawOp = "CreateSurface FullScreen DrawSurface";
    }

    // The primary: a surface of the logical size, shown in the window through the presenter.
    // A window shows the desktop's depth, which may be one no surface can take; full screen
    // sets the mode itself, so there a wrong depth is a failed primary like any other.
    const plat::PixelFormat format = PrimaryFormat();
    if (format.bitCount != 16 && format.bitCount != 32)
        return Fail(windowed ? RESULT_INVALID_COLORDEPTH : RESULT_SURFACE_FAIL, plat::DDERR_INVALIDPIXELFORMAT,
                    primaryOp);
    std::string presenterError;
    mPresenter = plat::Presenter::Create(*window, mDrawWidth, mDrawHeight, format, presenterError);
    if (!mPresenter) return Fail(RESULT_SURFACE_FAIL, plat::DDERR_NODIRECTDRAWHW, primaryOp);
    // The test needs the renderer, which comes with the presenter.
    Test3D(window);
    // The window is the screen: frames go to it through the presenter, so the primary only
    // carries the format and holds no pixels.
    mPrimary = std::make_shared<plat::Surface>(0, 0, format);

    plat::HResult hr = CreateSurface({mDrawWidth, mDrawHeight, m3DEnabled}, mDrawSurface);
    if (GotDXError(hr, drawOp)) return RESULT_SURFACE_FAIL;

    DebugPrintf("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDrawWidth,
                (unsigned long)mDrawHeight, mDrawAspect.mNumerator, mDrawAspect.mDenominator);
    mRefreshRate = UsableRefreshRate(window->RefreshRate(), mApp->mVsyncUnreliable);
    mFrameMs = 1000 / mRefreshRate;

    hr = CreateSurface({kCursorAreaSize, kCursorAreaSize, false}, mNewCursorArea);
    if (GotDXError(hr, "CreateSurface NewCursorArea")) return RESULT_SURFACE_FAIL;
    mNewCursorImage = std::make_unique<DDImage>(this);
    mNewCursorImage->SetSurface(mNewCursorArea);
    mNewCursorImage->SetTransAlpha(false, false);

    mBitsPerPixel = format.bitCount;
    mRedMask = format.redMask;
    mGreenMask = format.greenMask;
    mBlueMask = format.blueMask;
    mRedShift = SurfaceKernels::MaskShift(mRedMask);
    mGreenShift = SurfaceKernels::MaskShift(mGreenMask);
    mBlueShift = SurfaceKernels::MaskShift(mBlueMask);
    mRedBits = SurfaceKernels::MaskBits(mRedMask);
    mGreenBits = SurfaceKernels::MaskBits(mGreenMask);
    mBlueBits = SurfaceKernels::MaskBits(mBlueMask);
    // Only the saturation tables are kept. Colour scale tables of 256 entries per channel
    // (i x mask / 255, cut to the mask) would have no reader: the kernels scale a colour into
    // its channel from the mask as they draw.
    mChannelTables = std::make_unique<SurfaceKernels::ChannelTables>(format);

    CreateScreenImage(mScreenInVideoMemory);
    if (m3DEnabled) {
        if (!mD3D->Init(this)) {
            mErrorText = "3D init error: " + g3DErrorText;
            return RESULT_3D_FAIL;
        }
        mDrawSurface->AttachRenderTarget(mD3D->GetDevice());
    }
    ++mInitCount;
    mInitialised = true;
    return RESULT_OK;
}

void DDInterface::CreateScreenImage(bool videoMemory)
{
    CriticalLockGuard guard(mLock);
    mScreenInVideoMemory = videoMemory;
    if (videoMemory && !mBackBuffer && CreateSurface({mDrawWidth, mDrawHeight, true}, mBackBuffer) != plat::DD_OK)
        mScreenInVideoMemory = false;
    mScreenImage.reset();
    mScreenImage = std::make_unique<DDImage>(this);
    mScreenImage->SetSurface(mScreenInVideoMemory ? mBackBuffer : mDrawSurface);
    mScreenImage->mWantVideoMemory = mScreenInVideoMemory;
    mScreenImage->mNoReadBack = mScreenInVideoMemory;
    mScreenImage->SetTransAlpha(false, false);
}

void DDInterface::Cleanup()
{
    CriticalLockGuard guard(mLock);
    mInitialised = false;
    mD3D->Cleanup();
    mNewCursorImage.reset();
    mNewCursorArea.reset();
    mScreenImage.reset();
    mDrawSurface.reset();
    mBackBuffer.reset();
    mPrimary.reset();
    mPresenter.reset();
}

void DDInterface::AddDDImage(DDImage* image)
{
    CriticalLockGuard guard(mLock);
    mDDImages.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image)
{
    CriticalLockGuard guard(mLock);
    mDDImages.erase(image);
}

bool DDInterface::IsCursorImage(const DDImage* image) const
{
    return image && image == mNewCursorImage.get();
}

bool DDInterface::SetCursorImage(Image* image)
{
    CriticalLockGuard guard(mLock);
    if (image == mCursorImage) return false;
    mCursorImage = image;
    return true;
}

void DDInterface::SetCursorPos(int x, int y)
{
    mRequestedCursorX = x;
    mRequestedCursorY = y;
}

void DDInterface::GetDrawnCursorPos(int& x, int& y)
{
    CriticalLockGuard guard(mLock);
    x = mDrawnCursorX;
    y = mDrawnCursorY;
}

Rect DDInterface::CursorRect(int x, int y) const
{
    return Rect(x - kCursorAreaSize / 2, y - kCursorAreaSize / 2, kCursorAreaSize, kCursorAreaSize);
}

bool DDInterface::Redraw(const Rect*)
{
    CriticalLockGuard guard(mLock);
    if (!mInitialised) return false;
    if (m3DEnabled) {
        // A failure while drawing turns the 3-D route off; the caller sees the failed
        // present and sets the display up again.
        if (!g3DErrorText.empty()) {
            m3DRefused = true;
            Set3DEnabled(false);
            return false;
        }
        mD3D->EndSceneIfOpen();
    }
    if (Draws3D()) return PresentTarget();
    gViewHeight = float(mDrawHeight);
    gViewScale = 1.0f;
    plat::LockedPixels locked;
    plat::HResult hr = mDrawSurface->Lock(locked);
    if (hr == plat::DD_OK) mDrawSurface->Unlock();
    // The window is given whole frames, so a partial redraw shows the whole frame too; the
    // cursor goes over it as an overlay, never into the frame.
    const plat::Surface& frame = mScreenInVideoMemory ? *mBackBuffer : *mDrawSurface;
    plat::SurfaceRect source, dest;
    const plat::Surface* overlay = hr == plat::DD_OK ? CursorOverlay(&frame, source, dest) : nullptr;
    if (hr == plat::DD_OK && !mPresenter->Present(frame, overlay, source, dest)) hr = plat::DDERR_SURFACEBUSY;
    return !GotDXError(hr, RedrawOperation());
}

// The frame stays on the device and is shown from there; only the pixels under the
// software cursor are read back.
bool DDInterface::PresentTarget()
{
    plat::SurfaceRect source, dest;
    const plat::Surface* overlay = CursorOverlay(nullptr, source, dest);
    const bool shown = mPresenter->PresentTarget(*mD3D->GetDevice(), overlay, source, dest);
    return !GotDXError(shown ? plat::DD_OK : plat::DDERR_SURFACEBUSY, RedrawOperation());
}

// Takes the requested cursor position as the drawn one and, where the software cursor
// shows, puts the frame's pixels under it (from the frame surface, or read back from the
// device's target when frame is null) into the new cursor area and draws the cursor there.
// The area, with its part `source` to go at `dest`, or null when no cursor shows.
const plat::Surface* DDInterface::CursorOverlay(const plat::Surface* frame, plat::SurfaceRect& source,
                                                plat::SurfaceRect& dest)
{
    mDrawnCursorX = mRequestedCursorX;
    mDrawnCursorY = mRequestedCursorY;
    if (!mCursorImage || !(mWindowed || SoftwareCursorInFullScreen())) return nullptr;
    const Rect cursor = CursorRect(mDrawnCursorX, mDrawnCursorY);
    const Rect d = cursor.Intersection(mPresentationRect);
    if (d.mWidth <= 0 || d.mHeight <= 0) return nullptr;
    source = ToSurfaceRect(Rect(d.mX - cursor.mX, d.mY - cursor.mY, d.mWidth, d.mHeight));
    dest = ToSurfaceRect(d);
    plat::HResult hr;
    if (frame) {
        hr = mNewCursorArea->Blt(&source, *frame, &dest, false);
    } else {
        plat::LockedPixels area;
        hr = mNewCursorArea->Lock(area);
        if (hr != plat::DD_OK) return nullptr;
        uint8_t* at = area.bits + ptrdiff_t(source.top) * area.pitch + source.left * int(area.format.BytesPerPixel());
        hr = mD3D->GetDevice()->ReadTarget(&dest, area.format, at, area.pitch);
        mNewCursorArea->Unlock();
    }
    if (hr != plat::DD_OK) return nullptr;
    Graphics g(mNewCursorImage.get());
    g.DrawImage(mCursorImage, (kCursorAreaSize - mCursorImage->GetWidth()) / 2,
                (kCursorAreaSize - mCursorImage->GetHeight()) / 2);
    return mNewCursorArea.get();
}

bool DDInterface::SoftwareCursorInFullScreen() const { return !mWindowed && mApp->mCustomCursors && !mApp->mInPopup; }

// Full screen with the software cursor shows the frame by flipping; otherwise it is copied.
const char* DDInterface::RedrawOperation() const
{
    if (mWindowed) return "Redraw Windowed";
    return SoftwareCursorInFullScreen() ? "Redraw FullScreen Flip" : "Redraw FullScreen Blt";
}

bool DDInterface::ReadPresented(std::vector<uint32_t>& pixels, int& width, int& height)
{
    CriticalLockGuard guard(mLock);
    return mPresenter && mPresenter->ReadBack(pixels, width, height);
}

bool DDInterface::FinishPresented()
{
    CriticalLockGuard guard(mLock);
    return mPresenter && mPresenter->Finish();
}

}  // namespace Lumo
