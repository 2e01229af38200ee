#include "platform/ScreenSaver.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(ScreenSaver, AHeadlessDesktopTellsNothingAndASourceAnswersInItsPlace)
{
    // The question comes with a window open, as the program asks it; the offscreen driver
    // is no X11 desktop.
    std::string error;
    auto window = Window::Open("Torvanel", 64, 36, false, error);
    ASSERT_TRUE(window) << error;
    EXPECT_FALSE(ScreenSaverTimeoutSeconds());
    EXPECT_FALSE(QueryDesktopIdle());

    SetScreenSaverSource({[] { return std::optional<uint32_t>(600); },
                          [] { return std::optional<DesktopIdle>(DesktopIdle{1234, true}); }});
    EXPECT_EQ(ScreenSaverTimeoutSeconds(), 600u);
    ASSERT_TRUE(QueryDesktopIdle());
    EXPECT_EQ(QueryDesktopIdle()->idleMs, 1234u);
    EXPECT_TRUE(QueryDesktopIdle()->saverRunning);

    SetScreenSaverSource({});
    EXPECT_FALSE(ScreenSaverTimeoutSeconds());
    EXPECT_FALSE(QueryDesktopIdle());
}
