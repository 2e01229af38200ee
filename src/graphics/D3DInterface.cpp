/*
 * Runs the Direct3D side of the display. Init or InitD3D takes a device, copies its caps into the
 * shared texture limits and formats and sets the viewport; BeginDraw3D then opens one scene at a
 * time with fixed transforms and states, and EndSceneIfOpen closes it. EnsureImageTexture gives
 * images texture sets and records them in mTextureImages under the display lock, which Cleanup and
 * RemoveMemoryImage use to free them. CheckDXError keeps failures in g3DErrorText and the app's
 * settings.
 */
#include "graphics/D3DInterface.h"

#include <cmath>

#include "graphics/Color.h"
#include "graphics/DDInterface.h"
#include "graphics/DisplayHost.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureSet.h"
#include "platform/SettingsStore.h"
#include "platform/Window.h"
#include "base/DirectXResultName.h"

namespace Lumo {

int gMinTextureWidth = 64;
int gMinTextureHeight = 64;
int gMaxTextureWidth = 64;
int gMaxTextureHeight = 64;
int gMaxTextureAspectRatio = 1;
int gSupportedTextureFormats = 0;
std::string g3DErrorText;
bool g3DTargetFailed = false;
float gViewHeight = 720.0f;
float gViewScale = 1.0f;
float gVertexZ = 0.0f;

namespace {

constexpr plat::HResult E_INVALIDARG = int32_t(0x80070057u);
constexpr double kPi = 3.14159265358979323846;

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

plat::SettingsStore ProductSettings() { return plat::SettingsStore(plat::SettingsStore::DefaultFilePath()); }

// Returns v itself when its squared length is within 1e-5 of 1, and the zero vector when that is
// at most 1e-10, instead of dividing by a near-zero length.
Vec3 VecNormalize(const Vec3& v)
{
    const float lengthSq = Dot(v, v);
    if (std::fabs(lengthSq - 1.0f) <= 1e-5f) return v;
    if (lengthSq <= 1e-10f) return {};
    const float length = std::sqrt(lengthSq);
    return {v.x / length, v.y / length, v.z / length};
}

void SetIdentity(plat::Matrix4& matrix)
{
    matrix = plat::Matrix4{};
    for (int i = 0; i < 4; ++i) matrix.m[i][i] = 1.0f;
}

// Perspective with c = cot(fov / 2) on y, aspect * c on x and q = far / (far - near); m[2][3] = 1
// copies depth into w, so after the divide depth near maps to 0 and far to 1, e.g. depth 1 with
// near 1 gives (q - q) / 1 = 0.
plat::HResult MakeProjection(plat::Matrix4& matrix, float fov, float aspect, float nearPlane, float farPlane)
{
    if (std::fabs(farPlane - nearPlane) < 0.01f || std::fabs(std::sin(fov / 2)) < 0.01f) return E_INVALIDARG;
    const float c = std::cos(fov / 2) / std::sin(fov / 2);
    const float q = farPlane / (farPlane - nearPlane);
    matrix = plat::Matrix4{};
    matrix.m[0][0] = aspect * c;
    matrix.m[1][1] = c;
    matrix.m[2][2] = q;
    matrix.m[2][3] = 1.0f;
    matrix.m[3][2] = -q * nearPlane;
    return plat::D3D_OK;
}

// Left-handed basis: z points from eye to target, x = up × z, y = z × x; the last row moves the
// eye to the origin.
void MatrixLookAt(plat::Matrix4& out, const Vec3& eye, const Vec3& at, const Vec3& up)
{
    const Vec3 z = VecNormalize({at.x - eye.x, at.y - eye.y, at.z - eye.z});
    const Vec3 x = VecNormalize(Cross(up, z));
    const Vec3 y = Cross(z, x);
    out = plat::Matrix4{};
    out.m[0][0] = x.x, out.m[0][1] = y.x, out.m[0][2] = z.x;
    out.m[1][0] = x.y, out.m[1][1] = y.y, out.m[1][2] = z.y;
    out.m[2][0] = x.z, out.m[2][1] = y.z, out.m[2][2] = z.z;
    out.m[3][0] = -Dot(x, eye), out.m[3][1] = -Dot(y, eye), out.m[3][2] = -Dot(z, eye), out.m[3][3] = 1.0f;
}

// Resets the texture limits to the 64 x 64 fallback, so no earlier device's caps linger before
// InitD3D.
D3DInterface::D3DInterface()
{
    gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
    gMaxTextureAspectRatio = 1;
}

D3DInterface::~D3DInterface() { Cleanup(); }

bool D3DInterface::CheckDXError(plat::HResult result, const char* operation)
{
    // Negative results fail, as in the HRESULT convention; other results return false and keep
    // g3DErrorText.
    if (result >= 0) return false;
    g3DErrorText = std::string(operation) + ": " + DirectXResultName(uint32_t(result));
    if (mApp) mApp->WriteRegString("Test3D\\RuntimeError", g3DErrorText);
    return true;
}

bool D3DInterface::Init(DDInterface* display)
{
    g3DErrorText.clear();
    mDisplay = display;
    mApp = display->GetApp();
    mWindow = display->GetWindow();
    mWidth = mApp->mLogicalWidth;
    mHeight = mApp->mLogicalHeight;
    plat::DeviceFactory3D* factory = display->GetDeviceFactory();
    std::unique_ptr<plat::Device3D> device;
    // A display without a device factory counts as having no hardware, reported like a failed
    // creation.
    const plat::HResult hr = factory ? factory->CreateDevice(display->GetDrawWidth(), display->GetDrawHeight(), device)
                                     : plat::DDERR_NODIRECTDRAWHW;
    if (CheckDXError(hr, "CreateDevice IID_IDirect3DHALDevice")) return false;
    return InitD3D(std::move(device));
}

// Any failure releases the device, so HasDevice turns false and BeginDraw3D draws nothing.
bool D3DInterface::InitD3D(std::unique_ptr<plat::Device3D> device)
{
    mDevice = std::move(device);
    plat::DeviceCaps caps;
    if (CheckDXError(mDevice->GetCaps(caps), "")) {
        mDevice.reset();
        return false;
    }
    gMinTextureWidth = caps.minTextureWidth;
    gMinTextureHeight = caps.minTextureHeight;
    gMaxTextureWidth = caps.maxTextureWidth;
    gMaxTextureHeight = caps.maxTextureHeight;
    gMaxTextureAspectRatio = caps.maxTextureAspectRatio;
    // A maximum width of 0 means the caps gave no sizes, so the whole 64 x 64 fallback is used;
    // the clamps below cap maxima at 1280, keep minima at least 1 and store an aspect limit of 0
    // as 65536.
    if (gMaxTextureWidth == 0) {
        gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
        gMaxTextureAspectRatio = 1;
    }
    if (gMaxTextureWidth > 1280) gMaxTextureWidth = 1280;
    if (gMaxTextureHeight > 1280) gMaxTextureHeight = 1280;
    if (gMinTextureWidth < 1) gMinTextureWidth = 1;
    if (gMinTextureHeight < 1) gMinTextureHeight = 1;
    if (gMaxTextureAspectRatio == 0) gMaxTextureAspectRatio = 65536;

    gSupportedTextureFormats = 0;
    std::vector<plat::TexelFormat> formats;
    if (CheckDXError(mDevice->EnumTextureFormats(formats), "EnumTextureFormats")) {
        mDevice.reset();
        return false;
    }
    // The OR of every enumerated format's code; 8-bit palette textures are dropped without alpha
    // palette support.
    for (const plat::TexelFormat& f : formats) gSupportedTextureFormats |= GetPixelFormatType(f);
    if (!caps.alphaPalette) gSupportedTextureFormats &= ~kTexturePalette8;

    mViewport = plat::Viewport{0, 0, mDevice->TargetWidth(), mDevice->TargetHeight(), 0.0f, 1.0f};
    if (CheckDXError(mDevice->SetViewport(mViewport), "SetViewport") ||
        CheckDXError(mDevice->Clear(0xFF000000), "Clear")) {
        mDevice.reset();
        return false;
    }
    return true;
}

// While mSceneOpen holds, later calls return true at once, so the transforms and states below are
// set once per scene. A failed SetRenderTarget sets g3DTargetFailed, which the next successful
// call clears.
bool D3DInterface::BeginDraw3D()
{
    // Without a device nothing is drawn here; the caller's other routes draw instead.
    if (!mDevice) return false;
    if (mWindow && mWindow->IsMinimized()) return false;
    if (mSceneOpen) return true;
    if (mDevice->SetRenderTarget() < 0) {
        g3DTargetFailed = true;
        return false;
    }
    g3DTargetFailed = false;
    mDevice->BeginScene();

    plat::Viewport vp;
    mDevice->GetViewport(vp);
    const float vw = float(vp.width), vh = float(vp.height);
    const float w = float(mWidth), h = float(mHeight);
    // The logical width always fills the viewport: 1280 x 720 on a 1920 x 1200 viewport gives
    // gViewHeight = 1280 / 1.6 = 800 and gViewScale = 1280 / 1920 ≈ 0.667.
    gViewHeight = w / (vw / vh);
    gViewScale = w / vw;

    // With tan(pi/4) = 1, d = w / 2 = 640, the eye distance at which the width spans 90 degrees;
    // fovY spans gViewHeight at that distance.
    const double d = (w / 2.0) / std::tan(kPi / 4.0);
    const float fovY = float(2.0 * std::atan((gViewHeight / 2.0) / d));
    plat::Matrix4 world, view, projection;
    SetIdentity(world);
    // The eye sits over the middle of the logical screen in both directions: a logical point
    // lands on the same viewport point, so shapes offset by half a pixel cover exactly their
    // pixels (the first and last column included) and a 1:1 image is sampled at its texel
    // centres, smoothing on or off.
    MatrixLookAt(view, {w / 2.0f, h / 2.0f, float(d)}, {w / 2.0f, h / 2.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    // m[0][0] = (vh / vw) * 2d / gViewHeight = 1, e.g. 0.625 * 640 / 400 = 1 for 1920 x 1200, so x
    // = ±640 at depth 640 meets the viewport edges.
    MakeProjection(projection, fovY, vh / vw, 1.0f, 2000.0f);
    mDevice->SetTransform(plat::TransformKind::World, world);
    mDevice->SetTransform(plat::TransformKind::View, view);
    mDevice->SetTransform(plat::TransformKind::Projection, projection);

    using plat::RenderState;
    using plat::StageState;
    // No culling lets quads mirrored by a negative scale still draw; AlphaOp modulate multiplies
    // texture alpha by vertex alpha.
    mDevice->SetRenderState(RenderState::AlphaBlendEnable, 1);
    mDevice->SetRenderState(RenderState::SrcBlend, plat::D3DBLEND_SRCALPHA);
    mDevice->SetRenderState(RenderState::DestBlend, plat::D3DBLEND_INVSRCALPHA);
    mDevice->SetRenderState(RenderState::Lighting, 0);
    mDevice->SetTextureStageState(0, StageState::MinFilter, plat::D3DTFN_POINT);
    mDevice->SetTextureStageState(0, StageState::MagFilter, plat::D3DTFG_POINT);
    mDevice->SetTextureStageState(0, StageState::MipFilter, plat::D3DTFP_NONE);
    mDevice->SetTextureStageState(0, StageState::AlphaOp, plat::D3DTOP_MODULATE);
    mDevice->SetTextureStageState(0, StageState::AddressU, plat::D3DTADDRESS_CLAMP);
    mDevice->SetTextureStageState(0, StageState::AddressV, plat::D3DTADDRESS_CLAMP);
    mDevice->SetRenderState(RenderState::DitherEnable, 0);
    mDevice->SetRenderState(RenderState::SpecularEnable, 0);
    mDevice->SetRenderState(RenderState::ZWriteEnable, 0);
    mDevice->SetRenderState(RenderState::ZEnable, 0);
    mDevice->SetRenderState(RenderState::CullMode, plat::D3DCULL_NONE);
    mSceneOpen = true;
    return true;
}

// Clears g3DErrorText as the scene ends, so error text lasts only until then.
void D3DInterface::EndSceneIfOpen()
{
    if (!mSceneOpen) return;
    if (mDevice) mDevice->EndScene();
    mSceneOpen = false;
    g3DErrorText.clear();
}

void D3DInterface::SetDrawMode(int drawMode)
{
    mDevice->SetRenderState(plat::RenderState::SrcBlend, plat::D3DBLEND_SRCALPHA);
    mDevice->SetRenderState(plat::RenderState::DestBlend,
                            drawMode == 0 ? plat::D3DBLEND_INVSRCALPHA : plat::D3DBLEND_ONE);
}

void D3DInterface::SetLinearFilter(bool linear)
{
    using plat::StageState;
    const char* op = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    CheckDXError(mDevice->SetTextureStageState(0, StageState::MinFilter, linear ? plat::D3DTFN_LINEAR : plat::D3DTFN_POINT), op);
    CheckDXError(mDevice->SetTextureStageState(0, StageState::MagFilter, linear ? plat::D3DTFG_LINEAR : plat::D3DTFG_POINT), op);
    CheckDXError(mDevice->SetTextureStageState(0, StageState::MipFilter, linear ? plat::D3DTFP_LINEAR : plat::D3DTFP_POINT), op);
}

// The scene is closed while the device still exists. The registry is swapped out under the display
// lock, and the texture sets are deleted outside it, each after KeepPixelsFromTexture on its
// image; the device goes last.
void D3DInterface::Cleanup()
{
    EndSceneIfOpen();
    std::set<MemoryImage*> images;
    {
        std::unique_ptr<CriticalLockGuard> guard;
        if (mDisplay) guard = std::make_unique<CriticalLockGuard>(mDisplay->GetLock());
        images.swap(mTextureImages);
    }
    for (MemoryImage* image : images) {
        image->KeepPixelsFromTexture();
        delete image->mTextureSet;
        image->mTextureSet = nullptr;
    }
    mDevice.reset();
}

// ---- Texture sets ----

bool D3DInterface::EnsureImageTexture(MemoryImage* image)
{
    // The set is made and the image registered only on the first call, while Refresh runs on every
    // call; DropPixels follows that first Refresh, and only when mDropPixelsWanted was set.
    bool created = false;
    if (!image->mTextureSet) {
        image->mTextureSet = new TextureSet(*this);
        created = image->mDropPixelsWanted;
        std::unique_ptr<CriticalLockGuard> guard;
        if (mDisplay) guard = std::make_unique<CriticalLockGuard>(mDisplay->GetLock());
        mTextureImages.insert(image);
    }
    image->mTextureSet->Refresh(image, *this);
    if (created) image->DropPixels();
    // False when the set holds no usable format, which makes PrepareTexture skip the draw.
    return image->mTextureSet->mFormat != kTextureNone;
}

size_t D3DInterface::TextureBytes() const
{
    size_t bytes = 0;
    for (const MemoryImage* image : mTextureImages) bytes += size_t(image->mTextureSet->mBytesUsed);
    return bytes;
}

bool D3DInterface::ReadBackPixels(MemoryImage* image)
{
    return image->mTextureSet && image->mTextureSet->ReadBackPixels(image, *this);
}

// An unregistered image is left untouched; a registered one is erased under the lock and its set
// deleted after the lock is released.
void D3DInterface::RemoveMemoryImage(MemoryImage* image)
{
    {
        std::unique_ptr<CriticalLockGuard> guard;
        if (mDisplay) guard = std::make_unique<CriticalLockGuard>(mDisplay->GetLock());
        if (!mTextureImages.erase(image)) return;
    }
    delete image->mTextureSet;
    image->mTextureSet = nullptr;
}

}  // namespace Lumo
