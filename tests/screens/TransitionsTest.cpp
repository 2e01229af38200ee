// The screen transitions in the real loop: each kind over a plain backdrop, the picture read
// back from the display at its start, in its middle and once it has ended (out of the tree,
// its owner told). The picture kinds take the screen as it was (blue) and give way to the
// backdrop as it is now (yellow).
#include "screens/Transitions.h"

#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "screens/TransitionCallback.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace Lumo;

namespace {

constexpr int W = gGameWidth;
constexpr int H = gGameHeight;
constexpr uint32_t kOld = 0x0000FF;      // blue: the picture taken when the transition starts
constexpr uint32_t kNew = 0xFFFF00;      // yellow: the screen under the transition
constexpr uint32_t kCurtain = 0xFF0000;  // red
constexpr uint32_t kBlack = 0x000000;

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

bool Near(uint32_t a, uint32_t b, int tolerance = 8)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int(Channel(a, shift)) - int(Channel(b, shift))) > tolerance) return false;
    return true;
}

// `over` drawn with `alpha` over `under`.
uint32_t Blend(uint32_t over, uint32_t under, int alpha)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= ((Channel(over, shift) * alpha + Channel(under, shift) * (255 - alpha)) / 255) << shift;
    return out;
}

struct Backdrop : Widget {
    uint32_t colour = kOld;
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(int(colour >> 16), int(colour >> 8) & 0xFF, int(colour) & 0xFF));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

struct Owner : TransitionCallback {
    std::vector<int> done;
    void TransitionDone(int kind) override { done.push_back(kind); }
};

// A frame read back from the display.
struct Frame {
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * W + x] & 0xFFFFFF; }
};

class TransitionRun : public headless::GameRun {
protected:
    void SetUp() override
    {
        GameRun::SetUp();
        app = std::make_unique<headless::HeadlessGame>();
        ReachMenu(*app);
        backdrop.mZOrder = 1000;
        backdrop.Resize(0, 0, W, H);
        app->GetWidgetManager()->AddWidget(&backdrop);
    }
    void TearDown() override
    {
        app->GetWidgetManager()->RemoveWidget(&backdrop);
        app.reset();
        GameRun::TearDown();
    }

    Frame Draw()
    {
        app->GetWidgetManager()->MarkAllDirty();
        app->DrawFrame();
        Frame frame;
        int w = 0, h = 0;
        EXPECT_TRUE(app->GetDisplay()->ReadPresented(frame.pixels, w, h));
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        frame.pixels.resize(size_t(W) * H);
        return frame;
    }

    // The old picture on the screen, then a transition of `kind` set going over the new one.
    Transitions* Begin(int kind, const std::function<void(Transitions*)>& prepare = {})
    {
        backdrop.colour = kOld;
        Draw();
        auto* t = new Transitions(app.get(), &owner);
        t->mZOrder = 1001;
        t->SetImages(nullptr, nullptr, 255, 0, 0, 255);
        t->Start(kind);
        if (prepare) prepare(t);
        backdrop.colour = kNew;
        app->GetWidgetManager()->AddWidget(t);
        return t;
    }

    // Updates until `done` holds or the transition has ended.
    void RunUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 5000 && owner.done.empty() && !done(); ++i) {
            clock.AdvanceMs(10);
            app->GuardedUpdateTick();
            app->FlushDeferredDeletes();
        }
    }

    // To its end: off the tree, the owner told once, the new screen showing everywhere.
    void ExpectEnds(Transitions* t, int lastKind)
    {
        RunUntil([] { return false; });
        ASSERT_EQ(owner.done, std::vector<int>{lastKind});
        EXPECT_FALSE(app->GetWidgetManager()->HasWidget(t));
        const Frame end = Draw();
        for (auto [x, y] : {std::pair{0, 0}, {W / 2, H / 2}, {W - 1, H - 1}, {100, 600}})
            EXPECT_TRUE(Near(end.At(x, y), kNew)) << x << "," << y << ": " << std::hex << end.At(x, y);
    }

    Backdrop backdrop;
    std::unique_ptr<headless::HeadlessGame> app;
    Owner owner;
};

#define EXPECT_PIXEL(frame, x, y, colour)                                                                  \
    EXPECT_TRUE(Near((frame).At(x, y), colour)) << (x) << "," << (y) << ": " << std::hex << (frame).At(x, y) \
                                                << " wanted " << (colour)

TEST_F(TransitionRun, TheCurtainRisesOverTheScreenThenOpensUpwards)
{
    Transitions* t = Begin(Transitions::kCurtainClose);
    Frame f = Draw();
    EXPECT_PIXEL(f, W / 2, 0, kNew);
    EXPECT_PIXEL(f, W / 2, H - 1, kNew);

    RunUntil([&] { return t->mOffset <= H / 2; });
    ASSERT_EQ(t->mKind, Transitions::kCurtainClose);
    const int edge = t->mOffset;
    f = Draw();
    EXPECT_PIXEL(f, W / 2, edge - 3, kNew);
    EXPECT_PIXEL(f, W / 2, edge + 3, kCurtain);
    EXPECT_PIXEL(f, 0, H - 1, kCurtain);

    // Closed, it goes on by itself to open again from the bottom.
    RunUntil([&] { return t->mKind == Transitions::kCurtainOpen; });
    f = Draw();
    EXPECT_PIXEL(f, W / 2, 0, kCurtain);
    EXPECT_PIXEL(f, W / 2, H - 1, kCurtain);
    EXPECT_TRUE(owner.done.empty());
    ExpectEnds(t, Transitions::kCurtainOpen);
}

TEST_F(TransitionRun, TheOpeningCurtainLeavesTheScreenFromTheBottomUp)
{
    Transitions* t = Begin(Transitions::kCurtainOpen);
    Frame f = Draw();
    EXPECT_PIXEL(f, 0, 0, kCurtain);
    EXPECT_PIXEL(f, W - 1, H - 1, kCurtain);

    RunUntil([&] { return t->mOffset <= H / 2; });
    const int edge = t->mOffset;
    f = Draw();
    EXPECT_PIXEL(f, W / 2, edge - 3, kCurtain);
    EXPECT_PIXEL(f, W / 2, edge + 3, kNew);
    ExpectEnds(t, Transitions::kCurtainOpen);
}

TEST_F(TransitionRun, TheOldPictureSpinsAwayIntoTheMiddle)
{
    Transitions* t = Begin(Transitions::kSpin);
    ASSERT_NE(t->mImage, nullptr);
    Frame f = Draw();
    for (auto [x, y] : {std::pair{0, 0}, {W / 2, H / 2}, {W - 1, H - 1}}) EXPECT_PIXEL(f, x, y, kOld);

    // A square window of the old picture, turned, in the middle; its alpha falls by frames.
    RunUntil([&] { return t->mCountB <= H / 2; });
    EXPECT_EQ(t->mCountA, t->mCountB);
    EXPECT_GT(t->mAccum, 0.0);
    f = Draw();
    EXPECT_EQ(t->mSpinAlpha, 245);
    EXPECT_PIXEL(f, W / 2, H / 2, Blend(kOld, kNew, 250));
    EXPECT_PIXEL(f, 10, 10, kNew);
    EXPECT_PIXEL(f, W - 10, H - 10, kNew);
    ExpectEnds(t, Transitions::kSpin);
}

TEST_F(TransitionRun, TheOldPictureFadesOut)
{
    Transitions* t = Begin(Transitions::kFade);
    Frame f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, kOld);

    RunUntil([&] { return t->mFadeAlpha <= 128; });
    const int alpha = t->mFadeAlpha;
    f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, Blend(kOld, kNew, alpha));
    EXPECT_PIXEL(f, 0, 0, Blend(kOld, kNew, alpha));
    ExpectEnds(t, Transitions::kFade);
}

TEST_F(TransitionRun, TheGlowDarkensToBlackThenLightensAgain)
{
    Transitions* t = Begin(Transitions::kGlowIn);
    Frame f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, kNew);

    RunUntil([&] { return t->mGlowAlpha >= 125; });
    int alpha = t->mGlowAlpha;
    f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, Blend(kBlack, kNew, alpha));

    RunUntil([&] { return t->mKind == Transitions::kGlowOut; });
    EXPECT_EQ(t->mGlowAlpha, 255);
    f = Draw();
    EXPECT_PIXEL(f, 0, 0, kBlack);
    EXPECT_PIXEL(f, W - 1, H - 1, kBlack);
    ExpectEnds(t, Transitions::kGlowOut);
}

TEST_F(TransitionRun, TheGlowOutLightensFromBlack)
{
    Transitions* t = Begin(Transitions::kGlowOut);
    Frame f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, kBlack);

    RunUntil([&] { return t->mGlowAlpha <= 128; });
    const int alpha = t->mGlowAlpha;
    f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, Blend(kBlack, kNew, alpha));
    ExpectEnds(t, Transitions::kGlowOut);
}

// A mask whose left half is opaque and right half clear.
struct HalfMask {
    MemoryImage image;
    HalfMask()
    {
        image.Create(8, 8);
        uint32_t* pixels = image.GetPixels();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = x < 4 ? 0xFFFFFFFF : 0;
        image.MarkPixelsChanged();
    }
};

TEST_F(TransitionRun, TheMaskCutsAGrowingHoleOfItsShapeInTheOldPicture)
{
    HalfMask mask;
    Transitions* t = Begin(Transitions::kMaskCut, [&](Transitions* t) { t->SetMask(&mask.image, nullptr); });
    Frame f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, kOld);

    RunUntil([&] { return t->mSize >= 400; });
    const int left = (W - t->mSize) / 2;
    f = Draw();
    EXPECT_PIXEL(f, left + 1, H / 2, kNew);   // the mask's opaque half: cut out
    EXPECT_PIXEL(f, W / 2 - 5, H / 2, kNew);
    EXPECT_PIXEL(f, W / 2 + 100, H / 2, kOld);  // its clear half: untouched
    EXPECT_PIXEL(f, left - 5, H / 2, kOld);   // outside the square
    EXPECT_PIXEL(f, 10, 10, kOld);
    ExpectEnds(t, Transitions::kMaskCut);
}

TEST_F(TransitionRun, WithoutAMaskTheMaskCutFades)
{
    Transitions* t = Begin(Transitions::kMaskCut);
    RunUntil([&] { return t->mFadeAlpha <= 128; });
    const int alpha = t->mFadeAlpha;
    const Frame f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, Blend(kOld, kNew, alpha));
    ExpectEnds(t, Transitions::kMaskCut);
}

TEST_F(TransitionRun, WithoutAMaskTheMaskWearKeepsTheOldPictureUntilItsSquarePassesTheScreen)
{
    Transitions* t = Begin(Transitions::kMaskWear);
    // 5 a step; it ends past W + W / 5 = 1536, at 1540.
    RunUntil([&] { return t->mSize >= 1535; });
    ASSERT_TRUE(owner.done.empty());
    EXPECT_EQ(t->mSize, 1535);
    EXPECT_EQ(t->mFadeAlpha, 255);
    const Frame f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, kOld);
    EXPECT_PIXEL(f, 0, 0, kOld);
    ExpectEnds(t, Transitions::kMaskWear);
}

TEST_F(TransitionRun, TheMaskWearsTheOldPictureAwayHalfAStepAtATime)
{
    HalfMask mask;
    Transitions* t = Begin(Transitions::kMaskWear, [&](Transitions* t) { t->SetMask(&mask.image, nullptr); });
    Frame f = Draw();
    EXPECT_PIXEL(f, W / 2, H / 2, kOld);

    RunUntil([&] { return t->mSize >= 400; });
    const int left = (W - t->mSize) / 2;
    f = Draw();
    EXPECT_PIXEL(f, left, H / 2, Blend(kOld, kNew, 127));  // reached by the last step only
    EXPECT_PIXEL(f, W / 2 - 5, H / 2, kNew);                 // halved again and again
    EXPECT_PIXEL(f, W / 2 + 100, H / 2, kOld);
    EXPECT_PIXEL(f, left - 5, H / 2, kOld);
    ExpectEnds(t, Transitions::kMaskWear);
}

}  // namespace
