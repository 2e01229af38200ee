// The Direct3D layer at the vertex level, on a recording device: device limits, the scene
// with its fixed transforms and states, texture sets, and the vertex streams and clipping
// of the draw operations.
#include "DisplayFixture.h"
#include "RecordingDevice.h"

#include "graphics/Color.h"
#include "graphics/D3DInterface.h"
#include "graphics/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "graphics/MemoryImageHost.h"
#include "graphics/TextureSet.h"
#include "graphics/TriVertex.h"
#include "graphics/VertexList.h"
#include "base/DirectXResultName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Lumo;
using testsupport::RecordingDevice;

namespace {

// Pairs a D3DInterface with the RecordingDevice it was initialised on, so a test can drive the
// interface and then inspect what reached the device. The target size and the optional setup hook
// are applied to the device before InitD3D sees it.
struct Route {
    D3DInterface d3d;
    RecordingDevice* device = nullptr;

    explicit Route(int width = 1280, int height = 720, const std::function<void(RecordingDevice&)>& setup = {})
    {
        // The device is built and configured first because InitD3D reads its caps, formats and
        // results during initialisation; a hook run afterwards would come too late.
        auto made = std::make_unique<RecordingDevice>();
        made->targetWidth = width;
        made->targetHeight = height;
        if (setup) setup(*made);
        // The raw pointer is taken before std::move hands the unique_ptr to InitD3D, because made
        // is empty afterwards. device only observes and is never deleted here.
        device = made.get();
        initialised = d3d.InitD3D(std::move(made));
    }
    // Holds InitD3D's result rather than asserting on it, so a Route can be built on a device that
    // is set up to fail.
    bool initialised = false;
};

// Returns a hostless image whose width × height pixels all equal argb; for example, Solid(2, 3, c)
// has six pixels of c.
std::unique_ptr<MemoryImage> Solid(int width, int height, uint32_t argb)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    std::vector<uint32_t> pixels(size_t(width) * height, argb);
    image->SetPixels(pixels.data(), width, height, true);
    return image;
}

// Where a logical point lands in viewport pixels through the device's three transforms.
void Project(const RecordingDevice& d, float x, float y, float& px, float& py)
{
    const plat::Matrix4* chain[3] = {&d.transforms.at(plat::TransformKind::World),
                                     &d.transforms.at(plat::TransformKind::View),
                                     &d.transforms.at(plat::TransformKind::Projection)};
    // The point is a row vector (x, y, 0, 1) multiplied on the left, r[j] = Σ v[k]·m[k][j],
    // applied through World, View and Projection in that order.
    double v[4] = {x, y, 0, 1};
    for (const plat::Matrix4* m : chain) {
        double r[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r[j] += v[k] * m->m[k][j];
        std::copy(r, r + 4, v);
    }
    // After the divide by w, x and y run from -1 to 1 and map to 0..width and, flipped, to
    // height..0. With a 1280×720 viewport, clip-space (0, 0) becomes pixel (640, 360).
    px = float((1 + v[0] / v[3]) * d.viewport.width / 2);
    py = float((1 - v[1] / v[3]) * d.viewport.height / 2);
}

}  // namespace

TEST(D3DInterface, DeviceLimitsAreClampedAndFormatsCollected)
{
    // Each case pairs the caps the device reports with the five limits InitD3D publishes in the g*
    // globals. In the second case the zero minimums come out as 1, the 2048 maximums as 1280, and
    // a zero ratio as 65536.
    struct Case {
        plat::DeviceCaps caps;
        int minW, minH, maxW, maxH, ratio;
    } cases[] = {
        {{5, 5, 0, 512, 4, true}, 64, 64, 64, 64, 1},           // no maximum width: all 64, ratio 1
        {{0, 0, 2048, 2048, 0, true}, 1, 1, 1280, 1280, 65536},  // limited, raised, unlimited ratio
        {{2, 4, 1024, 512, 8, true}, 2, 4, 1024, 512, 8},
    };
    for (const Case& c : cases) {
        Route r(1280, 720, [&](RecordingDevice& d) { d.caps = c.caps; });
        ASSERT_TRUE(r.initialised);
        EXPECT_EQ(gMinTextureWidth, c.minW);
        EXPECT_EQ(gMinTextureHeight, c.minH);
        EXPECT_EQ(gMaxTextureWidth, c.maxW);
        EXPECT_EQ(gMaxTextureHeight, c.maxH);
        EXPECT_EQ(gMaxTextureAspectRatio, c.ratio);
        // The default format list is expected to give 15, and the no-palette case below gives 7,
        // so the palettised format accounts for 8 of the 15.
        EXPECT_EQ(gSupportedTextureFormats, 15);
        // Initialisation sets one viewport over the whole target with depth 0..1 and clears the
        // target exactly once.
        EXPECT_EQ(r.device->viewport, (plat::Viewport{0, 0, 1280, 720, 0.0f, 1.0f}));
        EXPECT_EQ(r.device->clears, 1);
    }
    // Without alpha palettes the palettised format is never used, though offered.
    Route noPalette(1280, 720, [](RecordingDevice& d) {
        d.caps.alphaPalette = false;
        d.formats.push_back({plat::DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0});  // unknown: adds nothing
    });
    EXPECT_EQ(gSupportedTextureFormats, 7);
    // A failing capability query names no operation.
    Route failing(1280, 720, [](RecordingDevice& d) { d.capsResult = plat::DDERR_GENERIC; });
    // When the capability query fails, InitD3D returns false and keeps no device, and BeginDraw3D
    // then refuses to start a scene.
    EXPECT_FALSE(failing.initialised);
    EXPECT_FALSE(failing.d3d.HasDevice());
    EXPECT_FALSE(failing.d3d.BeginDraw3D());
    // The error text is the operation name, then ": ", then the DirectX result name. With no
    // operation, the text starts with ": ".
    EXPECT_EQ(g3DErrorText, ": " + DirectXResultName(uint32_t(plat::DDERR_GENERIC)));
}

TEST(D3DInterface, OneSceneAFrameWithTheFixedTransformsAndStates)
{
    Route r;
    ASSERT_TRUE(r.d3d.BeginDraw3D());
    // A second BeginDraw3D while the scene is open succeeds without another BeginScene, so the
    // device counts one until EndSceneIfOpen closes it.
    ASSERT_TRUE(r.d3d.BeginDraw3D());
    EXPECT_EQ(r.device->beginScenes, 1);
    EXPECT_FLOAT_EQ(gViewHeight, 720.0f);
    EXPECT_FLOAT_EQ(gViewScale, 1.0f);
    using RS = plat::RenderState;
    using SS = plat::StageState;
    // Comparing whole maps checks that exactly these render states were set: source-alpha
    // blending, no lighting, dithering, specular or depth test and write, and no culling. Any
    // extra state would fail the comparison.
    const std::map<RS, uint32_t> states{{RS::AlphaBlendEnable, 1}, {RS::SrcBlend, plat::D3DBLEND_SRCALPHA},
                                        {RS::DestBlend, plat::D3DBLEND_INVSRCALPHA},
                                        {RS::Lighting, 0}, {RS::DitherEnable, 0}, {RS::SpecularEnable, 0},
                                        {RS::ZWriteEnable, 0}, {RS::ZEnable, 0}, {RS::CullMode, plat::D3DCULL_NONE}};
    EXPECT_EQ(r.device->states, states);
    // Stage 0 uses point filtering without mipmaps, modulates alpha, and clamps both coordinates
    // so texels from the opposite edge are not wrapped in.
    const std::map<SS, uint32_t> stage{{SS::MinFilter, plat::D3DTFN_POINT}, {SS::MagFilter, plat::D3DTFG_POINT},
                                       {SS::MipFilter, plat::D3DTFP_NONE},  {SS::AlphaOp, plat::D3DTOP_MODULATE},
                                       {SS::AddressU, plat::D3DTADDRESS_CLAMP}, {SS::AddressV, plat::D3DTADDRESS_CLAMP}};
    EXPECT_EQ(r.device->stageStates, stage);
    // A logical point (x, y) lands on viewport point (x, y).
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {640.0f, 360.0f}, {1279.0f, 719.0f}, {100.5f, 37.25f}}) {
        // The fractional point shows that the transforms add no half-pixel shift of their own; the
        // 2e-3 tolerance allows for float rounding through three matrices.
        float px, py;
        Project(*r.device, x, y, px, py);
        EXPECT_NEAR(px, x, 2e-3f) << x;
        EXPECT_NEAR(py, y, 2e-3f) << y;
    }
    r.d3d.EndSceneIfOpen();
    EXPECT_EQ(r.device->endScenes, 1);

    // Another viewport shows the logical width across it and a taller logical height.
    Route other(1024, 768);
    // A 1024×768 target scales by 1280 / 1024 = 1.25, so 768 rows show 960 logical rows. The
    // 720-row picture starts (960 − 720) / 2 = 120 rows down, so logical y 360 sits at 480
    // logical, which is 480 / 1.25 = 384 in the viewport.
    ASSERT_TRUE(other.d3d.BeginDraw3D());
    EXPECT_FLOAT_EQ(gViewHeight, 960.0f);
    EXPECT_FLOAT_EQ(gViewScale, 1.25f);
    float px, py;
    Project(*other.device, 1280.0f, 360.0f, px, py);
    EXPECT_NEAR(px, 1024.0f, 2e-3f);
    Project(*other.device, 0.0f, 360.0f, px, py);
    EXPECT_NEAR(px, 0.0f, 2e-3f);
    EXPECT_NEAR(py, 384.0f, 2e-3f);  // the logical picture is centred vertically
}

TEST(D3DInterface, NoDrawingWithoutADeviceOrATarget)
{
    D3DInterface none;
    // A default-constructed interface has no device, so BeginDraw3D fails and FillRect returns
    // without drawing.
    EXPECT_FALSE(none.BeginDraw3D());
    none.FillRect(Rect(0, 0, 4, 4), Color(1, 2, 3), 0);  // must not reach a device

    // With a lost target surface, BeginDraw3D fails, g3DTargetFailed is set and FillRect records
    // nothing. Once the target reports D3D_OK again, the next BeginDraw3D succeeds and clears the
    // flag without re-initialising.
    Route r(1280, 720, [](RecordingDevice& d) { d.targetResult = plat::DDERR_SURFACELOST; });
    EXPECT_FALSE(r.d3d.BeginDraw3D());
    EXPECT_TRUE(g3DTargetFailed);
    r.d3d.FillRect(Rect(0, 0, 4, 4), Color(1, 2, 3), 0);
    EXPECT_TRUE(r.device->draws.empty());
    r.device->targetResult = plat::D3D_OK;
    EXPECT_TRUE(r.d3d.BeginDraw3D());
    EXPECT_FALSE(g3DTargetFailed);
}

TEST(D3DInterface, TransformBuildersFollowTheirDefinitions)
{
    plat::Matrix4 m;
    // Both calls are rejected with the same result: the first has near and far only 0.005 apart,
    // the second a field of view of 0.001.
    EXPECT_EQ(MakeProjection(m, 1.0f, 1.0f, 1.0f, 1.005f), int32_t(0x80070057u));
    EXPECT_EQ(MakeProjection(m, 0.001f, 1.0f, 1.0f, 100.0f), int32_t(0x80070057u));
    // A field of view of π/2 gives m[1][1] = cot(π/4) = 1, and the 0.5 argument makes m[0][0] =
    // 0.5. With near 1 and far 2001, m[2][2] = far / (far − near) = 2001/2000 and m[3][2] =
    // −near·far / (far − near). m[2][3] = 1 and m[3][3] = 0 make w the input z.
    ASSERT_EQ(MakeProjection(m, 1.5707964f, 0.5f, 1.0f, 2001.0f), plat::D3D_OK);
    EXPECT_NEAR(m.m[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(m.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[2][2], 2001.0f / 2000.0f, 1e-6f);
    EXPECT_EQ(m.m[2][3], 1.0f);
    EXPECT_NEAR(m.m[3][2], -2001.0f / 2000.0f, 1e-6f);
    EXPECT_EQ(m.m[3][3], 0.0f);
    // Near-unit vectors stay as they are, tiny ones vanish.
    const Vec3 nearUnit = VecNormalize({1.000004f, 0, 0});
    EXPECT_EQ(nearUnit.x, 1.000004f);
    const Vec3 tiny = VecNormalize({1e-6f, 0, 0});
    EXPECT_EQ(tiny.x, 0.0f);
    EXPECT_FLOAT_EQ(VecNormalize({3, 4, 0}).y, 0.8f);
}

TEST(D3DInterface, LinesRectanglesAndPolygonsHaveTheirVertices)
{
    Route r;
    // gVertexZ sets the depth of rectangle vertices and is reset before the checks so later tests
    // see 0. The polygon, drawn while it is still 0.25, gets z = 0 regardless.
    gVertexZ = 0.25f;
    // The final 1 selects additive drawing: the draw's destination blend is ONE and every vertex
    // carries 1 in reserved.
    r.d3d.FillRect(Rect(10, 20, 30, 40), Color(1, 2, 3, 128), 1);
    r.d3d.DrawLine(1.0, 2.0, 7.0, 9.0, Color(255, 0, 0), 0);
    const Point two[2] = {{0, 0}, {5, 5}};
    // Two points make no polygon, so this call records nothing, which is why four calls give three
    // draws.
    r.d3d.FillPoly(two, 2, nullptr, Color(0, 0, 0), 0, 0, 0);
    const Point square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    r.d3d.FillPoly(square, 4, nullptr, Color(9, 9, 9), 0, 100, 200);
    gVertexZ = 0.0f;
    ASSERT_EQ(r.device->draws.size(), 3u);

    const auto& rect = r.device->draws[0];
    EXPECT_EQ(rect.type, plat::Primitive::TriangleStrip);
    EXPECT_EQ(rect.texture, nullptr);
    EXPECT_EQ(rect.destBlend, plat::D3DBLEND_ONE);  // additive
    // Rect(10, 20, 30, 40) spans x 10..40 and y 20..60. Each corner moves by −0.5 onto pixel
    // centres, in strip order top-left, bottom-left, top-right, bottom-right.
    const float want[4][2] = {{9.5f, 19.5f}, {9.5f, 59.5f}, {39.5f, 19.5f}, {39.5f, 59.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rect.vertices[i].x, want[i][0]);
        EXPECT_EQ(rect.vertices[i].y, want[i][1]);
        EXPECT_EQ(rect.vertices[i].z, 0.25f);
        EXPECT_EQ(rect.vertices[i].reserved, 1u);
        EXPECT_EQ(rect.vertices[i].color, 0x80010203u);
        EXPECT_EQ(rect.vertices[i].specular, 0u);
    }
    const auto& line = r.device->draws[1];
    EXPECT_EQ(line.type, plat::Primitive::LineStrip);
    EXPECT_EQ(line.destBlend, plat::D3DBLEND_INVSRCALPHA);
    // The line from (1, 2) to (7, 9) gets a third vertex at the end point shifted by +0.5, (7.5,
    // 9.5). The polygon's last arguments translate (10, 10) to (110, 210).
    ASSERT_EQ(line.vertices.size(), 3u);
    EXPECT_EQ(line.vertices[2].x, 7.5f);  // the end point's pixel is drawn too
    EXPECT_EQ(line.vertices[2].y, 9.5f);
    const auto& poly = r.device->draws[2];
    EXPECT_EQ(poly.type, plat::Primitive::TriangleFan);
    ASSERT_EQ(poly.vertices.size(), 4u);
    EXPECT_EQ(poly.vertices[2].x, 110.0f);  // translated, no half-pixel offset
    EXPECT_EQ(poly.vertices[2].y, 210.0f);
    EXPECT_EQ(poly.vertices[2].z, 0.0f);
}

TEST(D3DInterface, PolygonClipperKeepsLeftAndTopEdgesAndCutsRightAndBottom)
{
    VertexList square;
    // The left corners are opaque black and the right ones opaque red, so any cut across x
    // interpolates the red channel.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}}) {
        plat::Vertex3D v;
        v.x = x;
        v.y = y;
        v.color = x == 0.0f ? 0xFF000000u : 0xFFFF0000u;
        square.Add(v);
    }
    VertexList cut = square;
    ClipToRect(Rect(0, 0, 5, 20), cut);
    ASSERT_EQ(cut.Count(), 4);
    float maxX = 0;
    for (int i = 0; i < cut.Count(); ++i) maxX = std::max(maxX, cut[i].x);
    EXPECT_EQ(maxX, 5.0f);
    // Half way the red channel is 127.5, truncated.
    for (int i = 0; i < cut.Count(); ++i) {
        if (cut[i].x == 5.0f) {
            // At x = 5 the red channel is 255 × 0.5 = 127.5, which is truncated to 0x7F, while
            // alpha stays 0xFF.
            EXPECT_EQ(cut[i].color, 0xFF7F0000u);
        }
    }

    // A vertex on a right or bottom edge is outside; on a left or top edge inside.
    VertexList out;
    // Axis 0 is x. ClipPolygonBelow does not keep corners lying on x = 10 as they are, so no
    // output vertex may exceed 10.
    ClipPolygonBelow(0, 10.0f, square, out);
    for (int i = 0; i < out.Count(); ++i) EXPECT_LT(out[i].x, 10.0f + 1e-6f);
    out.Clear();
    // ClipPolygonAtLeast keeps x ≥ 0, so corners on x = 0 are inside and all four survive.
    ClipPolygonAtLeast(0, 0.0f, square, out);
    EXPECT_EQ(out.Count(), 4);
    VertexList gone = square;
    // A clip rectangle at (20, 20) misses the 0..10 square, leaving fewer than three vertices,
    // which is not a drawable polygon.
    ClipToRect(Rect(20, 20, 5, 5), gone);
    EXPECT_LT(gone.Count(), 3);

    // Growing past the inline room keeps every vertex.
    VertexList many;
    // 250 vertices grow the list past its inline storage to a capacity of 400. The last element
    // and a copy's elements are checked after the growth.
    for (int i = 0; i < 250; ++i) {
        plat::Vertex3D v;
        v.x = float(i);
        many.Add(v);
    }
    EXPECT_EQ(many.Count(), 250);
    EXPECT_EQ(many.Capacity(), 400);
    EXPECT_EQ(many[249].x, 249.0f);
    VertexList copy = many;
    EXPECT_EQ(copy[123].x, 123.0f);
}

TEST(TextureSet, PieceSizesFollowTheTableAndTheLimits)
{
    for (auto [n, size] : {std::pair{100, 128}, {300, 256}, {400, 128}, {700, 128}, {720, 64}, {960, 1024},
                           {1100, 64}, {0, 1}, {1, 1}})
        EXPECT_EQ(PieceSizeTableEntry(n), size) << n;

    Route r;  // limits 1..1280, ratio 8
    auto opaque = Solid(100, 100, 0xFF102030);
    // An opaque 100×100 image gets R5G6B5 in a single 128×128 piece, which takes 128 × 128 × 2 =
    // 32768 bytes.
    ASSERT_TRUE(r.d3d.EnsureImageTexture(opaque.get()));
    const TextureSet& set = *opaque->mTextureSet;
    EXPECT_EQ(set.mFormat, kTextureR5G6B5);
    ASSERT_EQ(set.mPieces.size(), 1u);
    EXPECT_EQ(set.mPieces[0].width, 128);
    EXPECT_EQ(set.mPieces[0].height, 128);
    EXPECT_EQ(set.mBytesUsed, 128 * 128 * 2);
    // The column and row past the image repeat its last ones.
    const uint32_t texel = (0x10 >> 3) << 11 | (0x20 >> 2) << 5 | (0x30 >> 3);
    plat::LockedPixels locked;
    ASSERT_EQ(set.mPieces[0].texture->Lock(locked, true), plat::D3D_OK);
    // Index 99 is the last image column. Column 100 and row 100, reached through the pitch in
    // bytes, are the first padding column and row.
    EXPECT_EQ(reinterpret_cast<uint16_t*>(locked.bits)[99], texel);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(locked.bits)[100], texel);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(locked.bits + 100 * locked.pitch)[50], texel);
    set.mPieces[0].texture->Unlock();

    // Alpha 0x80 needs an alpha format. The 720 rows split as 256 + 256 + 208 into three rows of
    // 256-tall pieces.
    auto wide = Solid(1280, 720, 0x80FFFFFF);
    ASSERT_TRUE(r.d3d.EnsureImageTexture(wide.get()));
    const TextureSet& grid = *wide->mTextureSet;
    EXPECT_EQ(grid.mFormat, kTextureA8R8G8B8);
    EXPECT_EQ(grid.mPieceWidth, 1280);
    EXPECT_EQ(grid.mPieceHeight, 256);
    ASSERT_EQ(grid.mRows, 3);
    EXPECT_EQ(grid.mPieces[2].height, 256);  // 208 rounded up

    auto hinted = Solid(300, 200, 0xFFFFFFFF);
    // The hints ask for 64-wide pieces, prefer 4444 and forbid 565, which gives A4R4G4B4 and 300 /
    // 64 rounded up to 5 columns.
    hinted->mTextureHints = kHintPieces64 | kHintPrefer4444 | kHintNo565;
    gMaxTextureWidth = gMaxTextureHeight = 32;  // hint 2 wins over the limits
    ASSERT_TRUE(r.d3d.EnsureImageTexture(hinted.get()));
    EXPECT_EQ(hinted->mTextureSet->mPieceWidth, 64);
    EXPECT_EQ(hinted->mTextureSet->mColumns, 5);
    EXPECT_EQ(hinted->mTextureSet->mFormat, kTextureA4R4G4B4);
    EXPECT_EQ(r.d3d.TextureImageCount(), 3u);
}

TEST(TextureSet, RefillsInPlaceAndReadsBackOnlyWhatIsCurrent)
{
    Route r;
    auto image = Solid(40, 30, 0x80402010);
    ASSERT_TRUE(r.d3d.EnsureImageTexture(image.get()));
    // Kept to show that a refill after MarkPixelsChanged writes into the same texture object and
    // creates no new one.
    const plat::Texture3D* first = image->mTextureSet->mPieces[0].texture.get();
    const int created = r.device->texturesCreated;
    image->GetPixels()[0] = 0x80FFFFFF;
    image->MarkPixelsChanged();
    ASSERT_TRUE(r.d3d.EnsureImageTexture(image.get()));
    EXPECT_EQ(image->mTextureSet->mPieces[0].texture.get(), first);
    EXPECT_EQ(r.device->texturesCreated, created);
    EXPECT_EQ(first->ArgbAt(0, 0), 0x80FFFFFFu);

    // Read back while current: the pixels return from the texture.
    std::fill_n(image->GetPixels(), 40 * 30, 0u);
    // While the texture matches the pixels, ReadBackPixels copies texels over the zeros: pixel 0
    // gets the refilled white and pixel 1 the original colour.
    EXPECT_TRUE(r.d3d.ReadBackPixels(image.get()));
    EXPECT_EQ(image->GetPixels()[0], 0x80FFFFFFu);
    EXPECT_EQ(image->GetPixels()[1], 0x80402010u);
    // Changed after the fill: no read-back, the pixels stay.
    image->GetPixels()[1] = 0x12345678;
    image->MarkPixelsChanged();
    // After MarkPixelsChanged the texture is stale, so read-back returns false and leaves the new
    // pixel alone.
    EXPECT_FALSE(r.d3d.ReadBackPixels(image.get()));
    EXPECT_EQ(image->GetPixels()[1], 0x12345678u);

    // A failed surface creation leaves format 0 and draws nothing; the next draw retries.
    Route failing(1280, 720, [](RecordingDevice& d) { d.textureResult = plat::D3DERR_TEXTURE_CREATE_FAILED; });
    // With texture creation failing, EnsureImageTexture returns false and CopyImage draws nothing.
    // Once creation works, the next call succeeds, so the failure is not remembered.
    auto other = Solid(8, 8, 0xFF000000);
    EXPECT_FALSE(failing.d3d.EnsureImageTexture(other.get()));
    failing.d3d.CopyImage(other.get(), 0, 0, Rect(0, 0, 8, 8), gColorWhite, 0, false);
    EXPECT_TRUE(failing.device->draws.empty());
    failing.device->textureResult = plat::D3D_OK;
    EXPECT_TRUE(failing.d3d.EnsureImageTexture(other.get()));

    r.d3d.RemoveMemoryImage(image.get());
    EXPECT_EQ(image->mTextureSet, nullptr);
    EXPECT_EQ(r.d3d.TextureImageCount(), 0u);
}

TEST(TextureSet, ImagesAndTheRouteMayGoInEitherOrder)
{
    // Images without a host: only the image itself can tell the route it is gone.
    auto outlives = Solid(8, 8, 0xFF000000);
    {
        // dropped is destroyed while the route lives and the count falls to 1, so an image's
        // destruction removes it from the route.
        Route r;
        auto dropped = Solid(16, 16, 0xFF000000);
        ASSERT_TRUE(r.d3d.EnsureImageTexture(dropped.get()));
        ASSERT_TRUE(r.d3d.EnsureImageTexture(outlives.get()));
        dropped.reset();
        EXPECT_EQ(r.d3d.TextureImageCount(), 1u);
    }  // the route's teardown frees the texture it still holds
    EXPECT_EQ(outlives->mTextureSet, nullptr);
}

// A 3-D host whose images read their pixels back from the route's textures.
class RouteHost : public MemoryImageHost {
public:
    // Forwards both removal callbacks to RemoveMemoryImage and read-back to ReadBackPixels.
    // AddMemoryImage does nothing, since the route counts an image once EnsureImageTexture gives
    // it a texture.
    explicit RouteHost(D3DInterface& d3d) : mD3D(d3d) {}
    void AddMemoryImage(MemoryImage*) override {}
    void ForgetMemoryImage(MemoryImage* image) override { mD3D.RemoveMemoryImage(image); }
    bool Is3DAccelerated() override { return true; }
    NativeDisplay* GetNativeDisplay() override { return nullptr; }
    void RemoveImage3DData(MemoryImage* image) override { mD3D.RemoveMemoryImage(image); }
    bool ReadTexturePixels(MemoryImage* image) override { return mD3D.ReadBackPixels(image); }

private:
    // A reference, not owned, so the host must not outlive the Route whose interface it wraps.
    D3DInterface& mD3D;
};

TEST(TextureSet, PixelsKeptOnlyByTheTextureComeBackBeforeItGoes)
{
    // Whether or not the device holds a copy of the texels, the texture that is the only
    // copy of the pixels keeps its texels.
    for (const bool releasing : {false, true}) {
        SCOPED_TRACE(releasing);
        // texturesRelease makes the recording device's textures give up their texels after a fill,
        // as the next test shows.
        Route r(1280, 720, [&](RecordingDevice& d) { d.texturesRelease = releasing; });
        RouteHost host(r.d3d);
        std::vector<uint32_t> pixels(64 * 64);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint32_t(i * 7 & 255) << 24 | (uint32_t(i * 977) & 0xFFFFFF);
        MemoryImage glyphs(&host);
        glyphs.SetPixels(pixels.data(), 64, 64, true);
        glyphs.mDropPixelsWanted = true;  // as a resource that keeps no bits asks
        // Uploading drops the image's pixels, leaving the texels as the only copy. The checks show
        // those texels are kept even on a releasing device.
        const auto drawnOnce = [&] {
            ASSERT_TRUE(r.d3d.EnsureImageTexture(&glyphs));
            ASSERT_EQ(glyphs.mTextureSet->mFormat, kTextureA8R8G8B8);
            ASSERT_EQ(glyphs.mPixels, nullptr);
            EXPECT_FALSE(glyphs.mTextureSet->mTexelsReleased);
            EXPECT_TRUE(glyphs.mTextureSet->mPieces[0].texture->HoldsTexels());
        };
        // The texture released on its own, and the whole route cleaned up (a display reset).
        drawnOnce();
        // Releasing only the texture removes the texture set, and the pixels come back matching
        // the originals exactly.
        glyphs.ReleaseTexture();
        EXPECT_EQ(glyphs.mTextureSet, nullptr);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), glyphs.GetPixels()));
        drawnOnce();
        // Cleanup tears down every texture the route holds, and the dropped pixels are back
        // afterwards just as after ReleaseTexture.
        r.d3d.Cleanup();
        EXPECT_EQ(glyphs.mTextureSet, nullptr);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), glyphs.GetPixels()));
    }
}

TEST(TextureSet, TexelsInMemoryGoWhereTheImageKeepsItsPixelsAndTheDeviceACopy)
{
    for (const bool releasing : {false, true}) {
        SCOPED_TRACE(releasing);
        Route r(1280, 720, [&](RecordingDevice& d) { d.texturesRelease = releasing; });
        RouteHost host(r.d3d);
        std::vector<uint32_t> pixels(40 * 30, 0x80402010);
        MemoryImage image(&host);
        image.SetPixels(pixels.data(), 40, 30, true);
        ASSERT_TRUE(r.d3d.EnsureImageTexture(&image));
        const plat::Texture3D* piece = image.mTextureSet->mPieces[0].texture.get();
        // Here mDropPixelsWanted is unset, so the image keeps its pixels and a releasing device
        // may give up the texels.
        EXPECT_EQ(image.mTextureSet->mTexelsReleased, releasing);
        EXPECT_EQ(piece->HoldsTexels(), !releasing);
        // The bytes counted are the device's, kept in memory or not.
        EXPECT_EQ(image.mTextureSet->mBytesUsed, 64 * 32 * 4);
        // Without texels in memory there is nothing to read back, and the pixels are not
        // dropped: they are what a texture made again is filled from.
        EXPECT_EQ(r.d3d.ReadBackPixels(&image), !releasing);
        // The pixels are freed only when the texels are still in memory; on a releasing device
        // they stay, and GetPixels returns the originals either way.
        image.DropPixels();
        EXPECT_EQ(image.mPixels != nullptr, releasing);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image.GetPixels()));
        // A refill writes the piece again in full: the edge texels are there once more.
        image.GetPixels()[0] = 0x80FFFFFF;
        image.MarkPixelsChanged();
        image.mDropPixelsWanted = false;
        ASSERT_TRUE(r.d3d.EnsureImageTexture(&image));
        EXPECT_EQ(image.mTextureSet->mPieces[0].texture.get(), piece);
        EXPECT_EQ(piece->HoldsTexels(), !releasing);
        // Column 40 is row 0's first padding column and repeats column 39, which still holds
        // 0x80402010.
        if (!releasing) EXPECT_EQ(piece->ArgbAt(40, 0), 0x80402010u);
    }
}

TEST(D3DInterface, ImagesAreDrawnPieceByPiece)
{
    Route r;
    auto image = Solid(300, 100, 0xFFFFFFFF);
    r.d3d.CopyImage(image.get(), 5.0f, 7.0f, Rect(0, 0, 0, 100), gColorWhite, 0, false);
    EXPECT_TRUE(r.device->draws.empty());  // an empty source draws nothing
    // The final true shows as a linear magnification filter. The 300 columns split into a
    // 256-texel piece and 44 columns in a 64-wide texture, and the 100 rows sit in a 128-tall
    // texture.
    r.d3d.CopyImage(image.get(), 5.0f, 7.0f, Rect(0, 0, 300, 100), Color(255, 255, 255, 128), 0, true);
    ASSERT_EQ(r.device->draws.size(), 2u);
    const auto& a = r.device->draws[0];
    const auto& b = r.device->draws[1];
    EXPECT_EQ(a.magFilter, plat::D3DTFG_LINEAR);
    // x runs from 5 − 0.5 = 4.5 to 4.5 + 256 = 260.5, and the bottom y is 7 + 100 − 0.5 = 106.5. v
    // = 100/128 because only 100 of the 128 rows are image.
    EXPECT_EQ(a.vertices[0].x, 4.5f);
    EXPECT_EQ(a.vertices[2].x, 260.5f);  // 256 texels wide
    EXPECT_EQ(a.vertices[1].y, 106.5f);
    EXPECT_EQ(a.vertices[3].u, 1.0f);
    EXPECT_EQ(a.vertices[3].v, 100.0f / 128.0f);
    EXPECT_EQ(a.vertices[0].color, 0x80FFFFFFu);
    EXPECT_EQ(b.vertices[0].x, 260.5f);  // the second piece starts 256 units right
    EXPECT_EQ(b.vertices[2].x, 304.5f);  // 44 texels
    // u = 44/64 leaves the padding columns out of the second piece.
    EXPECT_EQ(b.vertices[3].u, 44.0f / 64.0f);
    EXPECT_NE(a.texture, b.texture);

    // A matrix blit inside the clip is a strip; one corner out sends it through the clipper.
    r.device->draws.clear();
    auto small = Solid(10, 10, 0xFFFFFFFF);
    Matrix3 m;
    m.Translate(20, 20);
    const Rect clip(0, 0, 100, 100);
    // At (20, 20) the 10×10 image lies inside the clip, so it is a plain strip with the half-pixel
    // offset, 20 − 0.5 = 19.5.
    r.d3d.BltTransformed(small.get(), &clip, gColorWhite, 0, Rect(0, 0, 10, 10), m, false, 0, 0, false);
    m.Translate(75, 0);
    r.d3d.BltTransformed(small.get(), &clip, gColorWhite, 0, Rect(0, 0, 10, 10), m, false, 0, 0, false);
    ASSERT_EQ(r.device->draws.size(), 2u);
    EXPECT_EQ(r.device->draws[0].type, plat::Primitive::TriangleStrip);
    EXPECT_EQ(r.device->draws[0].vertices[0].x, 19.5f);
    EXPECT_EQ(r.device->draws[1].type, plat::Primitive::TriangleFan);
    for (const auto& v : r.device->draws[1].vertices) EXPECT_LT(v.x, 100.0f + 1e-4f);
    EXPECT_NE(r.device->draws[1].texture, nullptr);  // the clipped fan keeps the binding
}

// Centred, the source's corners lie half its size from the position, halves of odd sizes
// included, as on the software route.
TEST(D3DInterface, ACentredMatrixBlitOfAnOddSizedSourceIsCentredExactly)
{
    Route r;
    auto image = Solid(5, 3, 0xFFFFFFFF);
    const Rect clip(0, 0, 100, 100);
    // The final true centres the 5×3 source on (10, 20): 10 − 2.5 = 7.5 and 20 − 1.5 = 18.5 at the
    // first corner, and 12.5 and 21.5 at the last, with no extra half-pixel offset.
    r.d3d.BltTransformed(image.get(), &clip, gColorWhite, 0, Rect(0, 0, 5, 3), Matrix3(), false, 10.0f, 20.0f,
                         true);
    ASSERT_EQ(r.device->draws.size(), 1u);
    const auto& v = r.device->draws[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, 7.5f);
    EXPECT_EQ(v[0].y, 18.5f);
    EXPECT_EQ(v[3].x, 12.5f);
    EXPECT_EQ(v[3].y, 21.5f);
}

TEST(D3DInterface, TrianglesBatchAndTakeTheOperationsColourForZero)
{
    Route r;
    auto image = Solid(32, 32, 0xFFFFFFFF);
    std::vector<TriVertex> triangles(250 * 3);
    for (size_t i = 0; i < triangles.size(); ++i) {
        triangles[i].x = float(i % 7);
        triangles[i].y = float(i % 5);
        triangles[i].u = 0.5f;
        triangles[i].v = 0.25f;
        triangles[i].color = i == 1 ? 0x11223344u : 0u;
    }
    // The 750 vertices go out in batches of 300, 300 and 150, which is 100 triangles a batch. A
    // zero vertex colour takes the operation's opaque 0xFF010203, and positions are offset by (10,
    // 20).
    r.d3d.BltTriangles(triangles.data(), 250, Color(1, 2, 3), 0, image.get(), 10.0f, 20.0f, false);
    ASSERT_EQ(r.device->draws.size(), 3u);
    EXPECT_EQ(r.device->draws[0].vertices.size(), 300u);
    EXPECT_EQ(r.device->draws[2].vertices.size(), 150u);
    const auto& v = r.device->draws[0].vertices;
    EXPECT_EQ(v[0].color, 0xFF010203u);
    EXPECT_EQ(v[1].color, 0x11223344u);
    EXPECT_EQ(v[0].x, 10.0f);
    EXPECT_EQ(v[0].u, 0.5f * 32.0f / 32.0f);

    // Across pieces each triangle is cut to the pieces it covers.
    r.device->draws.clear();
    // u from 0.5 to 0.99 covers texels 150 to about 297, crossing 256, so the triangle becomes one
    // fan per piece with u inside that piece's 0..1.
    auto big = Solid(300, 100, 0xFFFFFFFF);  // pieces 256 and 64 wide
    TriVertex across[3];
    across[0] = {0.0f, 0.0f, 0.5f, 0.1f, 0};
    across[1] = {10.0f, 0.0f, 0.99f, 0.1f, 0};
    across[2] = {0.0f, 10.0f, 0.5f, 0.9f, 0};
    r.d3d.BltTriangles(across, 1, gColorWhite, 0, big.get(), 0, 0, false);
    ASSERT_EQ(r.device->draws.size(), 2u);
    for (const auto& d : r.device->draws) {
        EXPECT_EQ(d.type, plat::Primitive::TriangleFan);
        for (const auto& p : d.vertices) {
            EXPECT_GE(p.u, 0.0f);
            EXPECT_LT(p.u, 1.0f + 1e-5f);
        }
    }
}

namespace {

class NotingHost : public testsupport::TestDisplayHost {
public:
    std::map<std::string, std::string> written;
    // Records each setting by name and reports success, so the test can compare everything
    // written.
    bool WriteRegString(const std::string& name, const std::string& text) override
    {
        written[name] = text;
        return true;
    }
};

}  // namespace

TEST(D3DInterface, AFailureIsKeptAsTextAndInTheSettings)
{
    NotingHost host;
    Route r(1280, 720, [](RecordingDevice& d) { d.drawResult = plat::DDERR_SURFACELOST; });
    r.d3d.SetApp(&host);
    r.d3d.FillRect(Rect(0, 0, 2, 2), gColorWhite, 0);
    // The text names the call and the primitive kind, then the result name.
    const std::string text = "DrawPrimitive (Rect): " + DirectXResultName(uint32_t(plat::DDERR_SURFACELOST));
    EXPECT_EQ(g3DErrorText, text);
    // The same text is stored once under that setting name, and nothing else is written.
    EXPECT_EQ(host.written, (std::map<std::string, std::string>{{"Test3D\\RuntimeError", text}}));
    r.d3d.EndSceneIfOpen();
    // Ending the scene clears the kept error text.
    EXPECT_TRUE(g3DErrorText.empty());
}
