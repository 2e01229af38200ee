/*
 * Tests how the application base class handles window messages and SDL window events against a
 * real 320 by 200 main window. Inputs go in one of two ways: straight through WindowProc, to check
 * its return value and what it puts on the queue, or posted and pushed and then run through the
 * loop by Pump. The tests then check the app's flags, hooks, queue count and point mapping.
 * MessageApp counts hook calls and gives a chosen exit answer. Widgets made on the stack are
 * removed from their manager before each test ends.
 */
#include "shell/LumoAppBase.h"

#include "graphics/D3DInterface.h"
#include "graphics/DDInterface.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Lumo;
using namespace plat;

namespace {

// Overrides the exit-confirmation and focus hooks so the tests can count calls and choose the
// answer the exit prompt gets.
class MessageApp : public LumoAppBase {
public:
    // Records the header and text it was asked with and returns answer; the close test shows 1000
    // lets the shutdown go ahead and 1001 stops it.
    int AskExitConfirmation(const std::string& header, const std::string& text) override
    {
        ++asked;
        askedHeader = header;
        askedText = text;
        return answer;
    }
    void GotFocus() override { ++gotFocus; }
    void LostFocus() override { ++lostFocus; }

    int answer = 1000;
    int asked = 0;
    std::string askedHeader, askedText;
    int gotFocus = 0;
    int lostFocus = 0;
};

// Each test gets a fresh app and window; the queues are cleared before and after the window opens,
// so a test sees only what it puts in.
class Messages : public testing::Test {
protected:
    void SetUp() override
    {
        ClearWindowMessages();
        app.mTitle = "messages";
        app.mGameWindowWidth = 320;
        app.mGameWindowHeight = 200;
        app.mLogicalWidth = 320;
        app.mLogicalHeight = 200;
        // ASSERT_TRUE here ends only SetUp, not the test, so a failed window creation still lets
        // the test body run against no window.
        app.CreateMainWindow();
        ASSERT_TRUE(app.MainWindow());
        window = app.MainWindow()->Id();
        // Pumps SDL and then drops everything that creating the window produced, so no stray
        // window event reaches a test.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ClearWindowMessages();
        // Timer id 100 is the id the WM_TIMER messages in the queue test carry.
        SetWindowTimer(window, 100, 0);
        // The new window's own activation, queued when it opened, is taken first.
        app.HandleQueuedMessages(false);
    }
    void TearDown() override { ClearWindowMessages(); }

    // Posts to the platform message queue instead of calling WindowProc, so the message is handled
    // only by the loop inside Pump.
    void Push(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        PostWindowMessage({window, message, wParam, lParam});
    }
    // Goes into SDL's own event queue, addressed to the test window's id, and reaches the app when
    // a loop step reads SDL events.
    void PushWindowEvent(uint8_t event)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    // Loop steps until the queue is empty and the loop has gone on to timing.
    void Pump()
    {
        // The cap of 50 steps keeps a queue that never drains from hanging the test. mLoopState is
        // reset before each step, so a 1 must have been set by that step.
        for (int i = 0; i < 50; ++i) {
            app.mLoopState = 0;
            bool updated;
            app.RunLoopStep(&updated);
            if (app.QueuedMessageCount() == 0 && app.mLoopState == 1) break;
        }
    }

    MessageApp app;
    uint32_t window = 0;
};

}  // namespace

TEST_F(Messages, FocusChangesMuteAndTellTheHooks)
{
    // The music level is set first so a mute shows as the applied level dropping to 0 while the
    // requested level stays 0.5.
    app.SetMusicLevel(0.5);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_TRUE(app.mHasFocus);
    EXPECT_EQ(app.gotFocus, 1);
    EXPECT_EQ(app.mMuteCount, 0);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_FALSE(app.mHasFocus);
    EXPECT_EQ(app.lostFocus, 1);
    EXPECT_EQ(app.mMuteCount, 1);
    EXPECT_EQ(app.AppliedMusicLevel(), 0.0);
    EXPECT_EQ(app.GetMusicLevel(), 0.5);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.AppliedMusicLevel(), 0.5);
}

TEST_F(Messages, MinimizingMutesAndLosesFocusRestoringUndoesBoth)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    EXPECT_TRUE(app.mMinimized);
    // One mute for the minimize, one for the focus it takes away.
    EXPECT_EQ(app.mMuteCount, 2);
    EXPECT_EQ(app.lostFocus, 1);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Pump();
    EXPECT_FALSE(app.mMinimized);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.gotFocus, 2);
}

TEST_F(Messages, AltEnterSwitchesTheScreenMode)
{
    // Holds only if SetUp left the app windowed, which the switch below depends on.
    ASSERT_TRUE(app.mWindowedNow);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&e);
    Pump();
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_FALSE(app.mWindowedNow);
    ASSERT_TRUE(app.MainWindow());
    EXPECT_TRUE(app.MainWindow()->IsFullScreen());
    EXPECT_FALSE(app.mAltDown);  // key states cleared after the switch

    // Switches back by calling the method directly, with no key event.
    app.SwitchScreenMode(true);
    EXPECT_TRUE(app.mWindowedNow);
    EXPECT_FALSE(app.MainWindow()->IsFullScreen());
}

TEST_F(Messages, CloseAsksAndShutsDownOnlyOnYes)
{
    app.answer = 1001;
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    Pump();
    EXPECT_EQ(app.asked, 1);
    // The prompt strings are compared in their Cp1251 form, which is what the app passes to the
    // hook.
    EXPECT_EQ(app.askedHeader, Utf8ToCp1251("ВНИМАНИЕ"));
    EXPECT_EQ(app.askedText, Utf8ToCp1251("Выйти из игры?"));
    EXPECT_FALSE(app.mShutdown);

    app.answer = 1000;
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    Pump();
    EXPECT_EQ(app.asked, 2);
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(app.mExitConfirmed);
    bool updated;
    EXPECT_FALSE(app.RunLoopStep(&updated));  // the step ends at once
}

TEST_F(Messages, NothingIsQueuedAfterACloseAndTimersDoNotPileUp)
{
    // A timer is queued and answered with 0. The second one with the same id is not added, so the
    // count stays at 1.
    EXPECT_EQ(app.WindowProc({window, WM_TIMER, 100, 0}), 0);
    app.WindowProc({window, WM_TIMER, 100, 0});
    EXPECT_EQ(app.QueuedMessageCount(), 1u);
    // The colour change and the key make 3 queued messages. WM_DISPLAYCHANGE adds none.
    app.WindowProc({window, WM_SYSCOLORCHANGE, 0, 0});
    app.WindowProc({window, WM_KEYDOWN, 'A', 1});
    app.WindowProc({window, WM_DISPLAYCHANGE, 0, 0});  // one colour change is already queued
    EXPECT_EQ(app.QueuedMessageCount(), 3u);
    // WM_CLOSE is queued as the fourth message. The key and mouse move after it are dropped, so
    // the count stays at 4.
    app.WindowProc({window, WM_CLOSE, 0, 0});
    app.WindowProc({window, WM_KEYDOWN, 'B', 1});
    app.WindowProc({window, WM_MOUSEMOVE, 0, 0});
    EXPECT_EQ(app.QueuedMessageCount(), 4u);
}

TEST_F(Messages, AColourOrDisplayChangeReachesEveryWidgetAndRedrawsAll)
{
    struct ColourCount : Widget {
        void SystemColoursChanged() override { ++changes; }
        int changes = 0;
    } outer, inner;
    WidgetManager* manager = app.GetWidgetManager();
    manager->AddWidget(&outer);
    outer.AddWidget(&inner);
    // The dirty flags are reset each round, so each message must on its own mark both the outer
    // widget and the nested one.
    for (const uint32_t message : {WM_SYSCOLORCHANGE, WM_DISPLAYCHANGE}) {
        outer.mDirty = inner.mDirty = false;
        // Window id 0 is used here, and the message is still handled.
        app.WindowProc({0, message, 0, 0});
        Pump();
        EXPECT_TRUE(outer.mDirty && inner.mDirty) << message;
    }
    // Both counts are 2, one per message, so the notice reaches the nested widget as well as the
    // top one.
    EXPECT_EQ(outer.changes, 2);
    EXPECT_EQ(inner.changes, 2);
    // The inner widget is removed before the outer one, and both before they go out of scope at
    // the end of the test.
    outer.RemoveWidget(&inner);
    manager->RemoveWidget(&outer);
}

TEST_F(Messages, AltF4ClosesThroughTheDefaultHandlingOtherAltKeysStop)
{
    // Alt+X is answered with 0 and posts nothing. Alt+F4 below instead posts WM_CLOSE to the same
    // window.
    EXPECT_EQ(app.WindowProc({window, WM_SYSKEYDOWN, 'X', 1}), 0);
    WindowMessage m;
    EXPECT_FALSE(PeekWindowMessage(m));
    app.WindowProc({window, WM_SYSKEYDOWN, VK_F4, 1});
    ASSERT_TRUE(PeekWindowMessage(m));
    EXPECT_EQ(m.message, WM_CLOSE);
    EXPECT_EQ(m.window, window);
    // Alt+Enter and Alt+R are swallowed as system characters.
    EXPECT_TRUE(app.ToggleFullscreenKey('\r'));
    EXPECT_TRUE(app.ToggleFullscreenKey('R'));
    // The check is case-sensitive for 'R' but not shown for 'x'; lowercase x is not a toggle key.
    EXPECT_FALSE(app.ToggleFullscreenKey('x'));
}

TEST_F(Messages, ImmediateAnswers)
{
    // These two are answered with 1 straight away. WM_ENABLE with wParam 0, then 1, turns
    // AllowRestore off and back on, and nothing is queued.
    EXPECT_EQ(app.WindowProc({window, WM_ERASEBKGND, 0, 0}), 1);
    EXPECT_EQ(app.WindowProc({window, WM_SETCURSOR, 0, 0}), 1);
    app.WindowProc({window, WM_ENABLE, 0, 0});
    EXPECT_FALSE(app.AllowRestore());
    app.WindowProc({window, WM_ENABLE, 1, 0});
    EXPECT_TRUE(app.AllowRestore());
    EXPECT_EQ(app.QueuedMessageCount(), 0u);
}

TEST_F(Messages, KeyFlagsFollowCtrlAndAltAndTheDeveloperKeyToggles)
{
    // Control comes as a normal key-down, but Alt comes as a system key-down, as it does from the
    // platform.
    app.WindowProc({window, WM_KEYDOWN, VK_CONTROL, 1});
    app.WindowProc({window, WM_SYSKEYDOWN, VK_MENU, 1});
    EXPECT_TRUE(app.mCtrlDown);
    EXPECT_TRUE(app.mAltDown);
    // D with Ctrl and Alt held toggles the developer keys, and the change shows after the loop has
    // run.
    app.WindowProc({window, WM_SYSKEYDOWN, 'D', 1});
    Pump();
    EXPECT_TRUE(app.mDeveloperKeys);
    app.WindowProc({window, WM_SYSKEYUP, VK_MENU, 1});
    EXPECT_FALSE(app.mAltDown);
}

TEST_F(Messages, CtrlAltDTurnsTheDeveloperKeysOnAndOffWhileTheySwallowKeys)
{
    struct KeyCount : Widget {
        // Counts only key-downs of 'A', so the modifier keys pressed by ctrlAltD add nothing.
        void KeyDown(int key) override { keys += key == 'A' ? 1 : 0; }
        int keys = 0;
    } focus;
    WidgetManager* manager = app.GetWidgetManager();
    manager->AddWidget(&focus);
    manager->SetFocus(&focus);
    // A full press-and-release sequence, so no modifier flag is left set for typeA.
    const auto ctrlAltD = [&] {
        app.WindowProc({window, WM_KEYDOWN, VK_CONTROL, 1});
        app.WindowProc({window, WM_SYSKEYDOWN, VK_MENU, 1});
        app.WindowProc({window, WM_SYSKEYDOWN, 'D', 1});
        app.WindowProc({window, WM_SYSKEYUP, 'D', 1});
        app.WindowProc({window, WM_SYSKEYUP, VK_MENU, 1});
        app.WindowProc({window, WM_KEYUP, VK_CONTROL, 1});
        Pump();
    };
    const auto typeA = [&] {
        app.WindowProc({window, WM_KEYDOWN, 'A', 1});
        app.WindowProc({window, WM_KEYUP, 'A', 1});
        Pump();
    };
    typeA();
    // The count is taken as a baseline instead of assuming what one typeA gives.
    const int keys = focus.keys;
    ctrlAltD();
    EXPECT_TRUE(app.mDeveloperKeys);
    typeA();
    EXPECT_EQ(focus.keys, keys);
    ctrlAltD();
    EXPECT_FALSE(app.mDeveloperKeys);
    typeA();
    EXPECT_EQ(focus.keys, keys + 1);
    manager->RemoveWidget(&focus);
}

TEST_F(Messages, WindowMovesBecomeThePreferredPosition)
{
    // MakeLParam packs x=120 and y=80. The move goes through the queue and is kept as the
    // preferred window position.
    Push(WM_MOVE, 0, MakeLParam(120, 80));
    Pump();
    EXPECT_EQ(app.mPreferredX, 120);
    EXPECT_EQ(app.mPreferredY, 80);
}

TEST_F(Messages, MouseMappingScalesToTheLogicalScreenTheViewShows)
{
    ASSERT_TRUE(app.GetDisplay()->Draws3D());
    // The window is 320 by 200 (the test environment puts the view back afterwards).
    const struct {
        int logicalWidth, logicalHeight;
        float viewHeight, viewScale;
        int x, y;
        bool mapped;
        int mappedX, mappedY;
    } cases[] = {
        {640, 400, 400.0f, 2.0f, 160, 100, true, 320, 200},  // twice the window's size
        {320, 180, 200.0f, 1.0f, 160, 100, true, 160, 90},   // a 16:9 screen in a taller view
        {320, 180, 200.0f, 1.0f, 0, 10, true, 0, 0},         // the top of the band
        {1280, 720, 800.0f, 4.0f, 40, 10, true, 160, 0},     // view 40 logical rows above: 10 pixels
        {320, 200, 0.0f, 0.0f, 17, 23, false, 17, 23},       // no scene yet: unmapped
    };
    for (const auto& c : cases) {
        app.mLogicalWidth = c.logicalWidth;
        app.mLogicalHeight = c.logicalHeight;
        gViewHeight = c.viewHeight;
        gViewScale = c.viewScale;
        int x = c.x, y = c.y;
        EXPECT_EQ(app.MapWindowToLogical(x, y), c.mapped) << c.logicalWidth << " " << c.viewHeight;
        EXPECT_EQ(x, c.mappedX) << c.logicalWidth << " " << c.viewHeight;
        EXPECT_EQ(y, c.mappedY) << c.logicalWidth << " " << c.viewHeight;
    }

    // Without the 3-D route the screen is drawn pixel for pixel.
    gViewHeight = 400.0f;
    gViewScale = 2.0f;
    app.mLogicalWidth = 640;
    // With 3-D off the call returns false and the point is left as it is. 3-D is turned back on
    // for the tests that follow.
    app.GetDisplay()->Set3DEnabled(false);
    int x = 160, y = 100;
    EXPECT_FALSE(app.MapWindowToLogical(x, y));
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);
    app.GetDisplay()->Set3DEnabled(true);
}

// Full screen makes the application's size the desktop's, while the widgets live on the
// logical screen that the 3-D view scales to the window: dialogs are placed on that screen,
// and a click on a button comes back to it.
TEST_F(Messages, ADialogOnAScreenOfTheDesktopsSizeIsShownWholeAndAnswersClicks)
{
    app.mLogicalWidth = 1280;
    app.mLogicalHeight = 720;
    // Rebuilds the display layer for the 1280 by 720 logical size; the next scene then sets the
    // view globals.
    ASSERT_EQ(app.ResetDisplayLayer(), DDInterface::RESULT_OK);
    ASSERT_TRUE(app.GetDisplay()->GetD3D()->BeginDraw3D());
    // The logical width fills the 320 by 200 window.
    EXPECT_FLOAT_EQ(gViewScale, 4.0f);
    EXPECT_FLOAT_EQ(gViewHeight, 800.0f);
    app.GetDisplay()->GetD3D()->EndSceneIfOpen();

    Dialog* dialog = app.ShowDialog(14, true, "Header", "Lines", "", Dialog::BUTTONS_YES_NO);
    ASSERT_TRUE(dialog);
    // x 320 is (1280 - 640) / 2, so the 640-wide dialog is centred across the logical screen.
    EXPECT_EQ(dialog->mX, 320);
    EXPECT_EQ(dialog->mY, 144);
    EXPECT_EQ(dialog->mWidth, 640);
    EXPECT_LE(dialog->mY + dialog->mHeight, 720);
    // The yes button's centre, in window pixels (a quarter of the logical size, below the
    // 10-pixel band above the centred picture), is mapped back onto the button.
    const Widget* yes = dialog->mYesButton;
    const int centreX = yes->mX + yes->mWidth / 2, centreY = yes->mY + yes->mHeight / 2;
    // Divided by scale 4, plus the band of (800 - 720) / 2 / 4 = 10 pixels. A window pixel spans 4
    // logical units, hence the tolerance of 4.
    int x = centreX / 4, y = centreY / 4 + 10;
    ASSERT_TRUE(app.MapWindowToLogical(x, y));
    EXPECT_NEAR(x, centreX, 4);
    EXPECT_NEAR(y, centreY, 4);
    EXPECT_TRUE(x >= yes->mX && x < yes->mX + yes->mWidth && y >= yes->mY && y < yes->mY + yes->mHeight);
    app.CloseDialogById(14);
}

TEST(MouseMapping, WithoutAWindowSizeThePointStaysUnmapped)
{
    // Default-built with no window size; the point, negative y included, comes back unchanged.
    LumoAppBase app;
    int x = 17, y = -4;
    EXPECT_FALSE(app.MapWindowToLogical(x, y));
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, -4);
}

TEST_F(Messages, ASecondCopysNotificationReachesTheRunningCopy)
{
    // Registers a message id by name and posts that id, as a second copy of the program would.
    app.mNotifyMessageId = RegisterWindowMessage("MessagesTestNotify");
    app.MainWindow()->Show();
    Push(app.mNotifyMessageId, 0, 0);
    Pump();  // handled at once by the default handling: the window is raised, nothing queued
    EXPECT_EQ(app.QueuedMessageCount(), 0u);
    EXPECT_FALSE(app.MainWindow()->IsMinimized());
}

TEST_F(Messages, ScreensaverEndsOnTheFourthDistinctMouseMove)
{
    app.mIsScreensaver = true;
    // The first move gives the rest position and is answered with 0. Three small moves after it
    // post nothing, and the fourth move posts WM_CLOSE.
    EXPECT_EQ(app.WindowProc({window, WM_MOUSEMOVE, 0, MakeLParam(50, 50)}), 0);  // rest position
    for (int i = 1; i <= 3; ++i) app.WindowProc({window, WM_MOUSEMOVE, 0, MakeLParam(50 + i, 50)});
    WindowMessage m;
    EXPECT_FALSE(PeekWindowMessage(m));
    EXPECT_EQ(app.QueuedMessageCount(), 0u);  // the small moves were swallowed
    app.WindowProc({window, WM_MOUSEMOVE, 0, MakeLParam(60, 50)});
    ASSERT_TRUE(PeekWindowMessage(m));
    EXPECT_EQ(m.message, WM_CLOSE);
}

TEST_F(Messages, DemoKeysSteerPlayback)
{
    app.mDemoPlayback = true;
    // The end is set at 100000 updates. '4' jumps to 12000 updates before the end (88000), '9' to
    // 500 before (99500), '0' to the end.
    app.mDemo.mDemoEndUpdateCount = 100000;
    const struct {
        char key;
        double speed;
        uint32_t fastForwardTo;
    } cases[] = {
        {'+', 1.5, 0}, {'=', 1.0, 0}, {'-', 1.0 / 1.5, 0}, {'=', 1.0, 0}, {'0', 1.0, 100000}, {'4', 1.0, 88000},
        {'9', 1.0, 99500},
    };
    for (const auto& c : cases) {
        app.WindowProc({window, WM_CHAR, uintptr_t(c.key), 1});
        EXPECT_DOUBLE_EQ(app.mSpeedFactor, c.speed) << c.key;
        // A zero target means the case does not check the fast-forward value.
        if (c.fastForwardTo) {
            EXPECT_EQ(app.mDemoFastForwardTo, c.fastForwardTo) << c.key;
        }
    }
    app.SetMusicLevel(0.6);
    app.SetEffectsLevel(0.4);
    // 's' silences the music and keeps the effects level. 'S' puts both levels back. 'p' halts
    // playback.
    app.WindowProc({window, WM_CHAR, 's', 1});
    EXPECT_EQ(app.GetMusicLevel(), 0.0);
    EXPECT_EQ(app.mSavedEffectsLevel, 0.4);
    app.WindowProc({window, WM_CHAR, 'S', 1});
    EXPECT_EQ(app.GetMusicLevel(), 0.6);
    EXPECT_EQ(app.GetEffectsLevel(), 0.4);
    app.WindowProc({window, WM_CHAR, 'p', 1});
    EXPECT_TRUE(app.mHalted);
}

TEST_F(Messages, ADemoJumpBeforeTheStartOfAShortDemoDoesNotFastForward)
{
    app.mDemoPlayback = true;
    app.mDemo.mDemoEndUpdateCount = 3000;  // 30 seconds: "4" asks for 2 minutes before the end
    // 3000 minus 12000 would fall before the start, so no fast-forward target is set. '8' lands
    // inside the demo, at 2000.
    app.WindowProc({window, WM_CHAR, '4', 1});
    EXPECT_EQ(app.mDemoFastForwardTo, 0u);
    app.WindowProc({window, WM_CHAR, '8', 1});
    EXPECT_EQ(app.mDemoFastForwardTo, 2000u);
}
