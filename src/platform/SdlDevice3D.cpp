/*
 * Implements the Direct3D-style device, texture and factory interfaces on SDL's 2-D renderer. The
 * factory makes one RendererLink that every device and texture it creates shares; each device
 * draws into its own ARGB8888 target texture, projecting vertices on the CPU and handing triangles
 * to SDL_RenderGeometry. Textures dropped on a thread other than the link's owner wait in the link
 * until a texture is created, a scene begins or ends, or the factory goes. Once the factory is
 * destroyed the link is marked dead and later releases do nothing. DeviceTargetTexture lets a
 * presenter show a device's target directly.
 */
#include "platform/SdlDevice3D.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace plat {

namespace {

// What the factory, its devices and their textures share: the renderer, the thread that
// may call SDL, and the textures released elsewhere that wait for that thread.
struct RendererLink {
    SDL_Renderer* renderer = nullptr;
    // The thread that built the link, which is the one that constructed the factory; only it
    // destroys textures at once.
    std::thread::id owner = std::this_thread::get_id();
    std::mutex lock;
    std::vector<SDL_Texture*> released;
    bool alive = true;

    // Runs under the lock so that it cannot race the factory's destructor clearing alive; a null
    // texture is ignored.
    void Release(SDL_Texture* texture)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!alive || !texture) return;  // gone with the renderer
        if (std::this_thread::get_id() == owner)
            SDL_DestroyTexture(texture);
        else
            released.push_back(texture);
    }
    // Called from the device's CreateTexture, BeginScene and EndScene and from the factory's
    // destructor, which make SDL calls of their own.
    void DestroyReleased()
    {
        std::lock_guard<std::mutex> guard(lock);
        for (SDL_Texture* t : released) SDL_DestroyTexture(t);
        released.clear();
    }
};

// Holds a static ARGB8888 SDL texture; its destructor goes through the link, so the texture may be
// dropped on any thread.
class SdlTexture3D : public Texture3D {
public:
    SdlTexture3D(std::shared_ptr<RendererLink> link, SDL_Texture* texture, int width, int height,
                 const TexelFormat& format)
        : Texture3D(width, height, format), mLink(std::move(link)), mTexture(texture)
    {
    }
    ~SdlTexture3D() override { mLink->Release(mTexture); }
    SDL_Texture* Native() const { return mTexture; }
    bool ReleaseTexels() override { return FreeTexels(); }

protected:
    // SDL has no 4-4-4-4 or palettised texture of its own everywhere, so every texture is
    // 8-8-8-8 on the renderer's side and the texels are widened on the way.
    void Upload() override
    {
        const TexelFormat& f = Format();
        // Texels that are already 8-8-8-8 with alpha in the high byte and red next match ARGB8888
        // and go up without conversion.
        if (f.bitCount == 32 && f.alphaMask == 0xFF000000u && f.redMask == 0x00FF0000u) {
            SDL_UpdateTexture(mTexture, nullptr, Row(0), Pitch());
            return;
        }
        // Any other format is converted texel by texel through ArgbAt into a packed buffer whose
        // pitch is Width() * 4; a 64 x 32 texture, for example, needs 2048 words.
        std::vector<uint32_t> argb(size_t(Width()) * size_t(Height()));
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) argb[size_t(y) * Width() + x] = ArgbAt(x, y);
        SDL_UpdateTexture(mTexture, nullptr, argb.data(), Width() * 4);
    }

private:
    std::shared_ptr<RendererLink> mLink;
    SDL_Texture* mTexture;
};

// Maps Direct3D blend numbers 1 to 9 onto SDL factors, for example 5 to SRC_ALPHA; every other
// value falls to ONE_MINUS_DST_COLOR.
SDL_BlendFactor SdlFactor(uint32_t d3dBlend)
{
    switch (d3dBlend) {
    case 1: return SDL_BLENDFACTOR_ZERO;
    case 2: return SDL_BLENDFACTOR_ONE;
    case 3: return SDL_BLENDFACTOR_SRC_COLOR;
    case 4: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case 5: return SDL_BLENDFACTOR_SRC_ALPHA;
    case 6: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case 7: return SDL_BLENDFACTOR_DST_ALPHA;
    case 8: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case 9: return SDL_BLENDFACTOR_DST_COLOR;
    default: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
}

// Row-major product a * b, with each entry summed in double and rounded to float once.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += double(a.m[i][k]) * double(b.m[k][j]);
            r.m[i][j] = float(sum);
        }
    return r;
}

Matrix4 Identity()
{
    Matrix4 m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Draws into its own target texture; each call that draws or reads binds that target first,
// because the presenter or another device may have bound a different one in between.
class SdlDevice3D : public Device3D {
public:
    SdlDevice3D(std::shared_ptr<RendererLink> link, SDL_Texture* target, int width, int height)
        : mLink(std::move(link)), mTarget(target), mWidth(width), mHeight(height)
    {
        mViewport.width = width;
        mViewport.height = height;
    }
    ~SdlDevice3D() override
    {
        // Unbinds the target if it is still current, so the renderer does not keep a destroyed
        // texture as its target; this is skipped once the factory has gone.
        if (mLink->alive && SDL_GetRenderTarget(R()) == mTarget) SDL_SetRenderTarget(R(), nullptr);
        mLink->Release(mTarget);
    }

    HResult GetCaps(DeviceCaps& caps) override
    {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(R(), &info) != 0) return DDERR_GENERIC;
        caps.minTextureWidth = 1;
        caps.minTextureHeight = 1;
        caps.maxTextureWidth = info.max_texture_width;
        caps.maxTextureHeight = info.max_texture_height;
        // Zero is reported as meaning no aspect-ratio limit.
        caps.maxTextureAspectRatio = 0;  // no limit
        caps.alphaPalette = true;        // palettes are expanded to 8-8-8-8 texels
        return D3D_OK;
    }

    HResult EnumTextureFormats(std::vector<TexelFormat>& formats) override
    {
        // Every format offered, including 4-4-4-4, 5-6-5 and 8-bit palettes, becomes an ARGB8888
        // texture through Upload.
        formats = {
            {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
            {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
            {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0},
            {DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0},
        };
        return D3D_OK;
    }

    HResult CreateTexture(int width, int height, const TexelFormat& format, std::unique_ptr<Texture3D>& out) override
    {
        out.reset();
        // Only 8-bit palettised, 16-bit or 32-bit formats are accepted. Queued textures are
        // destroyed first, so their memory is freed before the new one is allocated.
        const bool palettised = (format.flags & DDPF_PALETTEINDEXED8) && format.bitCount == 8;
        if (width <= 0 || height <= 0 || (!palettised && format.bitCount != 16 && format.bitCount != 32))
            return DDERR_INVALIDPARAMS;
        mLink->DestroyReleased();
        SDL_Texture* t = SDL_CreateTexture(R(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!t) return D3DERR_TEXTURE_CREATE_FAILED;
        out = std::make_unique<SdlTexture3D>(mLink, t, width, height, format);
        return D3D_OK;
    }

    HResult CreatePalette(const Palette3D& entries, std::shared_ptr<Palette3D>& out) override
    {
        out = std::make_shared<Palette3D>(entries);
        return D3D_OK;
    }

    HResult SetViewport(const Viewport& viewport) override
    {
        // Zero or negative sizes are refused and the previous viewport stays in force.
        if (viewport.width <= 0 || viewport.height <= 0) return DDERR_INVALIDPARAMS;
        mViewport = viewport;
        return D3D_OK;
    }
    HResult GetViewport(Viewport& viewport) override
    {
        viewport = mViewport;
        return D3D_OK;
    }

    HResult Clear(uint32_t argb) override
    {
        if (!BindTarget()) return DDERR_SURFACELOST;
        // Blending is off, so the alpha given is written as it is. For example, 0x80FF0000 gives
        // red 255, green 0, blue 0 and alpha 128, and only the viewport rectangle is filled.
        SDL_SetRenderDrawBlendMode(R(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(R(), Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), Uint8(argb >> 24));
        const SDL_Rect r{mViewport.x, mViewport.y, mViewport.width, mViewport.height};
        return SDL_RenderFillRect(R(), &r) == 0 ? D3D_OK : DDERR_GENERIC;
    }

    HResult SetRenderTarget() override { return BindTarget() ? D3D_OK : DDERR_SURFACELOST; }

    HResult BeginScene() override
    {
        // Begin and end only track nesting; each is also a point where textures queued by other
        // threads are destroyed.
        if (mInScene) return D3DERR_SCENE_IN_SCENE;
        mInScene = true;
        mLink->DestroyReleased();
        return D3D_OK;
    }
    HResult EndScene() override
    {
        if (!mInScene) return D3DERR_SCENE_NOT_IN_SCENE;
        mInScene = false;
        mLink->DestroyReleased();
        return D3D_OK;
    }

    HResult SetTransform(TransformKind kind, const Matrix4& matrix) override
    {
        if (kind == TransformKind::World) mWorld = matrix;
        else if (kind == TransformKind::View) mView = matrix;
        else mProjection = matrix;
        // Recomputed on every set. Because Project treats vertices as row vectors, the world
        // transform applies first and the projection last.
        mCombined = Multiply(Multiply(mWorld, mView), mProjection);
        return D3D_OK;
    }

    HResult SetRenderState(RenderState state, uint32_t value) override
    {
        // Only these three states affect drawing; every other state is accepted and ignored.
        if (state == RenderState::AlphaBlendEnable) mBlendEnabled = value != 0;
        if (state == RenderState::SrcBlend) mSrcBlend = value;
        if (state == RenderState::DestBlend) mDestBlend = value;
        return D3D_OK;
    }

    HResult SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override
    {
        // Only stage 0's magnification filter is used: linear for D3DTFG_LINEAR, nearest for
        // anything else.
        if (stage != 0) return D3D_OK;
        if (state == StageState::MagFilter) mLinear = value == D3DTFG_LINEAR;
        return D3D_OK;
    }

    HResult SetTexture(uint32_t stage, Texture3D* texture) override
    {
        // The texture must be one made by this renderer's CreateTexture, since it is treated as an
        // SdlTexture3D.
        if (stage == 0) mTexture = static_cast<SdlTexture3D*>(texture);
        return D3D_OK;
    }

    HResult DrawPrimitive(Primitive type, uint32_t vertexFormat, const Vertex3D* vertices, uint32_t count) override
    {
        if (vertexFormat != kVertexFormat) return DDERR_INVALIDPARAMS;
        if (!BindTarget()) return DDERR_SURFACELOST;
        mScreen.resize(count);
        // If any vertex has w <= 0, the whole call draws nothing and still reports success.
        for (uint32_t i = 0; i < count; ++i)
            if (!Project(vertices[i], mScreen[i])) return D3D_OK;  // behind the eye: not drawn
        const SDL_BlendMode blend = BlendMode();
        // Line strips take the first vertex's colour for every segment and ignore the texture.
        if (type == Primitive::LineStrip) {
            if (count < 2) return D3D_OK;
            std::vector<SDL_FPoint> points(count);
            for (uint32_t i = 0; i < count; ++i) points[i] = mScreen[i].position;
            const SDL_Color c = mScreen[0].color;
            SDL_SetRenderDrawBlendMode(R(), blend);
            SDL_SetRenderDrawColor(R(), c.r, c.g, c.b, c.a);
            return SDL_RenderDrawLinesF(R(), points.data(), int(count)) == 0 ? D3D_OK : DDERR_GENERIC;
        }
        mIndices.clear();
        // Seven listed vertices give the triangles 0-1-2 and 3-4-5, and the seventh is ignored. A
        // strip of five gives 0-1-2, 1-2-3 and 2-3-4; a fan of five gives 0-1-2, 0-2-3 and 0-3-4.
        if (type == Primitive::TriangleList) {
            for (uint32_t i = 0; i + 2 < count; i += 3) mIndices.insert(mIndices.end(), {int(i), int(i + 1), int(i + 2)});
        } else if (type == Primitive::TriangleStrip) {
            for (uint32_t i = 0; i + 2 < count; ++i) mIndices.insert(mIndices.end(), {int(i), int(i + 1), int(i + 2)});
        } else if (type == Primitive::TriangleFan) {
            for (uint32_t i = 1; i + 1 < count; ++i) mIndices.insert(mIndices.end(), {0, int(i), int(i + 1)});
        } else {
            return D3DERR_INVALIDPRIMITIVETYPE;
        }
        // Fewer than three vertices form no triangle, so nothing is drawn.
        if (mIndices.empty()) return D3D_OK;
        SDL_Texture* texture = mTexture ? mTexture->Native() : nullptr;
        // With a texture, the blend and scale modes are stored on the texture and stay set for its
        // later uses; without one, the renderer's draw blend mode is set instead.
        if (texture) {
            SDL_SetTextureBlendMode(texture, blend);
            SDL_SetTextureScaleMode(texture, mLinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        } else {
            SDL_SetRenderDrawBlendMode(R(), blend);
        }
        return SDL_RenderGeometry(R(), texture, mScreen.data(), int(count), mIndices.data(), int(mIndices.size())) == 0
                   ? D3D_OK
                   : DDERR_GENERIC;
    }

    int TargetWidth() const override { return mWidth; }
    int TargetHeight() const override { return mHeight; }

    HResult ReadTarget(const SurfaceRect* rect, const PixelFormat& format, uint8_t* pixels, int32_t pitch) override
    {
        const Uint32 f = SdlSurfaceFormat(format);
        if (f == SDL_PIXELFORMAT_UNKNOWN) return DDERR_INVALIDPIXELFORMAT;
        if (!BindTarget()) return DDERR_SURFACELOST;
        SDL_Rect area{0, 0, mWidth, mHeight};
        // With no rectangle the whole target is read; SDL converts the pixels to the requested
        // surface format as they are copied.
        if (rect) area = SDL_Rect{rect->left, rect->top, rect->Width(), rect->Height()};
        return SDL_RenderReadPixels(R(), &area, f, pixels, pitch) == 0 ? D3D_OK : DDERR_GENERIC;
    }

    SDL_Texture* Target() const { return mTarget; }

private:
    SDL_Renderer* R() const { return mLink->renderer; }

    bool BindTarget()
    {
        // Skips the SDL call when the target is already bound.
        if (SDL_GetRenderTarget(R()) == mTarget) return true;
        return SDL_SetRenderTarget(R(), mTarget) == 0;
    }

    // The two common pairs map to SDL's built-in modes: SRCALPHA with INVSRCALPHA gives BLEND, and
    // SRCALPHA with ONE gives ADD. Any other pair becomes a custom mode that uses the same factors
    // for colour and for alpha.
    SDL_BlendMode BlendMode() const
    {
        if (!mBlendEnabled) return SDL_BLENDMODE_NONE;
        if (mSrcBlend == D3DBLEND_SRCALPHA && mDestBlend == D3DBLEND_INVSRCALPHA) return SDL_BLENDMODE_BLEND;
        if (mSrcBlend == D3DBLEND_SRCALPHA && mDestBlend == D3DBLEND_ONE) return SDL_BLENDMODE_ADD;
        const SDL_BlendFactor s = SdlFactor(mSrcBlend), d = SdlFactor(mDestBlend);
        return SDL_ComposeCustomBlendMode(s, d, SDL_BLENDOPERATION_ADD, s, d, SDL_BLENDOPERATION_ADD);
    }

    // World, view and projection, the divide by w and the viewport, then Direct3D's pixel
    // centres (on whole coordinates) moved onto SDL's (on halves).
    bool Project(const Vertex3D& v, SDL_Vertex& out) const
    {
        const Matrix4& m = mCombined;
        float c[4];
        // The vertex is the row vector (x, y, z, 1) times the combined matrix.
        for (int j = 0; j < 4; ++j) c[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + m.m[3][j];
        // A w of zero or below would divide by zero or mirror a point that lies behind the eye.
        if (c[3] <= 0.0f) return false;
        const float nx = c[0] / c[3], ny = c[1] / c[3];
        // With a 640 x 480 viewport at 0,0, nx = ny = 0 lands on 320.5, 240.5. The y axis flips,
        // so ny = 1 maps to the viewport's top edge.
        out.position.x = float(mViewport.x) + (1.0f + nx) * float(mViewport.width) * 0.5f + 0.5f;
        out.position.y = float(mViewport.y) + (1.0f - ny) * float(mViewport.height) * 0.5f + 0.5f;
        out.color = SDL_Color{Uint8(v.color >> 16), Uint8(v.color >> 8), Uint8(v.color), Uint8(v.color >> 24)};
        out.tex_coord = SDL_FPoint{v.u, v.v};
        return true;
    }

    std::shared_ptr<RendererLink> mLink;
    SDL_Texture* mTarget;
    int mWidth;
    int mHeight;
    Viewport mViewport;
    bool mInScene = false;
    Matrix4 mWorld = Identity(), mView = Identity(), mProjection = Identity(), mCombined = Identity();
    bool mBlendEnabled = false;
    uint32_t mSrcBlend = D3DBLEND_ONE;
    // SdlFactor maps 1 to ZERO, so the defaults are source ONE and destination ZERO; they matter
    // only once blending is enabled.
    uint32_t mDestBlend = 1;
    bool mLinear = false;
    SdlTexture3D* mTexture = nullptr;
    std::vector<SDL_Vertex> mScreen;
    std::vector<int> mIndices;
};

// Owns the link. Its destructor destroys the queued textures and then marks the link dead under
// the lock, after which Release leaves any texture alone.
class SdlDeviceFactory : public DeviceFactory3D {
public:
    explicit SdlDeviceFactory(SDL_Renderer* renderer) : mLink(std::make_shared<RendererLink>())
    {
        mLink->renderer = renderer;
    }
    ~SdlDeviceFactory() override
    {
        mLink->DestroyReleased();
        std::lock_guard<std::mutex> guard(mLink->lock);
        mLink->alive = false;
    }

    HResult CreateDevice(int width, int height, std::unique_ptr<Device3D>& out) override
    {
        out.reset();
        if (width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
        SDL_Texture* target =
            SDL_CreateTexture(mLink->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!target) return DDERR_OUTOFVIDEOMEMORY;
        // Copying the target into the window then replaces pixels rather than mixing them by the
        // target's alpha.
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        out = std::make_unique<SdlDevice3D>(mLink, target, width, height);
        return D3D_OK;
    }

    // The renderer and video driver names say what draws; SDL's own library file dates the
    // driver; the identifier is a hash of the description, stable from run to run.
    bool GetAdapterIdentity(AdapterIdentity& out) override
    {
        SDL_RendererInfo info;
        const char* video = SDL_GetCurrentVideoDriver();
        if (SDL_GetRendererInfo(mLink->renderer, &info) != 0 || !info.name || !video) return false;
        out.description = std::string(info.name) + " (" + video + ")";
        Dl_info library{};
        // The path of the shared library that holds SDL_CreateRenderer; empty when dladdr cannot
        // say.
        out.driver = dladdr(reinterpret_cast<void*>(&SDL_CreateRenderer), &library) && library.dli_fname
                         ? library.dli_fname
                         : "";
        // Two 64-bit hashes of the description, an FNV-1a and a multiply-add mix. Their bytes,
        // lowest first, fill guid bytes 0 to 7 and 8 to 15, so the same description always gives
        // the same identifier.
        uint64_t h1 = 1469598103934665603ull, h2 = 1099511628211ull;
        for (unsigned char c : out.description) {
            h1 = (h1 ^ c) * 1099511628211ull;
            h2 = (h2 + c) * 6364136223846793005ull + 1442695040888963407ull;
        }
        for (int i = 0; i < 8; ++i) {
            out.guid[size_t(i)] = uint8_t(h1 >> (8 * i));
            out.guid[size_t(8 + i)] = uint8_t(h2 >> (8 * i));
        }
        return true;
    }

    // Renderers here keep textures in memory shared with the system (a software rasterizer,
    // or a driver that pages), so the system's memory is what is available, kept below 2 GB
    // so that sums with it stay in 32 bits.
    HResult GetAvailableVidMem(uint32_t& totalBytes) override
    {
        const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0) return DDERR_GENERIC;
        // For example, 8 GB of physical memory is reported as 0x7FFFFFFF bytes.
        totalBytes = uint32_t(std::min<uint64_t>(uint64_t(pages) * uint64_t(pageSize), 0x7FFFFFFFull));
        return D3D_OK;
    }

private:
    std::shared_ptr<RendererLink> mLink;
};

}  // namespace

void* DeviceTargetTexture(Device3D& device)
{
    // Null for any device that this factory did not create.
    auto* sdl = dynamic_cast<SdlDevice3D*>(&device);
    return sdl ? sdl->Target() : nullptr;
}

// Only these four surface formats have an SDL form; every other format gives UNKNOWN.
uint32_t SdlSurfaceFormat(const PixelFormat& f)
{
    if (f == kFormat565) return SDL_PIXELFORMAT_RGB565;
    if (f == kFormat555) return SDL_PIXELFORMAT_RGB555;
    if (f == kFormatRgb32) return SDL_PIXELFORMAT_RGB888;
    if (f == kFormatBgr32) return SDL_PIXELFORMAT_BGR888;
    return SDL_PIXELFORMAT_UNKNOWN;
}

std::unique_ptr<DeviceFactory3D> MakeSdlDeviceFactory(void* renderer)
{
    return std::make_unique<SdlDeviceFactory>(static_cast<SDL_Renderer*>(renderer));
}

}  // namespace plat
