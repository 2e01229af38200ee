// The Direct3D stand-in: a device that draws transformed, coloured and textured primitives
// into its render target with the few render states the 3-D route uses, and textures in
// the route's formats. Numbers of states and values follow Direct3D 7, so the callers'
// code reads like the system it stands in for. Results are DirectX result codes.
#pragma once
#include "platform/Surface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

constexpr HResult D3D_OK = 0;
constexpr HResult DDERR_GENERIC = int32_t(0x80004005u);
constexpr HResult DDERR_INVALIDPARAMS = int32_t(0x80070057u);
constexpr HResult DDERR_OUTOFVIDEOMEMORY = int32_t(0x8876017Cu);
constexpr HResult DDERR_SURFACELOST = int32_t(0x887601C2u);
constexpr HResult D3DERR_TEXTURE_CREATE_FAILED = int32_t(0x8876032Bu);
constexpr HResult D3DERR_INVALIDPRIMITIVETYPE = int32_t(0x887602E0u);
constexpr HResult D3DERR_SCENE_IN_SCENE = int32_t(0x88760322u);
constexpr HResult D3DERR_SCENE_NOT_IN_SCENE = int32_t(0x88760323u);

// One vertex as the route stores it (flexible format 0x1E2): position, a reserved word,
// diffuse and specular colours (0xAARRGGBB), one texture coordinate pair. 32 bytes.
struct Vertex3D {
    float x = 0;
    float y = 0;
    float z = 0;
    uint32_t reserved = 0;
    uint32_t color = 0;
    uint32_t specular = 0;
    float u = 0;
    float v = 0;
};
static_assert(sizeof(Vertex3D) == 32);
constexpr uint32_t kVertexFormat = 0x1E2;

enum class Primitive : uint32_t { LineStrip = 3, TriangleList = 4, TriangleStrip = 5, TriangleFan = 6 };
enum class TransformKind : uint32_t { View = 2, Projection = 3, World = 256 };

// Row-vector convention: a point (x, y, z, 1) times the matrix; the fourth row translates.
struct Matrix4 {
    float m[4][4] = {};
    bool operator==(const Matrix4&) const = default;
};

enum class RenderState : uint32_t {
    ZEnable = 7,
    ZWriteEnable = 14,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    DitherEnable = 26,
    AlphaBlendEnable = 27,
    SpecularEnable = 29,
    Lighting = 137,
};
constexpr uint32_t D3DBLEND_ONE = 2;
constexpr uint32_t D3DBLEND_SRCALPHA = 5;
constexpr uint32_t D3DBLEND_INVSRCALPHA = 6;
constexpr uint32_t D3DCULL_NONE = 1;

enum class StageState : uint32_t {
    AlphaOp = 4,
    AddressU = 13,
    AddressV = 14,
    MagFilter = 16,
    MinFilter = 17,
    MipFilter = 18,
};
constexpr uint32_t D3DTOP_MODULATE = 4;
constexpr uint32_t D3DTADDRESS_CLAMP = 3;
constexpr uint32_t D3DTFG_POINT = 1, D3DTFG_LINEAR = 2;  // magnification
constexpr uint32_t D3DTFN_POINT = 1, D3DTFN_LINEAR = 2;  // minification
constexpr uint32_t D3DTFP_NONE = 1, D3DTFP_POINT = 2, D3DTFP_LINEAR = 3;  // mip-maps

struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
    bool operator==(const Viewport&) const = default;
};

struct DeviceCaps {
    int minTextureWidth = 0;
    int minTextureHeight = 0;
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
    int maxTextureAspectRatio = 0;
    bool alphaPalette = false;  // palettised textures may carry alpha
};

// A texture's pixel layout as DirectDraw describes one.
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x20;
constexpr uint32_t DDPF_RGB = 0x40;
struct TexelFormat {
    uint32_t flags = 0;
    uint32_t bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    bool operator==(const TexelFormat&) const = default;
};

// 256 entries, each alpha, red, green, blue as 0xAARRGGBB.
struct Palette3D {
    std::array<uint32_t, 256> entries{};
};

// Texels kept in memory in the texture's own layout; a write lock hands them out and the
// unlock passes them on to the device.
class Texture3D {
public:
    Texture3D(int width, int height, const TexelFormat& format);
    virtual ~Texture3D() = default;
    Texture3D(const Texture3D&) = delete;
    Texture3D& operator=(const Texture3D&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const TexelFormat& Format() const { return mFormat; }
    HResult Lock(LockedPixels& out, bool readOnly);
    HResult Unlock();
    void SetPalette(std::shared_ptr<Palette3D> palette);
    const std::shared_ptr<Palette3D>& GetPalette() const { return mPalette; }
    // Texel (x, y) as 0xAARRGGBB, channels widened by repeating their top bits; 0 once freed.
    uint32_t ArgbAt(int x, int y) const;
    bool Written() const { return mWritten; }
    // Frees the texels kept in memory where the device holds its own copy of them; false
    // where it holds none (or nothing was written yet) and they stay. Once freed, a read
    // lock fails, a write lock hands out cleared texels again, and a new palette shows
    // only with the next write.
    virtual bool ReleaseTexels() { return false; }
    bool HoldsTexels() const { return !mTexelsFreed; }

protected:
    // Called on the unlock of a write lock.
    virtual void Upload() {}
    // For ReleaseTexels: true when freed.
    bool FreeTexels();
    const uint8_t* Row(int y) const { return mBits.data() + size_t(y) * size_t(mPitch); }
    int32_t Pitch() const { return mPitch; }

private:
    int mWidth;
    int mHeight;
    TexelFormat mFormat;
    int32_t mPitch;
    std::vector<uint8_t> mBits;
    std::shared_ptr<Palette3D> mPalette;
    bool mLocked = false;
    bool mReadOnly = false;
    bool mWritten = false;
    bool mTexelsFreed = false;
};

class Device3D {
public:
    virtual ~Device3D() = default;

    virtual HResult GetCaps(DeviceCaps& caps) = 0;
    virtual HResult EnumTextureFormats(std::vector<TexelFormat>& formats) = 0;
    virtual HResult CreateTexture(int width, int height, const TexelFormat& format,
                                  std::unique_ptr<Texture3D>& out) = 0;
    virtual HResult CreatePalette(const Palette3D& entries, std::shared_ptr<Palette3D>& out) = 0;

    virtual HResult SetViewport(const Viewport& viewport) = 0;
    virtual HResult GetViewport(Viewport& viewport) = 0;
    // Fills the viewport of the render target with a colour.
    virtual HResult Clear(uint32_t argb) = 0;
    // Makes the device's target the one it draws into.
    virtual HResult SetRenderTarget() = 0;
    virtual HResult BeginScene() = 0;
    virtual HResult EndScene() = 0;
    virtual HResult SetTransform(TransformKind kind, const Matrix4& matrix) = 0;
    virtual HResult SetRenderState(RenderState state, uint32_t value) = 0;
    virtual HResult SetTextureStageState(uint32_t stage, StageState state, uint32_t value) = 0;
    virtual HResult SetTexture(uint32_t stage, Texture3D* texture) = 0;
    virtual HResult DrawPrimitive(Primitive type, uint32_t vertexFormat, const Vertex3D* vertices,
                                  uint32_t count) = 0;

    virtual int TargetWidth() const = 0;
    virtual int TargetHeight() const = 0;
    // A rectangle of the render target (null: all of it) in a 16- or 32-bit surface format,
    // rows at the pitch.
    virtual HResult ReadTarget(const SurfaceRect* rect, const PixelFormat& format, uint8_t* pixels,
                               int32_t pitch) = 0;
};

// Who the display adapter is, as the 3-D tester identifies it.
struct AdapterIdentity {
    std::array<uint8_t, 16> guid{};
    std::string driver;       // a file whose date tells the driver's age
    std::string description;  // shown to the player and matched against card lists
};

// Makes devices on one renderer, and tells what the adapter behind it is.
class DeviceFactory3D {
public:
    virtual ~DeviceFactory3D() = default;
    // A device drawing into a new render target of the given size.
    virtual HResult CreateDevice(int width, int height, std::unique_ptr<Device3D>& out) = 0;
    virtual bool GetAdapterIdentity(AdapterIdentity& out) = 0;
    // Bytes of memory the device can hold textures in.
    virtual HResult GetAvailableVidMem(uint32_t& totalBytes) = 0;
};

}  // namespace plat
