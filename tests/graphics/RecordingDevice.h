// A Direct3D stand-in that draws nothing and records what it is given: states, transforms,
// texture bindings and every primitive's vertices. Results can be made to fail.
#pragma once
#include "platform/Device3D.h"

#include <cstdint>
#include <map>
#include <vector>

namespace testsupport {

// One DrawPrimitive call: its vertices copied, the texture bound at that moment, and the blend and
// magnification-filter states then stored (0 if never set).
struct RecordedDraw {
    plat::Primitive type;
    std::vector<plat::Vertex3D> vertices;
    plat::Texture3D* texture;
    uint32_t srcBlend;
    uint32_t destBlend;
    uint32_t magFilter;
};

// A texture whose device is taken to hold a copy of its texels, so it may free its own.
class ReleasingTexture : public plat::Texture3D {
public:
    using plat::Texture3D::Texture3D;
    // Frees its texels and returns FreeTexels' result.
    bool ReleaseTexels() override { return FreeTexels(); }
};

class RecordingDevice : public plat::Device3D {
public:
    plat::DeviceCaps caps{1, 1, 1280, 1280, 8, true};
    // EnumTextureFormats hands this list out as it is; a test can edit it to change which formats
    // are offered.
    std::vector<plat::TexelFormat> formats{
        {plat::DDPF_RGB | plat::DDPF_ALPHAPIXELS, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
        {plat::DDPF_RGB | plat::DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {plat::DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0},
        {plat::DDPF_RGB | plat::DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0},
    };
    // Each result is returned by its own call: capsResult from GetCaps after caps is copied,
    // targetResult from SetRenderTarget, and drawResult from DrawPrimitive after the draw has been
    // recorded.
    plat::HResult capsResult = plat::D3D_OK;
    plat::HResult targetResult = plat::D3D_OK;
    plat::HResult drawResult = plat::D3D_OK;
    // A failing textureResult returns before any texture is made or counted.
    plat::HResult textureResult = plat::D3D_OK;
    int targetWidth = 1280;
    int targetHeight = 720;
    bool texturesRelease = false;  // textures made as ReleasingTexture
    // What ReadTarget hands out, one 0x00RRGGBB colour per call (the last one repeats).
    std::vector<uint32_t> readColors{0};
    // Number of ReadTarget calls so far; it indexes readColors and is compared with stripesFrom.
    size_t reads = 0;
    size_t stripesFrom = SIZE_MAX;  // reads from this one on give odd columns white, even black

    int beginScenes = 0;
    int endScenes = 0;
    int clears = 0;
    int texturesCreated = 0;
    plat::Viewport viewport;
    // These maps keep only the last value per key; earlier settings are overwritten.
    std::map<plat::TransformKind, plat::Matrix4> transforms;
    std::map<plat::RenderState, uint32_t> states;
    std::map<plat::StageState, uint32_t> stageStates;
    plat::Texture3D* texture = nullptr;
    std::vector<RecordedDraw> draws;

    plat::HResult GetCaps(plat::DeviceCaps& out) override
    {
        out = caps;
        return capsResult;
    }
    plat::HResult EnumTextureFormats(std::vector<plat::TexelFormat>& out) override
    {
        out = formats;
        return plat::D3D_OK;
    }
    plat::HResult CreateTexture(int width, int height, const plat::TexelFormat& format,
                                std::unique_ptr<plat::Texture3D>& out) override
    {
        if (textureResult != plat::D3D_OK) return textureResult;
        ++texturesCreated;
        if (texturesRelease)
            out = std::make_unique<ReleasingTexture>(width, height, format);
        else
            out = std::make_unique<plat::Texture3D>(width, height, format);
        return plat::D3D_OK;
    }
    plat::HResult CreatePalette(const plat::Palette3D& entries, std::shared_ptr<plat::Palette3D>& out) override
    {
        out = std::make_shared<plat::Palette3D>(entries);
        return plat::D3D_OK;
    }
    plat::HResult SetViewport(const plat::Viewport& v) override
    {
        viewport = v;
        return plat::D3D_OK;
    }
    plat::HResult GetViewport(plat::Viewport& v) override
    {
        v = viewport;
        return plat::D3D_OK;
    }
    plat::HResult Clear(uint32_t) override
    {
        ++clears;
        return plat::D3D_OK;
    }
    plat::HResult SetRenderTarget() override { return targetResult; }
    plat::HResult BeginScene() override
    {
        ++beginScenes;
        return plat::D3D_OK;
    }
    plat::HResult EndScene() override
    {
        ++endScenes;
        return plat::D3D_OK;
    }
    plat::HResult SetTransform(plat::TransformKind kind, const plat::Matrix4& m) override
    {
        transforms[kind] = m;
        return plat::D3D_OK;
    }
    plat::HResult SetRenderState(plat::RenderState state, uint32_t value) override
    {
        states[state] = value;
        return plat::D3D_OK;
    }
    plat::HResult SetTextureStageState(uint32_t, plat::StageState state, uint32_t value) override
    {
        // The stage index is ignored, so every stage writes into the same map.
        stageStates[state] = value;
        return plat::D3D_OK;
    }
    plat::HResult SetTexture(uint32_t, plat::Texture3D* t) override
    {
        texture = t;
        return plat::D3D_OK;
    }
    plat::HResult DrawPrimitive(plat::Primitive type, uint32_t, const plat::Vertex3D* vertices,
                                uint32_t count) override
    {
        // operator[] inserts 0 for a state that was never set, so recording a draw can add map
        // entries.
        draws.push_back({type, std::vector<plat::Vertex3D>(vertices, vertices + count), texture,
                         states[plat::RenderState::SrcBlend], states[plat::RenderState::DestBlend],
                         stageStates[plat::StageState::MagFilter]});
        return drawResult;
    }
    int TargetWidth() const override { return targetWidth; }
    int TargetHeight() const override { return targetHeight; }
    plat::HResult ReadTarget(const plat::SurfaceRect*, const plat::PixelFormat&, uint8_t* pixels, int32_t pitch) override
    {
        // The stripe test uses the count before this call's increment: with stripesFrom = 1 the
        // first read is solid and later ones striped, and with readColors {A, B} the reads give A,
        // B, B and so on.
        const bool stripes = reads >= stripesFrom;
        const uint32_t c = readColors[std::min(reads++, readColors.size() - 1)];
        // Fills targetWidth by targetHeight 32-bit pixels regardless of the rectangle and format;
        // rows start pitch bytes apart, so the buffer must hold targetHeight rows of pitch bytes.
        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x)
                reinterpret_cast<uint32_t*>(pixels + ptrdiff_t(y) * pitch)[x] = stripes ? ((x & 1) ? 0xFFFFFFu : 0u) : c;
        return plat::D3D_OK;
    }
};

}  // namespace testsupport
