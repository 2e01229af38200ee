// The software triangle route against the 3-D route on the real device, headless (SDL's
// offscreen driver on Mesa): turned, scaled and colourised images and vertex-coloured
// triangles drawn through both come out with the same coverage (pixels at the edges may fall
// either way) and, inside, colours within the device's rounding.
#include "DisplayFixture.h"

#include "graphics/Color.h"
#include "graphics/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "graphics/TriVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace Lumo;
using testsupport::DisplayFixture;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr uint32_t kBackground = 0x000040;
// The device's blending rounds; a channel may be off by this much.
constexpr int kTolerance = 2;
// Texel x vertex colour, x alpha, then the over blend: the software route rounds these as its
// blits do (the blend by 256ths, down), the device rounds up; each ends up to 2 from the
// exact value, on opposite sides.
constexpr int kModulatedTolerance = 4;

int Channel(uint32_t c, int shift) { return int((c >> shift) & 255); }

bool Near(uint32_t a, uint32_t b, int tolerance = kTolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    return true;
}

// Colours that an opaque image's 5-6-5 texture keeps exactly.
uint32_t Exact565(uint32_t r, uint32_t g, uint32_t b)
{
    r &= 0xF8, g &= 0xFC, b &= 0xF8;
    return 0xFF000000 | (r | r >> 5) << 16 | (g | g >> 6) << 8 | (b | b >> 5);
}

std::vector<uint32_t> Gradient(int w, int h, bool translucent)
{
    std::vector<uint32_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = Exact565(uint32_t(x * 4), uint32_t(y * 8), uint32_t(0x80 + x - y));
            if (translucent) c = (c & 0xFFFFFF) | uint32_t(96 + x * 2) << 24;
            p[size_t(y) * w + x] = c;
        }
    return p;
}

// The texel position a pixel centre samples, or none; nearest samples this close to a texel
// edge may be taken from either side by the two routes.
using SampleAt = std::function<bool(int x, int y, double& u, double& v)>;

struct Item {
    std::function<void(Image& dest, bool threeD)> draw;
    bool nearest = false;
    SampleAt sample;  // texel position for nearest items
    int tolerance = kTolerance;
};

struct Frames {
    std::vector<uint32_t> soft, hard;
    uint32_t Soft(int x, int y) const { return soft[size_t(y) * kW + x] & 0xFFFFFF; }
    uint32_t Hard(int x, int y) const { return hard[size_t(y) * kW + x] & 0xFFFFFF; }
    bool SoftCovers(int x, int y) const { return Soft(x, y) != kBackground; }
    bool HardCovers(int x, int y) const { return !Near(Hard(x, y), kBackground); }
};

// Draws the item through both routes: the software one onto an image, the 3-D one onto the
// screen, which is then read back.
Frames DrawBoth(DisplayFixture& f, const Item& item)
{
    Frames frames;
    MemoryImage canvas(&f.host);
    const std::vector<uint32_t> fill(size_t(kW) * kH, 0xFF000000 | kBackground);
    canvas.SetPixels(fill.data(), kW, kH, true);
    item.draw(canvas, false);
    frames.soft.assign(canvas.GetPixels(), canvas.GetPixels() + size_t(kW) * kH);

    DDImage* screen = f.display->GetScreenImage();
    screen->FillRect(Rect(0, 0, kW, kH), Color(0, 0, 0x40), 0);
    item.draw(*screen, true);
    EXPECT_TRUE(f.display->Redraw(nullptr)) << f.display->GetErrorText();
    int w = 0, h = 0;
    EXPECT_TRUE(f.display->ReadPresented(frames.hard, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    if (frames.hard.size() != frames.soft.size()) frames.hard.assign(frames.soft.size(), kBackground);
    return frames;
}

bool NearTexelEdge(double t) { return std::abs(t - std::round(t)) < 0.02; }

void Compare(const Frames& fr, const Item& item, const std::string& name)
{
    int covered = 0, rim = 0, rimMismatch = 0, innerMismatch = 0, inside = 0, wrongColour = 0;
    for (int y = 1; y < kH - 1; ++y)
        for (int x = 1; x < kW - 1; ++x) {
            const bool soft = fr.SoftCovers(x, y), hard = fr.HardCovers(x, y);
            covered += soft;
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    edge = edge || fr.SoftCovers(x + dx, y + dy) != soft || fr.HardCovers(x + dx, y + dy) != hard;
            if (edge) {
                ++rim;
                rimMismatch += soft != hard;
                continue;
            }
            if (soft != hard) {
                if (++innerMismatch <= 5) ADD_FAILURE() << name << ": coverage differs inside at " << x << "," << y;
                continue;
            }
            if (!soft) continue;
            double u = 0, v = 0;
            if (item.nearest && item.sample(x, y, u, v) && (NearTexelEdge(u) || NearTexelEdge(v))) continue;
            ++inside;
            if (!Near(fr.Soft(x, y), fr.Hard(x, y), item.tolerance) && ++wrongColour <= 5)
                ADD_FAILURE() << name << ": pixel " << x << "," << y << std::hex << " software " << fr.Soft(x, y)
                              << " 3-D " << fr.Hard(x, y);
        }
    EXPECT_GT(covered, 500) << name;
    EXPECT_GT(inside, covered / 2) << name;
    EXPECT_EQ(innerMismatch, 0) << name;
    EXPECT_EQ(wrongColour, 0) << name;
    // A shift by a pixel would disagree on about half the rim.
    EXPECT_LT(rimMismatch, rim / 8) << name;
}

// The 3-D route's matrix blit places the image half a pixel further right and down than the
// software one (its corners are not moved onto pixel centres), so it is given the position
// half a pixel up and left.
constexpr float kThreeDShift = 0.5f;

Item TurnedImage(MemoryImage& image, float x, float y, float angle, float scale, const Color& color,
                 bool linear)
{
    Matrix3 m;
    m.Scale(scale, scale);
    m.Rotate(angle);
    Item item;
    item.nearest = !linear;
    item.draw = [&image, x, y, m, color, linear](Image& dest, bool threeD) {
        const float shift = threeD ? kThreeDShift : 0.0f;
        dest.CopyImageTransformed(&image, x - shift, y - shift, m, Rect(0, 0, kW, kH), color, 0,
                                  Rect(0, 0, image.mWidth, image.mHeight), linear);
    };
    // The inverse of x' = k(c x + s y), y' = k(c y - s x) about the image centre.
    const double c = std::cos(double(angle)), s = std::sin(double(angle));
    const double w = image.mWidth, h = image.mHeight;
    item.sample = [=](int px, int py, double& u, double& v) {
        const double dx = (px + 0.5 - x) / scale, dy = (py + 0.5 - y) / scale;
        u = c * dx - s * dy + w / 2;
        v = s * dx + c * dy + h / 2;
        return true;
    };
    return item;
}

}  // namespace

TEST(SoftwareRouteVs3D, TurnedScaledAndColourisedImagesAndVertexColouredTrianglesMatch)
{
    DisplayFixture f(plat::kFormatRgb32, kW, kH, true);
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    ASSERT_TRUE(f.display->Draws3D());

    const std::vector<uint32_t> opaquePixels = Gradient(64, 32, false), glassPixels = Gradient(64, 32, true);
    MemoryImage opaque(&f.host), glass(&f.host);
    opaque.SetPixels(opaquePixels.data(), 64, 32, true);
    glass.SetPixels(glassPixels.data(), 64, 32, true);

    struct Named {
        std::string name;
        Item item;
    };
    const std::vector<Named> items = {
        {"opaque turned, nearest", TurnedImage(opaque, 300, 200, 0.5f, 1.5f, gColorWhite, false)},
        {"opaque turned, filtered", TurnedImage(opaque, 640, 360, -0.9f, 2.25f, gColorWhite, true)},
        {"opaque shrunk, colourised", TurnedImage(opaque, 900, 500, 2.0f, 0.75f, Color(200, 150, 90), true)},
        {"translucent turned, nearest", TurnedImage(glass, 400, 500, 1.1f, 1.75f, gColorWhite, false)},
        {"translucent turned, colourised", TurnedImage(glass, 800, 250, -2.4f, 1.5f, Color(120, 255, 200, 180), true)},
    };
    for (const Named& n : items) Compare(DrawBoth(f, n.item), n.item, n.name);

    // A fan of textured triangles with vertex colours (one of them 0: the colour's).
    const TriVertex fan[] = {
        {200, 150, 0.5f, 0.5f, 0xFFFFFFFF}, {40, 60, 0, 0, 0xFFFF8040},   {330, 40, 1, 0, 0},
        {200, 150, 0.5f, 0.5f, 0xFFFFFFFF}, {330, 40, 1, 0, 0},           {360, 280, 1, 1, 0xC040A0FF},
        {200, 150, 0.5f, 0.5f, 0xFFFFFFFF}, {360, 280, 1, 1, 0xC040A0FF}, {60, 300, 0, 1, 0xFF80FF80},
    };
    for (MemoryImage* texture : {&opaque, &glass}) {
        Item tris;
        tris.tolerance = kModulatedTolerance;
        tris.draw = [&](Image& dest, bool) {
            dest.DrawTexturedTriangles(texture, fan, 3, Rect(0, 0, kW, kH), Color(255, 255, 0, 200), 0, 100.0f, 50.0f,
                                       true);
        };
        Compare(DrawBoth(f, tris), tris, texture == &opaque ? "opaque triangles" : "translucent triangles");
    }
}
