// A window re-created while a demo is recorded (a screen-mode switch by the program, as the
// options dialog makes it, or by Alt+Enter) gives the playback the same focus changes and key
// releases as the recording, whether the new window had the focus at once or only later.
#include "shell/LumoAppBase.h"

#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Lumo;
using namespace plat;

namespace {

// Notes every focus change and every key that reaches the focused widget, with the update.
class FocusApp : public LumoAppBase {
public:
    void GotFocus() override { Note("got focus"); }
    void LostFocus() override { Note("lost focus"); }
    void UpdateTick() override
    {
        LumoAppBase::UpdateTick();
        // The program's own switch runs at the same update in the playback.
        if (mUpdateCount == programSwitchAt) SwitchScreenMode(!mIsWindowed);
    }
    void SwitchScreenMode(bool wantWindowed, bool is3D, bool force) override
    {
        Note("switch");
        LumoAppBase::SwitchScreenMode(wantWindowed, is3D, force);
    }
    using LumoAppBase::SwitchScreenMode;
    int AskExitConfirmation(const std::string&, const std::string&) override { return 1000; }
    void Note(const std::string& what) { trace.push_back(std::to_string(mUpdateCount) + " " + what); }

    uint32_t programSwitchAt = 0;
    std::vector<std::string> trace;
};

class KeyWatcher : public Widget {
public:
    explicit KeyWatcher(FocusApp& app) : mApp(app) {}
    void KeyDown(int key) override { mApp.Note("key down " + std::to_string(key)); }
    void KeyUp(int key) override { mApp.Note("key up " + std::to_string(key)); }

private:
    FocusApp& mApp;
};

// What the window system does at an update of the run: SDL events for the main window.
enum class Input { FocusGained, FocusLost, AltDown, AltUp, ADown, AUp, EnterDown, EnterUp, OldWindowLost };

struct Case {
    const char* name;
    bool byKey;         // Alt+Enter, else the program switches at update 5
    bool focusedAtOnce; // the new window has the focus when asked
};

constexpr Case kCases[] = {
    {"the program switches, focused at once", false, true},
    {"the program switches, focused later", false, false},
    {"Alt+Enter, focused at once", true, true},
    {"Alt+Enter, focused later", true, false},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr int kSwitchAt = 5;
constexpr int kCloseAt = 14;

class DemoFocus : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        const std::string root = std::string(TORVANEL_TEST_TMP) + "/demo-focus-" +
                                 std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                 std::to_string(&GetParam() - kCases);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        demoPath = root + "/focus.dmo";
        ClearWindowMessages();
    }
    void TearDown() override
    {
        SetStandInInputFocus(std::nullopt);
        ClearWindowMessages();
    }

    static void OpenWindow(FocusApp& app)
    {
        app.mTitle = "demo focus";
        app.mLogicalWidth = app.mWidth = app.mGameWindowWidth = 640;
        app.mLogicalHeight = app.mHeight = app.mGameWindowHeight = 360;
        app.mIsWindowed = true;
        app.CreateMainWindow();
        ASSERT_TRUE(app.MainWindow());
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ClearWindowMessages();
    }

    static void Push(FocusApp& app, Input input, uint32_t oldWindow)
    {
        SDL_Event e{};
        const uint32_t window = app.MainWindow()->Id();
        const auto windowEvent = [&](uint32_t id, uint8_t event) {
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = event;
        };
        const auto key = [&](bool down, SDL_Keycode sym, uint16_t mod) {
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = window;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            e.key.keysym.mod = mod;
        };
        switch (input) {
        case Input::FocusGained: windowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED); break;
        case Input::FocusLost: windowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST); break;
        case Input::OldWindowLost: windowEvent(oldWindow, SDL_WINDOWEVENT_FOCUS_LOST); break;
        case Input::AltDown: key(true, SDLK_LALT, KMOD_LALT); break;
        case Input::AltUp: key(false, SDLK_LALT, KMOD_NONE); break;
        case Input::ADown: key(true, SDLK_a, KMOD_NONE); break;
        case Input::AUp: key(false, SDLK_a, KMOD_NONE); break;
        case Input::EnterDown: key(true, SDLK_RETURN, KMOD_LALT); break;
        case Input::EnterUp: key(false, SDLK_RETURN, KMOD_LALT); break;
        }
        SDL_PushEvent(&e);
    }

    // One turn of the program's loop: the system's messages, the demo's commands due, the
    // queued messages, the update.
    static void Step(FocusApp& app)
    {
        WindowMessage message;
        while (PeekWindowMessage(message)) app.WindowProc(message);
        app.ReplayDueDemoCommands();
        app.HandleQueuedMessages(false);
        if (!app.mShutdown) app.GuardedUpdateTick();
    }

    void Record(const Case& c, std::vector<std::string>& trace, bool& focusedAtEnd)
    {
        FocusApp app;
        app.mRegistryKey = "DemoFocusTest";
        app.mDemoRecording = true;
        app.mDemoFilePath = demoPath;
        app.mProductVersion = "test 1";
        app.mInitTick = 99;
        if (!c.byKey) app.programSwitchAt = kSwitchAt;
        OpenWindow(app);
        KeyWatcher watcher(app);
        app.GetWidgetManager()->AddWidget(&watcher);
        app.GetWidgetManager()->SetFocus(&watcher);
        uint32_t oldWindow = 0;
        for (int step = 0; step < 40 && !app.mShutdown; ++step) {
            const int u = int(app.mUpdateCount);
            if (u == 1) Push(app, Input::FocusGained, 0);
            if (u == 2) Push(app, Input::ADown, 0);
            if (u == 3) Push(app, Input::AltDown, 0);
            if (u == kSwitchAt - 1) {
                // Asked from here on, a new window answers as the case says.
                SetStandInInputFocus(c.focusedAtOnce);
                oldWindow = app.MainWindow()->Id();
                if (c.byKey) Push(app, Input::EnterDown, 0);
            }
            if (u == kSwitchAt + 1) {
                ASSERT_NE(app.MainWindow()->Id(), oldWindow) << "no window was re-created";
                // As the system says it: the old window lost the focus, the new one has it.
                Push(app, Input::OldWindowLost, oldWindow);
                if (c.byKey) Push(app, Input::EnterUp, 0);
            }
            if (u == kSwitchAt + 3) Push(app, Input::FocusGained, 0);
            if (u == 10) Push(app, Input::AltUp, 0);
            if (u == 11) Push(app, Input::AUp, 0);
            if (u == kCloseAt) app.WindowProc({app.MainWindow()->Id(), WM_CLOSE, 0, 0});
            Step(app);
        }
        ASSERT_TRUE(app.mShutdown);
        app.GetWidgetManager()->RemoveWidget(&watcher);
        trace = app.trace;
        focusedAtEnd = app.mFocusState;
    }

    // The playback, in a window of its own whose focus the system takes away meanwhile:
    // only the demo may change the focus.
    void Play(std::vector<std::string>& trace, bool& focusedAtEnd)
    {
        FocusApp app;
        app.mRegistryKey = "DemoFocusTest";
        app.mDemoPlayback = true;
        app.mDemoFilePath = demoPath;
        app.mProductVersion = "test 1";
        std::string error;
        ASSERT_TRUE(app.LoadDemoFile(error)) << error;
        SetStandInInputFocus(true);
        OpenWindow(app);
        bool windowed = true;
        app.mDemo.ReplayDisplay(app.mUpdateCount, windowed, app.mRefreshRate);
        app.mIsWindowed = windowed;
        app.programSwitchAt = GetParam().byKey ? 0 : kSwitchAt;
        KeyWatcher watcher(app);
        app.GetWidgetManager()->AddWidget(&watcher);
        app.GetWidgetManager()->SetFocus(&watcher);
        for (int step = 0; step < 40 && !app.mShutdown; ++step) {
            const int u = int(app.mUpdateCount);
            if (u == 2 || u == kSwitchAt + 2) Push(app, Input::FocusLost, 0);
            if (u == 3) Push(app, Input::FocusGained, 0);
            Step(app);
        }
        EXPECT_TRUE(app.mShutdown);
        app.GetWidgetManager()->RemoveWidget(&watcher);
        trace = app.trace;
        focusedAtEnd = app.mFocusState;
    }

    std::string demoPath;
};

std::vector<std::string> Lines(const std::vector<std::string>& trace, const std::string& part)
{
    std::vector<std::string> lines;
    for (const std::string& line : trace)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

TEST_P(DemoFocus, ThePlaybackHasTheRecordingsFocusChangesAndKeyReleases)
{
    const Case& c = GetParam();
    std::vector<std::string> recorded, played;
    bool recordedFocus = false, playedFocus = false;
    ASSERT_NO_FATAL_FAILURE(Record(c, recorded, recordedFocus));
    ASSERT_NO_FATAL_FAILURE(Play(played, playedFocus));

    // The recording itself: focused from update 1; a new window focused at once keeps the
    // focus, one focused later loses it until the system gives it.
    const std::vector<std::string> switches = Lines(recorded, "switch");
    ASSERT_EQ(switches.size(), 1u);
    const std::string switchedAt = switches[0].substr(0, switches[0].find(' '));
    std::vector<std::string> focus = {"1 got focus"};
    if (!c.focusedAtOnce) {
        focus.push_back(switchedAt + " lost focus");
        focus.push_back(std::to_string(kSwitchAt + 3) + " got focus");
    }
    EXPECT_EQ(Lines(recorded, "focus"), focus);
    EXPECT_TRUE(recordedFocus);
    // Alt+Enter reaches no widget, and its switch lets every key go silently. The program's
    // switch keeps them held, so a loss of the focus lets Alt and A go, one by one.
    EXPECT_EQ(Lines(recorded, "key down 13"), std::vector<std::string>{});
    std::vector<std::string> released;
    if (!c.byKey && !c.focusedAtOnce) released = {switchedAt + " key up 18", switchedAt + " key up 65"};
    released.push_back("10 key up 18");
    released.push_back("11 key up 65");
    std::vector<std::string> keyUps = Lines(recorded, "key up");
    std::erase(keyUps, std::to_string(kSwitchAt + 1) + " key up 13");
    EXPECT_EQ(keyUps, released);

    EXPECT_EQ(played, recorded);
    EXPECT_EQ(playedFocus, recordedFocus);
}

INSTANTIATE_TEST_SUITE_P(Switches, DemoFocus, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

}  // namespace
