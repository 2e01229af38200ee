// The Direct3D stand-in over SDL's renderer (offscreen driver, Mesa): texture formats SDL
// lacks are widened on the way, blend states and primitive types draw what Direct3D would,
// the render target reads back into surface formats, and a texture released on another
// thread waits for the renderer's thread.
#include "platform/Device3D.h"
#include "platform/Presenter.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <thread>

using namespace plat;

namespace {

// Side of the square window, presenter and render target in pixels; Read and the tests find a
// pixel at y * kSize + x.
constexpr int kSize = 32;

// Opens a kSize window, a 32-bit RGB presenter over it and a device of the same size, then sets
// transforms so that vertex x and y are target pixels. Each failure is reported with EXPECT and
// ends the constructor early, leaving device null, so every test starts with
// ASSERT_TRUE(f.device).
struct DeviceFixture {
    std::unique_ptr<Window> window;
    std::unique_ptr<Presenter> presenter;
    std::unique_ptr<Device3D> device;

    DeviceFixture()
    {
        std::string error;
        window = Window::Open("Torvanel", kSize, kSize, false, error);
        EXPECT_TRUE(window) << error;
        if (!window) return;
        presenter = Presenter::Create(*window, kSize, kSize, kFormatRgb32, error);
        EXPECT_TRUE(presenter) << error;
        if (!presenter) return;
        EXPECT_EQ(presenter->Devices().CreateDevice(kSize, kSize, device), D3D_OK);
        // Vertices in target pixels, pixel centres on whole coordinates.
        Matrix4 identity, pixels;
        for (int i = 0; i < 4; ++i) identity.m[i][i] = pixels.m[i][i] = 1.0f;
        // Taken with row vectors, these give x' = x * 2 / 32 - 1 and y' = 1 - y * 2 / 32: x = 0
        // maps to -1, x = 16 to 0, and y grows downward, with y = 32 at -1.
        pixels.m[0][0] = 2.0f / kSize;
        pixels.m[1][1] = -2.0f / kSize;
        pixels.m[3][0] = -1.0f;
        pixels.m[3][1] = 1.0f;
        device->SetTransform(TransformKind::World, identity);
        device->SetTransform(TransformKind::View, identity);
        device->SetTransform(TransformKind::Projection, pixels);
    }

    // Reads the whole target as 32-bit RGB, kSize * 4 bytes per row, and clears the top byte of
    // each pixel so that only colour is compared.
    std::vector<uint32_t> Read()
    {
        std::vector<uint32_t> rgb(size_t(kSize) * kSize);
        EXPECT_EQ(device->ReadTarget(nullptr, kFormatRgb32, reinterpret_cast<uint8_t*>(rgb.data()), kSize * 4), D3D_OK);
        for (uint32_t& p : rgb) p &= 0xFFFFFF;
        return rgb;
    }

    // A quad over the pixels x0..x1-1, y0..y1-1.
    void Quad(int x0, int y0, int x1, int y1, uint32_t color, Primitive type = Primitive::TriangleStrip)
    {
        // The edges sit half a pixel before x0 and x1, so only the centres x0..x1-1 fall inside:
        // for x0 = 0, x1 = 8 the edges are -0.5 and 7.5, covering pixels 0 to 7.
        const float l = float(x0) - 0.5f, t = float(y0) - 0.5f, r = float(x1) - 0.5f, b = float(y1) - 0.5f;
        Vertex3D v[4];
        // Corners in strip order (top-left, bottom-left, top-right, bottom-right), with u and v
        // running 0 to 1 so that a bound texture spans the whole quad.
        const float corners[4][4] = {{l, t, 0, 0}, {l, b, 0, 1}, {r, t, 1, 0}, {r, b, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].color = color;
            v[i].u = corners[i][2];
            v[i].v = corners[i][3];
        }
        if (type == Primitive::TriangleFan) std::swap(v[2], v[3]);  // round the edge: 0, 1, 3, 2
        if (type == Primitive::TriangleList) {
            // A list spells out each triangle: 0, 1, 2 and 2, 1, 3 cover the same two halves as
            // the strip.
            const Vertex3D list[6] = {v[0], v[1], v[2], v[2], v[1], v[3]};
            EXPECT_EQ(device->DrawPrimitive(type, kVertexFormat, list, 6), D3D_OK);
            return;
        }
        EXPECT_EQ(device->DrawPrimitive(type, kVertexFormat, v, 4), D3D_OK);
    }
};

// Compares the low three bytes one by one, each within tolerance, and ignores the top byte, so
// small rounding in the renderer passes.
bool Near(uint32_t got, uint32_t want, int tolerance = 2)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 255) - int((want >> shift) & 255)) > tolerance) return false;
    return true;
}

}  // namespace

// Six 8x8 quads are drawn under different blend states, plus a line at y = 20, over a target
// cleared to 0x000040; each expected colour is worked out from that clear colour.
TEST(Device3D, PrimitivesAndBlendStatesDrawAsDirect3DWould)
{
    DeviceFixture f;
    ASSERT_TRUE(f.device);
    ASSERT_EQ(f.device->SetRenderTarget(), D3D_OK);
    ASSERT_EQ(f.device->BeginScene(), D3D_OK);
    // A second BeginScene while a scene is open is refused, and the open scene carries on.
    EXPECT_EQ(f.device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    ASSERT_EQ(f.device->Clear(0xFF000040), D3D_OK);
    f.device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    f.device->SetRenderState(RenderState::SrcBlend, D3DBLEND_SRCALPHA);
    f.device->SetRenderState(RenderState::DestBlend, D3DBLEND_INVSRCALPHA);
    // Source alpha 0x80 weights red about one half over the clear: 0xFF / 2 = 0x80 red and 0x40 /
    // 2 = 0x20 blue give 0x800020.
    f.Quad(0, 0, 8, 8, 0x80FF0000);                           // strip, alpha blend
    f.Quad(8, 0, 16, 8, 0xFFFFFFFF, Primitive::TriangleFan);  // fan
    f.Quad(16, 0, 24, 8, 0xFF00FF00, Primitive::TriangleList);
    f.device->SetRenderState(RenderState::DestBlend, D3DBLEND_ONE);
    // Half of green is added to the clear, which keeps its full weight: 0x008000 + 0x000040 =
    // 0x008040.
    f.Quad(0, 8, 8, 16, 0x8000FF00);  // additive with alpha
    f.device->SetRenderState(RenderState::SrcBlend, D3DBLEND_ONE);
    // One / one adds the whole colour: 0x404040 + 0x000040 = 0x404080.
    f.Quad(8, 8, 16, 16, 0x00404040);  // one / one: alpha plays no part
    f.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    // With blending off, the alpha of 0x10 is ignored and 0xFFFF00 replaces the clear.
    f.Quad(16, 8, 24, 16, 0x10FFFF00);  // no blending: written as it is
    const Vertex3D line[3] = {{0.0f, 20.0f, 0, 0, 0xFFFFFFFF, 0, 0, 0}, {31.0f, 20.0f, 0, 0, 0xFFFFFFFF, 0, 0, 0},
                              {31.5f, 20.5f, 0, 0, 0xFFFFFFFF, 0, 0, 0}};
    EXPECT_EQ(f.device->DrawPrimitive(Primitive::LineStrip, kVertexFormat, line, 3), D3D_OK);
    // The same vertices under a vertex format other than kVertexFormat are refused.
    EXPECT_EQ(f.device->DrawPrimitive(Primitive::LineStrip, 0x142, line, 3), DDERR_INVALIDPARAMS);
    ASSERT_EQ(f.device->EndScene(), D3D_OK);

    // Each sample point lies inside its block, away from the edges; (26,3) and (10,24) lie outside
    // everything drawn.
    const std::vector<uint32_t> px = f.Read();
    auto at = [&](int x, int y) { return px[size_t(y) * kSize + x]; };
    EXPECT_TRUE(Near(at(3, 3), 0x800020)) << std::hex << at(3, 3);
    EXPECT_TRUE(Near(at(11, 3), 0xFFFFFF)) << std::hex << at(11, 3);
    EXPECT_TRUE(Near(at(19, 3), 0x00FF00)) << std::hex << at(19, 3);
    EXPECT_TRUE(Near(at(3, 11), 0x008040)) << std::hex << at(3, 11);
    EXPECT_TRUE(Near(at(11, 11), 0x404080)) << std::hex << at(11, 11);
    EXPECT_TRUE(Near(at(19, 11), 0xFFFF00)) << std::hex << at(19, 11);
    EXPECT_TRUE(Near(at(26, 3), 0x000040)) << std::hex << at(26, 3);  // untouched
    EXPECT_TRUE(Near(at(10, 20), 0xFFFFFF)) << std::hex << at(10, 20);
    EXPECT_TRUE(Near(at(10, 24), 0x000040)) << std::hex << at(10, 24);
}

// Each case fills a 4x4 texture in one layout with a single stored texel. It then draws it
// modulated by the vertex colour and alpha blended over opaque black, and checks the centre pixel.
TEST(Device3D, TexturesInFormatsSDLLacksAreWidenedAndModulated)
{
    DeviceFixture f;
    ASSERT_TRUE(f.device);
    // In the 4-4-4-4 layout, 0xF84C is alpha F, red 8, green 4, blue C, so 0x8844CC. In 5-6-5,
    // 0xF81F is full red and blue, halved by the grey vertex colour to 0x800080. 0x80FFFFFF keeps
    // half alpha, so the red vertex colour blends to 0x800000. Index 7 picks palette entry
    // 0x123456.
    struct Case {
        TexelFormat format;
        uint32_t texel;    // as stored
        uint32_t color;    // vertex colour
        uint32_t want;     // on an opaque black target, alpha blended
    } cases[] = {
        {{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}, 0xF84C, 0xFFFFFFFF, 0x8844CC},
        {{DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0}, 0xF81F, 0xFF808080, 0x800080},
        {{DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0x80FFFFFF, 0xFFFF0000,
         0x800000},
        {{DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0}, 7, 0xFFFFFFFF, 0x123456},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Texture3D> texture;
        ASSERT_EQ(f.device->CreateTexture(4, 4, c.format, texture), D3D_OK);
        // A paletted texture gets a palette in which only entry 7 is set, and the stored texel 7
        // selects it.
        if (c.format.flags & DDPF_PALETTEINDEXED8) {
            Palette3D entries;
            entries.entries[7] = 0xFF123456;
            std::shared_ptr<Palette3D> palette;
            ASSERT_EQ(f.device->CreatePalette(entries, palette), D3D_OK);
            texture->SetPalette(palette);
        }
        LockedPixels locked;
        ASSERT_EQ(texture->Lock(locked, false), D3D_OK);
        // Rows step by locked.pitch, not by width times texel size, and each texel is written at
        // the width its bit count gives.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                uint8_t* row = locked.bits + ptrdiff_t(y) * locked.pitch;
                if (c.format.bitCount == 32) reinterpret_cast<uint32_t*>(row)[x] = c.texel;
                if (c.format.bitCount == 16) reinterpret_cast<uint16_t*>(row)[x] = uint16_t(c.texel);
                if (c.format.bitCount == 8) row[x] = uint8_t(c.texel);
            }
        ASSERT_EQ(texture->Unlock(), D3D_OK);
        ASSERT_EQ(f.device->SetRenderTarget(), D3D_OK);
        f.device->BeginScene();
        f.device->Clear(0xFF000000);
        f.device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        f.device->SetRenderState(RenderState::SrcBlend, D3DBLEND_SRCALPHA);
        f.device->SetRenderState(RenderState::DestBlend, D3DBLEND_INVSRCALPHA);
        f.device->SetTexture(0, texture.get());
        f.Quad(4, 4, 12, 12, c.color);
        // Unbinding before the texture goes out of scope at the end of the iteration leaves the
        // device no pointer to it.
        f.device->SetTexture(0, nullptr);
        f.device->EndScene();
        const std::vector<uint32_t> px = f.Read();
        // Pixel (8,8) lies in the middle of the quad over pixels 4..11.
        EXPECT_TRUE(Near(px[8 * kSize + 8], c.want)) << std::hex << px[8 * kSize + 8] << " want " << c.want;
    }
}

// A texture that has released its texels still draws from what the renderer holds, and it refuses
// a lock whose second argument is true. A later fill then starts from zeroed texels, and its
// picture replaces the old one.
TEST(Device3D, ATextureThatFreedItsTexelsDrawsTheSameAndTakesNewOnes)
{
    DeviceFixture f;
    ASSERT_TRUE(f.device);
    const TexelFormat rgb565{DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0};
    std::unique_ptr<Texture3D> texture;
    ASSERT_EQ(f.device->CreateTexture(4, 4, rgb565, texture), D3D_OK);
    EXPECT_FALSE(texture->ReleaseTexels());  // nothing handed to the renderer yet
    // Every texel must read zero before it is written, so fill passes only on a new texture or
    // after ReleaseTexels.
    const auto fill = [&](uint16_t texel) {
        LockedPixels locked;
        ASSERT_EQ(texture->Lock(locked, false), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                uint16_t* row = reinterpret_cast<uint16_t*>(locked.bits + ptrdiff_t(y) * locked.pitch);
                EXPECT_EQ(row[x], 0u);  // a fresh texture, or one whose texels were freed
                row[x] = texel;
            }
        ASSERT_EQ(texture->Unlock(), D3D_OK);
    };
    // No blending is set and the vertex colour is white, so the centre pixel shows the texel
    // itself.
    const auto drawn = [&]() -> uint32_t {
        EXPECT_EQ(f.device->SetRenderTarget(), D3D_OK);
        f.device->BeginScene();
        f.device->Clear(0xFF000000);
        f.device->SetTexture(0, texture.get());
        f.Quad(4, 4, 12, 12, 0xFFFFFFFF);
        f.device->SetTexture(0, nullptr);
        f.device->EndScene();
        return f.Read()[8 * kSize + 8];
    };
    fill(0xF800);
    // After fill's Unlock there are texels to give up, so this release succeeds where the first
    // did not.
    ASSERT_TRUE(texture->ReleaseTexels());
    EXPECT_FALSE(texture->HoldsTexels());
    LockedPixels locked;
    EXPECT_EQ(texture->Lock(locked, true), DDERR_SURFACELOST);
    // Red still shows even though the texture holds no texels.
    const uint32_t red = drawn();
    EXPECT_TRUE(Near(red, 0xFF0000)) << std::hex << red;
    fill(0x001F);
    EXPECT_TRUE(texture->HoldsTexels());
    const uint32_t blue = drawn();
    EXPECT_TRUE(Near(blue, 0x0000FF)) << std::hex << blue;
}

// The texture is destroyed on a second thread, and join waits for that before the scene calls,
// which must still succeed and draw.
TEST(Device3D, ATextureReleasedOnAnotherThreadWaitsForTheRenderersThread)
{
    DeviceFixture f;
    ASSERT_TRUE(f.device);
    std::unique_ptr<Texture3D> texture;
    ASSERT_EQ(f.device->CreateTexture(8, 8, {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0}, texture), D3D_OK);
    std::thread([&] { texture.reset(); }).join();
    // The next scene boundary destroys it on this thread; drawing goes on.
    ASSERT_EQ(f.device->SetRenderTarget(), D3D_OK);
    EXPECT_EQ(f.device->BeginScene(), D3D_OK);
    EXPECT_EQ(f.device->Clear(0xFF00FF00), D3D_OK);
    EXPECT_EQ(f.device->EndScene(), D3D_OK);
    // Pixel (0,0) shows the green clear.
    EXPECT_TRUE(Near(f.Read()[0], 0x00FF00));
}
