// A source rectangle that leaves the source image (a cel past the picture's last one, from a
// frame count in a data file) is refused whole by every drawing operation on every route:
// nothing is drawn and nothing is read outside the source's pixels. A rectangle inside the
// image draws on the same routes, so that the refusals are not the routes drawing nothing.
#include "DisplayFixture.h"

#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Matrix3.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Lumo;
using testsupport::DisplayFixture;

namespace {

// Every route's destination, and the screen read back, is kW by kH, so CountChanged compares
// frames of one size.
constexpr int kW = 64, kH = 36;
constexpr int kSrcW = 8, kSrcH = 6;
const Color kBackground(0, 0, 0x40);

// Every texel is opaque with red at least 0x80, rising by 16 per column, and green rising by 16
// per row. No texel matches the background, so any drawn texel changes a pixel; texel (2, 1), for
// example, is 0xFFA09000.
std::vector<uint32_t> SourcePixels()
{
    std::vector<uint32_t> p(size_t(kSrcW) * kSrcH);
    for (int y = 0; y < kSrcH; ++y)
        for (int x = 0; x < kSrcW; ++x) p[size_t(y) * kSrcW + x] = 0xFF000000u | uint32_t(0x80 + x * 16) << 16 | uint32_t(0x80 + y * 16) << 8;
    return p;
}

struct Operation {
    const char* name;
    std::function<void(Graphics&, Image*, const Rect&)> draw;
    bool mirrored = false;  // the software image draws nothing mirrored
};

// Built once on the first call and shared by every route and source.
const std::vector<Operation>& Operations()
{
    static const std::vector<Operation> operations = {
        {"plain", [](Graphics& g, Image* s, const Rect& r) { g.DrawImage(s, 20, 10, r); }},
        {"plain mirrored", [](Graphics& g, Image* s, const Rect& r) { g.DrawImageFlipped(s, 20, 10, r, true); }, true},
        {"filtered stretch",
         [](Graphics& g, Image* s, const Rect& r) { g.DrawImage(s, Rect(20, 10, r.mWidth * 2 + 1, r.mHeight + 2), r); }},
        {"fast stretch",
         [](Graphics& g, Image* s, const Rect& r) {
             // Each draw gets a new Graphics, so quick stretch applies only to this operation.
             g.SetQuickStretch(true);
             // For kInside (4 by 3) the target is 9 by 5, so the stretch factors, 2.25 and 5/3,
             // are not whole numbers.
             g.DrawImage(s, Rect(20, 10, r.mWidth * 2 + 1, r.mHeight + 2), r);
         }},
        {"stretch at its own size",
         [](Graphics& g, Image* s, const Rect& r) { g.DrawImage(s, Rect(20, 10, r.mWidth, r.mHeight), r); }},
        {"mirrored stretch",
         [](Graphics& g, Image* s, const Rect& r) {
             g.DrawImageFlipped(s, Rect(20, 10, r.mWidth * 2 + 1, r.mHeight + 2), r, true);
         },
         true},
        {"mirrored stretch at its own size",
         [](Graphics& g, Image* s, const Rect& r) {
             g.DrawImageFlipped(s, Rect(20, 10, r.mWidth, r.mHeight), r, true);
         },
         true},
        {"rotated", [](Graphics& g, Image* s, const Rect& r) { g.DrawImageRotated(s, 20, 10, 0.3, &r); }},
        {"rotated about a float centre",
         [](Graphics& g, Image* s, const Rect& r) { g.DrawImageRotatedF(s, 20.5f, 10.5f, -2.0, 1.5f, 1.0f, &r); }},
        {"at a float position", [](Graphics& g, Image* s, const Rect& r) { g.DrawImageAtFloat(s, 20.5f, 10.25f, r); }},
        {"at a whole float position", [](Graphics& g, Image* s, const Rect& r) { g.DrawImageAtFloat(s, 20, 10, r); }},
        {"matrix",
         [](Graphics& g, Image* s, const Rect& r) {
             Matrix3 m;
             m.Scale(2.0f, 1.5f);
             m.Rotate(0.5f);
             g.DrawImageWithMatrix(s, m, r, 30.0f, 15.0f);
         }},
        {"matrix filtered",
         [](Graphics& g, Image* s, const Rect& r) {
             Matrix3 m;
             m.Rotate(-0.7f);
             // Smooth filtering is set on this draw's own Graphics, so only this operation samples
             // filtered.
             g.SetSmoothFilter(true);
             g.DrawImageWithMatrix(s, m, r, 30.0f, 15.0f);
         }},
    };
    return operations;
}

struct SourceRect {
    const char* name;
    Rect rect;
};

// Each rectangle has at least one row or column outside the 8 by 6 source. The partly cases also
// overlap it: "partly right" covers columns 6 to 9, of which 8 and 9 lie outside. Drawing its
// overlapping part would count as a failure, since refusal must be whole.
const SourceRect kOutside[] = {
    {"left of the image", Rect(-4, 1, 3, 3)},
    {"partly left", Rect(-2, 1, 4, 3)},
    {"right of the image", Rect(kSrcW + 1, 1, 3, 3)},
    {"partly right", Rect(kSrcW - 2, 1, 4, 3)},
    {"below the image", Rect(2, kSrcH + 1, 3, 3)},
    {"partly below", Rect(2, kSrcH - 2, 3, 3)},
    {"partly above", Rect(2, -2, 3, 3)},
    {"wider than the image", Rect(0, 0, kSrcW + 1, kSrcH)},
};
// Columns 2 to 5 and rows 1 to 3, all inside the source.
const Rect kInside(2, 1, 4, 3);

// The picture as the image holds it, read back from its surface when that has the only copy.
std::vector<uint32_t> PixelsOf(MemoryImage& image)
{
    const uint32_t* p = image.GetPixels();
    // A null pointer gives an empty vector. Against a full-size baseline, CountChanged then
    // returns -1, which fails both the inside check (> 0) and the outside check (== 0).
    return p ? std::vector<uint32_t>(p, p + image.PixelCount()) : std::vector<uint32_t>{};
}

// A destination route: a fresh destination filled with the background, and its pixels read
// after drawing.
struct Route {
    std::string name;
    std::function<Image*()> fresh;
    std::function<std::vector<uint32_t>()> read;
    // When false, a mirrored operation skips only its inside check on this route; its outside
    // rectangles are still required to draw nothing.
    bool drawsMirrored = true;
};

int CountChanged(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    // -1 keeps frames of different sizes from passing as unchanged.
    if (a.size() != b.size()) return -1;
    int changed = 0;
    for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
    return changed;
}

void ExpectEveryOutsideRectRefused(const Route& route, const std::vector<std::pair<std::string, Image*>>& sources)
{
    route.fresh();
    // The baseline is taken through the route itself, so for the 3-D target it is a presented,
    // read-back frame rather than the raw background vector.
    const std::vector<uint32_t> untouched = route.read();
    for (const auto& [sourceName, source] : sources)
        for (const Operation& op : Operations()) {
            SCOPED_TRACE(route.name + ", " + sourceName + " source, " + op.name);
            // The outside checks below run for every operation, whether or not the route draws
            // mirrored.
            if (route.drawsMirrored || !op.mirrored) {
                // A new destination and a new Graphics for each draw keep pixels and settings from
                // an earlier draw from carrying over.
                Graphics g(route.fresh());
                op.draw(g, source, kInside);
                // This shows the operation draws with this source on this route, so a count of
                // zero for an outside rectangle means a refusal and not a route that draws
                // nothing.
                EXPECT_GT(CountChanged(route.read(), untouched), 0) << "a rectangle inside the image draws";
            }
            for (const SourceRect& r : kOutside) {
                Graphics g(route.fresh());
                op.draw(g, source, r.rect);
                EXPECT_EQ(CountChanged(route.read(), untouched), 0) << r.name;
            }
        }
}

}  // namespace

TEST(SourceRect, EveryRouteRefusesARectangleOutsideTheSourceImage)
{
    const std::vector<uint32_t> texels = SourcePixels();
    // The OR makes the background opaque, matching the pixels fresh destinations are filled with.
    const std::vector<uint32_t> background(size_t(kW) * kH, 0xFF000000u | kBackground.ToInt());

    {
        // Without 3-D: the software image, and the surface image's kernels on its surface.
        DisplayFixture f(plat::kFormatRgb32, kW, kH);
        ASSERT_EQ(f.result, 0);
        MemoryImage memorySource(&f.host);
        memorySource.SetPixels(texels.data(), kSrcW, kSrcH, true);
        auto surfaceSource = f.Image(kSrcW, kSrcH, texels);
        // The surface source must have its surface before drawing, so this route draws from the
        // surface and not from a software copy.
        ASSERT_TRUE(surfaceSource->GenerateSurface());
        const std::vector<std::pair<std::string, Image*>> sources{{"software", &memorySource},
                                                                  {"surface", surfaceSource.get()}};

        // The destination lives outside the lambdas so that read sees the one fresh last made;
        // each fresh call destroys the previous image.
        std::unique_ptr<MemoryImage> memoryDest;
        ExpectEveryOutsideRectRefused(
            {"software image",
             [&]() -> Image* {
                 memoryDest = std::make_unique<MemoryImage>(&f.host);
                 memoryDest->SetPixels(background.data(), kW, kH, true);
                 return memoryDest.get();
             },
             [&] { return PixelsOf(*memoryDest); },
             false},
            sources);

        std::unique_ptr<DDImage> surfaceDest;
        ExpectEveryOutsideRectRefused(
            {"surface image",
             [&]() -> Image* {
                 surfaceDest = f.Image(kW, kH, background);
                 EXPECT_TRUE(surfaceDest->GenerateSurface());
                 return surfaceDest.get();
             },
             [&] { return PixelsOf(*surfaceDest); }},
            sources);
    }
    {
        // With 3-D: the screen is drawn by the device, other surface images by the software
        // image's code.
        DisplayFixture f(plat::kFormatRgb32, kW, kH, true);
        ASSERT_EQ(f.result, 0) << f.display->GetErrorText();
        ASSERT_TRUE(f.display->Draws3D());
        MemoryImage memorySource(&f.host);
        memorySource.SetPixels(texels.data(), kSrcW, kSrcH, true);
        // Unlike the first block, no surface is generated for this source.
        auto surfaceSource = f.Image(kSrcW, kSrcH, texels);
        const std::vector<std::pair<std::string, Image*>> sources{{"software", &memorySource},
                                                                  {"surface", surfaceSource.get()}};

        DDImage* screen = f.display->GetScreenImage();
        ExpectEveryOutsideRectRefused(
            {"3-D target",
             [&]() -> Image* {
                 // The screen is the same image every time, so each fresh call repaints it with
                 // the background.
                 screen->FillRect(Rect(0, 0, kW, kH), kBackground, 0);
                 return screen;
             },
             [&] {
                 // Each read presents a frame first, so what is compared is what the device drew.
                 EXPECT_TRUE(f.display->Redraw(nullptr)) << f.display->GetErrorText();
                 std::vector<uint32_t> shown;
                 int w = 0, h = 0;
                 // The width and height go unchecked here; a frame of the wrong size shows up as
                 // -1 from CountChanged.
                 EXPECT_TRUE(f.display->ReadPresented(shown, w, h));
                 return shown;
             }},
            sources);

        std::unique_ptr<DDImage> offscreen;
        ExpectEveryOutsideRectRefused(
            {"surface image beside 3-D",
             [&]() -> Image* {
                 // This surface image is not given GenerateSurface, unlike the surface destination
                 // without 3-D.
                 offscreen = f.Image(kW, kH, background);
                 return offscreen.get();
             },
             [&] { return PixelsOf(*offscreen); }},
            sources);
    }
}
