// Screen-mode switches and the focus as a player meets them: in a mission a switch pauses
// play (the clock, the ships, the tune, the cursor's confinement) until the space bar,
// however it came and although the new window takes the focus; on the menu the tune plays
// on; the options' full-screen box shows a switch made while they are open; and the game
// losing the focus puts out the link under the mouse and lets go of a held one.
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/OptionsDialog.h"
#include "support/ScenarioDriver.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"

using namespace Lumo;

namespace {

using scenario::ScenarioGame;

class ScreenMode : public scenario::Scenario {
protected:
    // The desktop gives the window the focus, or takes it away.
    void Focus(ScenarioGame& app, bool gained)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = app.MainWindow()->Id();
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
        Run(app, 1);
    }
    void AltEnter(ScenarioGame& app) { Key(app, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT); }
    OptionsDialog* Options(ScenarioGame& app)
    {
        return dynamic_cast<OptionsDialog*>(app.FindDialog(OptionsDialog::kDialogId));
    }

    // A first start with the window focused, then Menu -> Quick Game -> the start button.
    Board* QuickGameUnderWay(ScenarioGame& app)
    {
        FirstStart(app, "Ivo");
        if (HasFatalFailure()) return nullptr;
        Focus(app, true);
        Fast(app, 100);
        ClickOn(app, app.mMenu->mMenuBox->mQuickGameLink);
        Board* board = app.mBoard;
        if (!board || !Loop(app, [&] { return !board->mLevelNotStarted && board->mStartButton; }, 3000))
            return nullptr;
        ClickOn(app, board->mStartButton);
        return board->mWaitingForStart ? nullptr : board;
    }

    static int ClockShown(const Board& board) { return board.mClockMinutes * 60 + board.mClockSeconds; }
    static std::vector<float> Ships(const Board& board)
    {
        std::vector<float> xs;
        for (const auto& ship : board.mShips) xs.push_back(ship->x);
        return xs;
    }
};

TEST_F(ScreenMode, AMidMissionSwitchPausesPlayUntilTheSpaceBar)
{
    ScenarioGame app;
    Board* board = QuickGameUnderWay(app);
    ASSERT_NE(board, nullptr);
    const struct {
        const char* name;
        std::function<void()> switchMode;
    } cases[] = {
        {"OK in the options, the mode in force",
         [&] {
             Key(app, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
             ASSERT_NE(Options(app), nullptr);
             ClickOn(app, Options(app)->mOkButton);
             EXPECT_TRUE(app.mIsWindowed);
         }},
        {"OK in the options, full screen ticked",
         [&] {
             Key(app, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
             ASSERT_NE(Options(app), nullptr);
             ClickOn(app, Options(app)->mFullScreenCheckbox);
             ClickOn(app, Options(app)->mOkButton);
             EXPECT_FALSE(app.mIsWindowed);
         }},
        {"Alt+Enter", [&] {
             AltEnter(app);
             EXPECT_TRUE(app.mIsWindowed);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fast(app, 200);
        ASSERT_FALSE(board->GetGameplayAndAnimationsArePaused());
        ASSERT_TRUE(app.Music()->IsSongPlaying(app.mCurrentTune));
        ASSERT_TRUE(app.mCursorClipApplied);
        c.switchMode();
        EXPECT_EQ(Options(app), nullptr);
        // A new window takes the focus as the desktop gives it.
        Focus(app, true);

        const int clock = ClockShown(*board);
        const std::vector<float> ships = Ships(*board);
        Fast(app, 300);
        EXPECT_TRUE(board->GetGameplayAndAnimationsArePaused());
        EXPECT_EQ(ClockShown(*board), clock);
        EXPECT_EQ(Ships(*board), ships);
        EXPECT_FALSE(app.Music()->IsSongPlaying(app.mCurrentTune));
        EXPECT_FALSE(app.mWantCursorClip);
        EXPECT_FALSE(app.mCursorClipApplied);

        // The space bar: play goes on from where it stood.
        Key(app, SDLK_SPACE, SDL_SCANCODE_SPACE);
        EXPECT_FALSE(board->GetGameplayAndAnimationsArePaused());
        EXPECT_TRUE(app.Music()->IsSongPlaying(app.mCurrentTune));
        EXPECT_TRUE(app.mCursorClipApplied);
        Fast(app, 150);
        EXPECT_NE(Ships(*board), ships);
        EXPECT_GE(ClockShown(*board), clock - 2);
        EXPECT_LE(ClockShown(*board), clock - 1);
    }
}

// In a mission the cursor is kept on the picture the window shows: in full screen the game's
// screen letterboxed across the desktop (the offscreen driver's, 1024 by 768, so 1024 by 576
// with bars of 96 above and below), in a window its client area, whatever the shape of the
// desktop's work area the game was fitted to.
struct WindowArea {
    int x, y, w, h;
};
struct DesktopCase {
    int workWidth, workHeight;
    WindowArea fullScreen, windowed;
};

class ScreenModeOnDesktop : public ScreenMode, public testing::WithParamInterface<DesktopCase> {};

TEST_P(ScreenModeOnDesktop, InAMissionTheCursorIsKeptOnThePictureTheWindowShows)
{
    const DesktopCase& c = GetParam();
    plat::SetStandInWorkArea({0, 0, c.workWidth, c.workHeight});
    ScenarioGame app;
    Board* board = QuickGameUnderWay(app);
    ASSERT_NE(board, nullptr);
    for (const bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "in a window" : "full screen");
        AltEnter(app);
        Focus(app, true);
        ASSERT_EQ(app.mIsWindowed, windowed);
        Key(app, SDLK_SPACE, SDL_SCANCODE_SPACE);
        ASSERT_TRUE(app.mCursorClipApplied);
        const SDL_Rect* rect = SDL_GetWindowMouseRect(SDL_GetWindowFromID(app.MainWindow()->Id()));
        ASSERT_NE(rect, nullptr);
        const WindowArea& e = windowed ? c.windowed : c.fullScreen;
        EXPECT_EQ(rect->x, e.x);
        EXPECT_EQ(rect->y, e.y);
        EXPECT_EQ(rect->w, e.w);
        EXPECT_EQ(rect->h, e.h);
        // Its corner is the logical screen's.
        int x = rect->x, y = rect->y;
        app.MapWindowToLogical(x, y);
        app.GetWidgetManager()->MapMousePosition(x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScreenModeOnDesktop,
                         testing::Values(DesktopCase{1024, 600, {0, 96, 1024, 576}, {0, 0, 1024, 576}},
                                         DesktopCase{1366, 768, {0, 96, 1024, 576}, {0, 0, 1280, 720}}),
                         [](const testing::TestParamInfo<DesktopCase>& info) {
                             return std::to_string(info.param.workWidth) + "x" + std::to_string(info.param.workHeight);
                         });

TEST_F(ScreenMode, OnTheMenuTheTunePlaysOnAndOpenOptionsShowTheModeAltEnterSwitchedTo)
{
    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Ivo"));
    Focus(app, true);
    Fast(app, 100);
    ASSERT_TRUE(app.Music()->IsSongPlaying(kTuneMenu));
    AltEnter(app);
    Focus(app, true);
    ASSERT_FALSE(app.mIsWindowed);
    Fast(app, 100);
    EXPECT_TRUE(app.Music()->IsSongPlaying(kTuneMenu));

    ClickOn(app, app.mMenu->mMenuBox->mOptionsLink);
    OptionsDialog* options = Options(app);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->mFullScreenCheckbox->mChecked);
    for (const bool windowed : {true, false, true}) {
        AltEnter(app);
        Focus(app, true);
        ASSERT_EQ(app.mIsWindowed, windowed);
        EXPECT_EQ(options->mFullScreenCheckbox->mChecked, !windowed);
    }
    // OK keeps the mode the game shows.
    ClickOn(app, options->mOkButton);
    EXPECT_EQ(Options(app), nullptr);
    EXPECT_TRUE(app.mIsWindowed);
    ASSERT_TRUE(ReadProfile("Ivo"));
    EXPECT_FALSE(ReadProfile("Ivo")->fullScreen);
    EXPECT_TRUE(app.Music()->IsSongPlaying(kTuneMenu));
}

TEST_F(ScreenMode, LosingTheFocusPutsOutTheLinkUnderTheMouseAndLetsGoOfAHeldOne)
{
    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Ivo"));
    Focus(app, true);
    Fast(app, 100);
    WidgetManager* manager = app.GetWidgetManager();
    MenuLink* link = app.mMenu->mMenuBox->mQuickGameLink;
    const int x = link->mX + link->mWidth / 2, y = link->mY + link->mHeight / 2;

    MoveTo(app, x, y);
    ASSERT_TRUE(link->mIsOver);
    Focus(app, false);
    EXPECT_FALSE(link->mIsOver);
    EXPECT_EQ(manager->mOverWidget, nullptr);
    Focus(app, true);
    // The menu still takes the keys; the mouse lights the link again.
    EXPECT_EQ(manager->mFocusWidget, app.mMenu);
    MoveTo(app, x + 1, y);
    EXPECT_TRUE(link->mIsOver);

    // Held down as the focus goes: let go, and the release that follows starts nothing.
    Press(app, x + 1, y);
    ASSERT_EQ(manager->mLastDownWidget, link);
    Focus(app, false);
    EXPECT_EQ(manager->mLastDownWidget, nullptr);
    EXPECT_FALSE(link->mIsDown);
    EXPECT_FALSE(link->mIsOver);
    Focus(app, true);
    Release(app, x + 1, y);
    Fast(app, 20);
    EXPECT_EQ(app.mBoard, nullptr);
}

}  // namespace
