// The idle menu in the real loop: nothing is drawn while nothing changes, and what a change
// draws is what drawing everything again would show.
#include "support/HeadlessGame.h"

#include "graphics/DDInterface.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Lumo;

class MenuIdle : public headless::GameRun {
protected:
    // One update and one frame; whether the frame drew anything.
    bool Step(headless::HeadlessGame& app)
    {
        clock.AdvanceMs(10);
        app.GuardedUpdateTick();
        return app.DrawFrame();
    }
    static std::vector<uint32_t> Shown(headless::HeadlessGame& app)
    {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(app.GetDisplay()->ReadPresented(pixels, w, h));
        return pixels;
    }
    // The picture after everything is drawn again.
    static std::vector<uint32_t> FullyRedrawn(headless::HeadlessGame& app)
    {
        app.GetWidgetManager()->MarkAllDirty();
        EXPECT_TRUE(app.DrawFrame());
        return Shown(app);
    }
};

TEST_F(MenuIdle, DrawsOnlyWhenSomethingChangesAndThenAsAFullRedrawWould)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    ASSERT_NE(app.mMenu, nullptr);
    for (int i = 0; i < 20; ++i) Step(app);  // what opening the menu set going settles
    for (int i = 0; i < 50; ++i) ASSERT_FALSE(Step(app)) << i;

    WidgetManager* manager = app.GetWidgetManager();
    MenuLink* link = app.mMenu->mMenuBox->mQuickGameLink;
    const int x = link->mX + link->mWidth / 2, y = link->mY + link->mHeight / 2;
    for (auto [toX, toY] : {std::pair{x, y}, std::pair{x, y + 200}}) {  // onto the link, then off it
        manager->MouseMove(toX, toY);
        ASSERT_TRUE(Step(app));
        const std::vector<uint32_t> drawn = Shown(app);
        EXPECT_EQ(drawn, FullyRedrawn(app)) << toX << "," << toY;
        EXPECT_FALSE(Step(app));
    }
}

// Without its optional logo pictures the menu hides the logo button; a hidden widget asks
// for no drawing.
TEST_F(MenuIdle, DrawsNothingWhileIdleWithTheLogoHidden)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    ASSERT_NE(app.mMenu, nullptr);
    app.mMenu->mLogoButton->SetVisible(false);
    app.mMenu->mLogoButton->SetDisabled(true);
    for (int i = 0; i < 20; ++i) Step(app);
    for (int i = 0; i < 50; ++i) ASSERT_FALSE(Step(app)) << i;
}

}  // namespace
