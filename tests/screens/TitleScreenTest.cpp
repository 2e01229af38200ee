// The title screen's pages: missing optional pages are skipped, and an empty image id draws
// nothing instead of failing; holds end on time, and loading progress redraws the screen.
#include "screens/TitleScreen.h"

#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Lumo;

namespace {

std::unique_ptr<MemoryImage> Filled(int width, int height, uint32_t argb)
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(width, height);
    uint32_t* pixels = image->GetPixels();
    for (int i = 0; i < width * height; ++i) pixels[i] = argb;
    return image;
}

// Sets the title's image ids for one case and gives the old ones back afterwards.
class TitleImages {
public:
    TitleImages() : mSaved{IMAGE_OPTIONAL_PELLORAN_SPLASH2, IMAGE_OPTIONAL_PELLORAN_SPLASH1, IMAGE_OPTIONAL_PARTNER_LOGO,
                           IMAGE_PUBLISHER_LOGO, IMAGE_LOADING} {}
    ~TitleImages()
    {
        IMAGE_OPTIONAL_PELLORAN_SPLASH2 = mSaved[0];
        IMAGE_OPTIONAL_PELLORAN_SPLASH1 = mSaved[1];
        IMAGE_OPTIONAL_PARTNER_LOGO = mSaved[2];
        IMAGE_PUBLISHER_LOGO = mSaved[3];
        IMAGE_LOADING = mSaved[4];
    }

private:
    Image* mSaved[5];
};

// Equal but for the last bit of each channel, which drawing an opaque image may round away.
bool SameColour(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
    return true;
}

}  // namespace

TEST(TitleScreen, MissingOptionalPagesAreSkippedAndEmptyIdsDrawNothing)
{
    const auto splash1 = Filled(4, 4, 0xFF00FF00u);
    const auto publisher = Filled(2, 2, 0xFF0000FFu);
    const struct {
        Image* splash2;
        Image* splash1;
        Image* partner;
        Image* publisher;
        int page;           // the page drawn
        uint32_t centre;    // the pixel at the centre of the 8 x 8 screen
        uint32_t corner;    // and at its corner
    } cases[] = {
        {nullptr, nullptr, nullptr, publisher.get(), 3, 0xFF0000FFu, 0xFF000000u},  // centred
        {nullptr, splash1.get(), nullptr, publisher.get(), 1, 0xFF00FF00u, 0xFF00FF00u},  // stretched
        {nullptr, nullptr, nullptr, nullptr, 3, 0xFF000000u, 0xFF000000u},  // nothing to draw
    };
    for (const auto& c : cases) {
        TitleImages saved;
        IMAGE_OPTIONAL_PELLORAN_SPLASH2 = c.splash2;
        IMAGE_OPTIONAL_PELLORAN_SPLASH1 = c.splash1;
        IMAGE_OPTIONAL_PARTNER_LOGO = c.partner;
        IMAGE_PUBLISHER_LOGO = c.publisher;
        IMAGE_LOADING = nullptr;

        MemoryImage screen;
        screen.Create(8, 8);
        Graphics g(&screen);
        TitleScreen title(nullptr);
        title.Resize(0, 0, 8, 8);
        title.mPage = 0;
        title.mAlpha = 255;
        title.Draw(&g);
        EXPECT_EQ(title.mPage, c.page) << c.page;
        EXPECT_TRUE(SameColour(screen.GetPixels()[8 * 4 + 4], c.centre)) << c.page;
        EXPECT_TRUE(SameColour(screen.GetPixels()[0], c.corner)) << c.page;
    }
}

TEST(TitleScreen, AHoldEndsOnlyOnceTheTimerIsStrictlyPastItsEnd)
{
    plat::VirtualClock clock(1000);
    clock.Install();
    TitleScreen title(nullptr);
    title.Update();
    ASSERT_EQ(title.mPage, 0);
    ASSERT_EQ(title.mAlpha, 0);
    // 2 per update: the 128th update reaches full alpha and starts the 2000 ms hold.
    for (int i = 0; i < 128; ++i) title.Update();
    ASSERT_TRUE(title.mHolding);
    EXPECT_EQ(title.mAlpha, 255);
    EXPECT_EQ(title.mHoldUntil, 3000u);

    clock.AdvanceMs(2000);
    title.Update();
    EXPECT_TRUE(title.mHolding);
    clock.AdvanceMs(1);
    title.Update();
    EXPECT_FALSE(title.mHolding);
    EXPECT_FALSE(title.mAdvance);  // faded in: the fade-out comes next, not the next page

    // Fading out 3 per update, then 1000 ms of black, then the next page.
    title.Update();
    EXPECT_EQ(title.mAlpha, 252);
    for (int i = 0; i < 84; ++i) title.Update();
    ASSERT_TRUE(title.mHolding);
    EXPECT_EQ(title.mAlpha, 0);
    clock.AdvanceMs(1001);
    title.Update();
    EXPECT_TRUE(title.mAdvance);
    title.Update();
    EXPECT_EQ(title.mPage, 1);
}

// The loading thread's progress shows at once: each resource it counts redraws the screen,
// even while a page holds and nothing else would.
TEST(TitleScreen, EachLoadingStepRedrawsTheScreenEvenDuringAHold)
{
    plat::VirtualClock clock(1000);
    clock.Install();
    GameApp app;
    TitleScreen title(&app);
    for (int i = 0; i < 129; ++i) title.Update();
    ASSERT_TRUE(title.mHolding);
    title.mDirty = false;
    title.Update();
    EXPECT_FALSE(title.mDirty);
    for (int steps : {1, 3}) {
        app.mLoadTasksDone += steps;
        title.Update();
        EXPECT_TRUE(title.mDirty) << steps;
        title.mDirty = false;
        title.Update();
        EXPECT_FALSE(title.mDirty) << steps;
    }
}
