/*
 * Runs the 3-D capability check for a DisplayHost and keeps its outcome as a failure reason, a
 * warning or neither. TestD3D drives it. DoTest identifies the adapter, checks video memory,
 * consults the settings cache, judges the card, and creates a 100 x 100 device with 64 x 64
 * textures. RunTests then draws each test between BeginTestScene and EndTestScene, which reads the
 * target back into mTestImage for D3DTestImage to score. Failures and warnings go through Fail and
 * Warn, and the TestException thrown by CheckDXError becomes a failure at each try block.
 * CloseRegKey releases the device at the start of DoTest and at the end.
 */
#include "graphics/D3DTester.h"

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "graphics/D3DInterface.h"
#include "graphics/DisplayHost.h"
#include "graphics/TextureSet.h"
#include "platform/Window.h"
#include "base/CommonUtils.h"
#include "base/DirectXResultName.h"

namespace Lumo {

// Set by DoTest from the device's texture formats; DrawTestImage reads it to choose 32-bit or
// 4-4-4-4 texels.
bool gTest3DHas8888 = false;

namespace {

// Side of the square render target and of mTestImage, and the scale of the pixel projection in
// BeginTestScene.
constexpr int kTestSize = 100;
// Side of each test texture; DrawTestImage uploads images in tiles of this size.
constexpr int kTextureSize = 64;
// Longest piece of a card-list line that FileListContains compares at once.
constexpr int kMaxLine = 3999;

// Where a driver named without a folder is looked for.
constexpr const char* kSystemDirectory = "/usr/lib";

// Settings strings are stored with a trailing NUL; WithoutTerminator drops it, and any more, on
// reading, so a round trip gives back the same text.
std::string WithTerminator(const std::string& text) { return text + '\0'; }

std::string WithoutTerminator(std::string bytes)
{
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return bytes;
}

}  // namespace

// ---- Test image ----

void D3DTestImage::Create(int width, int height)
{
    // The old buffer goes first, so an empty Create leaves mBits null rather than sized for the
    // old dimensions.
    mBits.reset();
    mWidth = width;
    mHeight = height;
    // make_unique on an array value-initialises, so a new image starts all zero. A zero or
    // negative size leaves no buffer.
    if (width > 0 && height > 0) mBits = std::make_unique<uint32_t[]>(size_t(width) * size_t(height));
}

// No clipping: the rectangle must lie inside the image.
void D3DTestImage::FillRect(int x, int y, int width, int height, uint32_t argb)
{
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) mBits[size_t(row) * mWidth + col] = argb;
}

void D3DTestImage::MakeStripes()
{
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) mBits[size_t(y) * mWidth + x] = (x & 1) ? 0xFFFFFFFFu : 0xFF000000u;
}

// Example: 0xFF808080 against 0x00707070 differs by 16 in each colour byte, giving 3 x 16 x 16 =
// 768, the largest distance the tests still accept.
int D3DTestImage::ColorDistanceSq(uint32_t a, uint32_t b)
{
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
        sum += d * d;
    }
    return sum;
}

bool D3DTestImage::CheckUniformColor(uint32_t expected, int& errors, int width, int height) const
{
    // errors is reset here, so the caller need not set it.
    errors = 0;
    bool uniform = true;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = mBits[size_t(y) * mWidth + x];
            if (ColorDistanceSq(p, expected) > 768) ++errors;
            // Uniformity is exact equality, so one differing bit in the region makes BlendTest
            // warn even when every pixel is within tolerance.
            if (p != mBits[0]) uniform = false;
        }
    return uniform;
}

// Column col of the region is expected white when col is odd, so the region must start on an even
// image column for the stripes of MakeStripes to line up. The rectangle must lie inside the image.
int D3DTestImage::CountStripeErrors(int width, int height, int x, int y) const
{
    int errors = 0;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const uint32_t stripe = (col & 1) ? 0xFFFFFFu : 0x000000u;
            if (ColorDistanceSq(mBits[size_t(y + row) * mWidth + x + col], stripe) > 768) ++errors;
        }
    return errors;
}

// ---- Tester ----

D3DTester::D3DTester(DisplayHost* app) : mApp(app) {}

// The destructor releases device and textures by the same path as the end of a test.
D3DTester::~D3DTester() { CloseRegKey(); }

// Values in megabytes. They are also stored in the cache and compared on reading, so changed
// constraints make the cached entry be ignored.
void D3DTester::SetVidMemoryConstraints(uint32_t minimumMB, uint32_t recommendedMB)
{
    mMinVidMemory = minimumMB;
    mRecVidMemory = recommendedMB;
}

std::string D3DTester::CacheKey() const { return "SOFTWARE\\" + mApp->mRegistryKey + "\\Test3D"; }

// Returns false so that a test can end with return Fail(...). A later Fail replaces the earlier
// reason.
bool D3DTester::Fail(const std::string& text)
{
    mFailureReason = text;
    return false;
}

// Returns true. Only the last warning is kept, so a later Warn hides an earlier one.
bool D3DTester::Warn(const std::string& text)
{
    mWarning = text;
    return true;
}

void D3DTester::CheckDXError(plat::HResult hr, const std::string& operation)
{
    // Negative HRESULT values are failures; zero and positive values pass.
    if (hr >= 0) return;
    // The exception unwinds to the try block of DoTest, TestClipping or BlendTest, which turns its
    // text into the failure reason.
    throw TestException("DXError - " + operation + ": " + DirectXResultName(uint32_t(hr)));
}

// Textures are released before the device that created them. Clearing mCacheOpen makes
// ReadCachedResult and WriteCachedResult do nothing until the next DoTest.
void D3DTester::CloseRegKey()
{
    mTexture1.reset();
    mTexture2.reset();
    mDevice.reset();
    mFactory = nullptr;
    mCacheOpen = false;
}

void D3DTester::TestD3D(plat::DeviceFactory3D* factory)
{
    // In demo playback nothing is tested; the outcome comes only through the three sync calls
    // below.
    if (!mApp->mDemoPlayback) {
        mWriteCache = false;
        // The result of RunTests is not needed: each test records its own failure or warning.
        if (DoTest(factory)) {
            RunTests();
        } else if (mUseCache && !mWriteCache) {
            mFreshResult = !ProductSettings().ReadValue(CacheKey(), "FailureReason");
            mWriteCache = true;
        }
        // mWriteCache is set once DoTest reached the cache and found no entry it could take, so
        // every result from a fresh test is stored.
        if (mWriteCache) WriteCachedResult();
        CloseRegKey();
    }
    // Passed through the demo stream in both modes, so that playback, which skips the test, has
    // the recorded outcome.
    mApp->ReplaySyncString(mFailureReason);
    mApp->ReplaySyncString(mWarning);
    mApp->ReplaySyncBool(mFreshResult);
}

bool D3DTester::DoTest(plat::DeviceFactory3D* factory)
{
    try {
        // Starts from a released device, so a repeated DoTest never holds two.
        CloseRegKey();
        mDriverYear = 0;
        // Opening the cache before any check lets TestD3D write even the early failures below.
        if (mUseCache) mCacheOpen = true;
        if (!factory) return Fail("No DirectDrawCreateEx");
        mFactory = factory;

        plat::AdapterIdentity identity;
        // A failed identity query is reported as a generic DirectX error and ends the test through
        // the catch below.
        if (!factory->GetAdapterIdentity(identity)) CheckDXError(plat::DDERR_GENERIC, "GetDeviceIdentifier");
        mDisplayGuid = identity.guid;
        mDriver = identity.driver;
        mDescription = identity.description;

        uint32_t total = 0;
        const plat::HResult memory = factory->GetAvailableVidMem(total);
        if (memory < 0) {
            Warn(FormatString("GetAvailableVidMem failed: %s", DirectXResultName(uint32_t(memory)).c_str()));
        } else {
            // The desktop's own surface counts as video memory too.
            const plat::Size desktop = plat::DesktopSize();
            // Example: 60 MB free plus a 1024 x 768 desktop at 4 bytes a pixel (3 MB) gives 63 MB
            // after the shift by 20, which rounds down.
            const uint64_t bytes = uint64_t(total) + 4ull * uint64_t(desktop.width) * uint64_t(desktop.height);
            const uint64_t totalMB = bytes >> 20;
            // Too little memory fails before the cache is consulted, so the minimum holds even
            // over a cached success.
            if (totalMB < mMinVidMemory) return Fail("Not enough video memory.");
            if (totalMB < mRecVidMemory) Warn("Low video memory.");
        }

        // A cached entry that is not taken leaves nothing behind; the memory warning of this
        // run stands (emptying it would pass low memory off as a clean result).
        const std::string memoryWarning = mWarning;
        if (mUseCache) {
            // A cached result without a failure ends DoTest with false, so RunTests is skipped and
            // the stored text stands. A cached failure makes ReadCachedResult return false, and
            // the card is tested again.
            if (ReadCachedResult()) return false;
            mWriteCache = true;
        }
        mFailureReason.clear();
        mWarning = memoryWarning;

        std::string driverPath = mDriver;
        // A bare file name is looked for in kSystemDirectory; a name with either slash is used as
        // given. Example: "drv.so" becomes "/usr/lib/drv.so".
        if (driverPath.find_first_of("/\\") == std::string::npos)
            driverPath = std::string(kSystemDirectory) + "/" + driverPath;
        struct stat info {};
        if (!mDriver.empty() && stat(driverPath.c_str(), &info) == 0) {
            std::tm written{};
            // tm_year counts from 1900. The year the driver file was last modified feeds
            // IsSupportedCard; a missing file leaves mDriverYear at 0.
            if (gmtime_r(&info.st_mtime, &written)) mDriverYear = written.tm_year + 1900;
        }
        // Called after mDriverYear is set, since IsSupportedCard reads it.
        if (!IsSupportedCard(mDescription)) Warn("Unsupported video card: " + mDescription);

        CheckDXError(factory->CreateDevice(kTestSize, kTestSize, mDevice), "CreateDevice");
        mTestImage.Create(kTestSize, kTestSize);

        std::vector<plat::TexelFormat> formats;
        CheckDXError(mDevice->EnumTextureFormats(formats), "EnumTextureFormats");
        int supported = 0;
        // Each enumerated format adds its flag bits, so supported holds the union of all of them.
        for (const plat::TexelFormat& f : formats) supported |= GetPixelFormatType(f);
        gTest3DHas8888 = (supported & kTextureA8R8G8B8) != 0;
        if (!gTest3DHas8888) {
            Warn("A8R8G8B8 texture format not supported.");
            // Without either format the test fails; with A4R4G4B4 alone it goes on with a warning.
            if (!(supported & kTextureA4R4G4B4)) return Fail("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
        }
        const plat::TexelFormat textureFormat = MakePixelFormat(gTest3DHas8888 ? kTextureA8R8G8B8 : kTextureA4R4G4B4);
        CheckDXError(mDevice->CreateTexture(kTextureSize, kTextureSize, textureFormat, mTexture1),
                     "CreateSurface (TextureSurface1)");
        CheckDXError(mDevice->CreateTexture(kTextureSize, kTextureSize, textureFormat, mTexture2),
                     "CreateSurface (TextureSurfacd2)");
        // Both textures exist, so RunTests may draw.
        return true;
    } catch (const TestException& e) {
        return Fail(e.what());
    }
}

bool D3DTester::RunTests()
{
    // Short-circuits: the first failing test stops the rest. Warnings do not stop them.
    return TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulate() && TestClipping();
}

bool D3DTester::TestAlphaBlend()
{
    // Trace: the opaque blue layer turns the black clear into 0x0000FF. The red layer at alpha
    // 0x80 then gives red 255 x 128/255 = 128 and blue 255 x 127/255 = 127, about 0x7F007F, within
    // the 768 tolerance.
    return BlendTest(plat::D3DBLEND_SRCALPHA, plat::D3DBLEND_INVSRCALPHA, false, 0xFF0000FF, 0xFFFFFFFF, 0x80FF0000,
                     0xFFFFFFFF, 0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform.");
}

bool D3DTester::TestAdditiveBlend()
{
    // Both opaque grey layers add to the black clear: 0x40 + 0x40 = 0x80 in each channel.
    return BlendTest(plat::D3DBLEND_ONE, plat::D3DBLEND_ONE, false, 0xFF404040, 0xFFFFFFFF, 0xFF404040, 0xFFFFFFFF,
                     0x808080, "Additive blend not supported.", "Additive blend test not uniform.");
}

bool D3DTester::TestAlphaAddBlend()
{
    // The first layer adds 0x40 at full alpha. The second adds 0x80 scaled by alpha 0x80, about
    // 0x40, for 0x80 in all.
    return BlendTest(plat::D3DBLEND_SRCALPHA, plat::D3DBLEND_ONE, false, 0xFF404040, 0xFFFFFFFF, 0x80808080,
                     0xFFFFFFFF, 0x808080, "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform.");
}

bool D3DTester::TestAlphaModulate()
{
    // The texture is opaque red, but the vertex colour carries alpha 0x80. With the alpha
    // operation set to modulate the two alphas multiply to about 0x80, so the expected colour is
    // the one of TestAlphaBlend.
    return BlendTest(plat::D3DBLEND_SRCALPHA, plat::D3DBLEND_INVSRCALPHA, true, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000,
                     0x80FFFFFF, 0x7F007F, "AlphaModulated blend not supported.",
                     "AlphaModulated blend test not uniform.");
}

bool D3DTester::TestClipping()
{
    try {
        // The stripes are drawn two pixels up and left of the target, so their first two rows and
        // columns fall outside. The visible 62 x 62 part must still show the stripes, and the even
        // shift keeps each column's parity.
        BeginTestScene(plat::D3DBLEND_SRCALPHA, plat::D3DBLEND_INVSRCALPHA, false);
        D3DTestImage stripes;
        stripes.Create(kTextureSize, kTextureSize);
        stripes.MakeStripes();
        DrawTestImage(stripes, -2.0f, -2.0f, 0xFFFFFFFF);
        EndTestScene();
        // A clipping error is only a warning; the test still passes.
        if (mTestImage.CountStripeErrors(62, 62, 0, 0) > 0) Warn("Clip problem detected.");
        return true;
    } catch (const TestException& e) {
        return Fail(e.what());
    }
}

bool D3DTester::BlendTest(uint32_t srcBlend, uint32_t destBlend, bool modulate, uint32_t image1, uint32_t color1,
                          uint32_t image2, uint32_t color2, uint32_t expected, const char* failText,
                          const char* warnText)
{
    try {
        // The target is cleared to opaque black first, so each expected colour is what the two
        // layers leave on black.
        BeginTestScene(srcBlend, destBlend, modulate);
        D3DTestImage layer;
        layer.Create(kTextureSize, kTextureSize);
        layer.FillRect(0, 0, kTextureSize, kTextureSize, image1);
        DrawTestImage(layer, 0.0f, 0.0f, color1);
        layer.FillRect(0, 0, kTextureSize, kTextureSize, image2);
        DrawTestImage(layer, 0.0f, 0.0f, color2);
        EndTestScene();
        int errors = 0;
        // Only the top-left 10 x 10 pixels are checked, well inside the 64 x 64 quad.
        const bool uniform = mTestImage.CheckUniformColor(expected, errors, 10, 10);
        // Any pixel beyond the tolerance fails the test; unevenness within tolerance only warns.
        if (errors > 0) return Fail(failText);
        if (!uniform) Warn(warnText);
        return true;
    } catch (const TestException& e) {
        return Fail(e.what());
    }
}

// Vertices here are in target pixels: the projection maps them straight onto the target.
void D3DTester::BeginTestScene(uint32_t srcBlend, uint32_t destBlend, bool modulate)
{
    using plat::RenderState;
    CheckDXError(mDevice->SetRenderTarget(), "SetRenderTarget");
    // Every later draw of a test happens between this BeginScene and the EndScene in EndTestScene.
    CheckDXError(mDevice->BeginScene(), "");
    plat::Matrix4 identity, pixels;
    SetIdentity(identity);
    SetIdentity(pixels);
    // Maps pixel x in 0..100 to clip x -1..1 and pixel y to 1..-1, so y grows downward. Pixel
    // (0,0) lands at (-1,1) and (100,100) at (1,-1).
    pixels.m[0][0] = 2.0f / float(kTestSize);
    pixels.m[1][1] = -2.0f / float(kTestSize);
    pixels.m[3][0] = -1.0f;
    pixels.m[3][1] = 1.0f;
    mDevice->SetTransform(plat::TransformKind::World, identity);
    mDevice->SetTransform(plat::TransformKind::View, identity);
    mDevice->SetTransform(plat::TransformKind::Projection, pixels);
    CheckDXError(mDevice->Clear(0xFF000000), "Clear");
    // Blending is on for every test; only the two factors differ.
    CheckDXError(mDevice->SetRenderState(RenderState::AlphaBlendEnable, 1), "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    const bool one = srcBlend == plat::D3DBLEND_ONE;
    // The label names one of the two source factors that the tests use.
    CheckDXError(mDevice->SetRenderState(RenderState::SrcBlend, srcBlend),
                 one ? "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE" : "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA");
    CheckDXError(mDevice->SetRenderState(RenderState::DestBlend, destBlend),
                 destBlend == plat::D3DBLEND_ONE ? "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE"
                                                 : "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA");
    CheckDXError(mDevice->SetRenderState(RenderState::CullMode, plat::D3DCULL_NONE),
                 "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
    // Only TestAlphaModulate asks for this state.
    if (modulate)
        CheckDXError(mDevice->SetTextureStageState(0, plat::StageState::AlphaOp, plat::D3DTOP_MODULATE),
                     "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
}

void D3DTester::DrawTestImage(const D3DTestImage& image, float x, float y, uint32_t color)
{
    // The image is uploaded and drawn in tiles of kTextureSize, each through mTexture1; a 64 x 64
    // image is one tile.
    for (int py = 0; py < image.mHeight; py += kTextureSize)
        for (int px = 0; px < image.mWidth; px += kTextureSize) {
            // Edge tiles are cut to the image. For a 100-wide image the second tile is 36 wide.
            const int w = std::min(kTextureSize, image.mWidth - px), h = std::min(kTextureSize, image.mHeight - py);
            plat::LockedPixels locked;
            CheckDXError(mTexture1->Lock(locked, false), "Lock Texture");
            for (int row = 0; row < h; ++row) {
                uint8_t* dst = locked.bits + ptrdiff_t(row) * locked.pitch;
                for (int col = 0; col < w; ++col) {
                    const uint32_t c = image.mBits[size_t(py + row) * image.mWidth + px + col];
                    // Without 8888 each channel keeps its top four bits: 0x80FF0000 becomes
                    // 0x8F00.
                    if (gTest3DHas8888)
                        reinterpret_cast<uint32_t*>(dst)[col] = c;
                    else
                        reinterpret_cast<uint16_t*>(dst)[col] = uint16_t(((c >> 28) & 15) << 12 |
                                                                         ((c >> 20) & 15) << 8 |
                                                                         ((c >> 12) & 15) << 4 | ((c >> 4) & 15));
                }
            }
            CheckDXError(mTexture1->Unlock(), "Texture Unlock");
            CheckDXError(mDevice->SetTexture(0, mTexture1.get()), "SetTexture theTexture");
            // The half-pixel shift puts each texel's centre on a pixel centre, so the copy is
            // exact and not filtered across neighbours.
            const float left = x + float(px) - 0.5f, top = y + float(py) - 0.5f;
            // The texture coordinates cover only the used part of the texture. A 36-wide tile
            // reaches u = 36/64.
            const float u = float(w) / float(kTextureSize), v = float(h) / float(kTextureSize);
            plat::Vertex3D strip[4];
            // Corners are in triangle-strip order: top-left, top-right, bottom-left, bottom-right.
            const float corners[4][4] = {{left, top, 0, 0},
                                         {left + float(w), top, u, 0},
                                         {left, top + float(h), 0, v},
                                         {left + float(w), top + float(h), u, v}};
            for (int i = 0; i < 4; ++i) {
                strip[i].x = corners[i][0];
                strip[i].y = corners[i][1];
                strip[i].reserved = 1;
                strip[i].color = color;
                strip[i].u = corners[i][2];
                strip[i].v = corners[i][3];
            }
            CheckDXError(mDevice->DrawPrimitive(plat::Primitive::TriangleStrip, plat::kVertexFormat, strip, 4),
                         "DrawPrimitive");
            // The texture is unbound before the next tile locks it again.
            CheckDXError(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
        }
}

void D3DTester::EndTestScene()
{
    CheckDXError(mDevice->EndScene(), "EndScene");
    // The read-back comes after EndScene, once drawing is complete.
    CopyPrimaryToImage();
}

void D3DTester::CopyPrimaryToImage()
{
    std::vector<uint32_t> pixels(size_t(kTestSize) * kTestSize);
    // A pitch of 4 bytes a pixel packs the rows with no padding, matching the vector's layout.
    CheckDXError(mDevice->ReadTarget(nullptr, plat::kFormatRgb32, reinterpret_cast<uint8_t*>(pixels.data()), kTestSize * 4),
                 "CopyPrimary Lock");
    // The read format carries no alpha, so each pixel is made opaque.
    for (size_t i = 0; i < pixels.size(); ++i) mTestImage.mBits[i] = 0xFF000000u | pixels[i];
}

// ---- Cache ----

bool D3DTester::ReadCachedResult()
{
    // Any early return below leaves mFreshResult true: the result then comes from this run.
    mFreshResult = true;
    if (!mCacheOpen) return false;
    const plat::SettingsStore store = ProductSettings();
    const std::string key = CacheKey();
    const std::optional<uint32_t> version = store.ReadNumber(key, "Version");
    // An entry of another version, or one written with other memory constraints, is ignored.
    if (!version || *version != 2) return false;
    const std::optional<uint32_t> minimum = store.ReadNumber(key, "MinVidMemory");
    const std::optional<uint32_t> recommended = store.ReadNumber(key, "RecVidMemory");
    if (!minimum || *minimum != mMinVidMemory || !recommended || *recommended != mRecVidMemory) return false;
    const std::optional<plat::SettingValue> guid = store.ReadValue(key, "DisplayGUID");
    // An entry belongs to one adapter; another GUID, or a value of the wrong size, ignores it.
    if (!guid || guid->bytes.size() != 16 ||
        guid->bytes != std::string_view(reinterpret_cast<const char*>(mDisplayGuid.data()), 16))
        return false;
    const std::optional<plat::SettingValue> failure = store.ReadValue(key, "FailureReason");
    if (!failure) return false;
    // At most 4096 bytes are taken, then the trailing NULs are dropped.
    mFailureReason = WithoutTerminator(failure->bytes.substr(0, 4096));
    const std::optional<plat::SettingValue> warning = store.ReadValue(key, "Warning");
    if (!warning) return false;
    mWarning = WithoutTerminator(warning->bytes.substr(0, 4096));
    mFreshResult = false;
    // True only for a cached result without a failure. A cached failure is loaded, but DoTest
    // tests again.
    return mFailureReason.empty();
}

// Writes every field that ReadCachedResult checks, so the next run can take the entry.
void D3DTester::WriteCachedResult()
{
    if (!mCacheOpen) return;
    plat::SettingsStore store = ProductSettings();
    const std::string key = CacheKey();
    store.WriteNumber(key, "Version", 2);
    store.WriteNumber(key, "MinVidMemory", mMinVidMemory);
    store.WriteNumber(key, "RecVidMemory", mRecVidMemory);
    store.WriteValue(key, "DisplayGUID", plat::kSettingBinary,
                     std::string_view(reinterpret_cast<const char*>(mDisplayGuid.data()), 16));
    store.WriteValue(key, "FailureReason", plat::kSettingString, WithTerminator(mFailureReason));
    store.WriteValue(key, "Warning", plat::kSettingString, WithTerminator(mWarning));
}

// ---- Card lists ----

std::optional<bool> D3DTester::FileListContains(const std::string& file, const std::string& description) const
{
    // A file that cannot be opened gives no answer, which lets IsSupportedCard tell an absent list
    // from a card that is not on it.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    const std::string lowered = ToLowerCopy(description);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // A longer line is read in pieces of at most 3999 characters, each a line of its own.
        for (size_t piece = start; piece < end; piece += kMaxLine) {
            const std::string line = TrimSpaces(text.substr(piece, std::min<size_t>(kMaxLine, end - piece)));
            // Empty lines are skipped, since an empty string is found in every description.
            // Example: the line "ABC" matches the description "xyz abc 200" once both are lowered.
            if (!line.empty() && lowered.find(ToLowerCopy(line)) != std::string::npos) return true;
        }
        // The newline is stepped over; a last line without one is still read.
        start = end + 1;
    }
    return false;
}

bool D3DTester::IsSupportedCard(const std::string& description) const
{
    // The block list wins: a card on vhwb.dat is never supported.
    if (FileListContains("vhwb.dat", description).value_or(false)) return false;
    // When vhw.dat exists it alone decides, so an unlisted card is unsupported even with a new
    // driver.
    if (const std::optional<bool> allowed = FileListContains("vhw.dat", description)) return *allowed;
    // Without lists, a driver file from 2002 or later is enough.
    if (mDriverYear >= 2002) return true;
    const std::string lowered = ToLowerCopy(description);
    // Otherwise the description must contain one of the three names; "ati " needs its trailing
    // space.
    return lowered.find("nvidia") != std::string::npos || lowered.find("radeon") != std::string::npos ||
           lowered.find("ati ") != std::string::npos;
}

}  // namespace Lumo
