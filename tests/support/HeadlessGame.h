// The game headless on the stand-in content under the virtual clock, for tests that run
// it through its real loop: a mixer that mixes only when asked, and a fixture that gives
// each test its own data and settings folders and runs fixed updates.
#pragma once
#include "audio/BassMusicInterface.h"
#include "audio/DSoundManager.h"
#include "board/Board.h"
#include "game/GameApp.h"
#include "platform/Clock.h"
#include "platform/Mixer.h"
#include "platform/WindowMessages.h"
#include "screens/AddPlayerBox.h"
#include "screens/Menu.h"
#include "screens/TitleScreen.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace headless {

using namespace Lumo;

namespace fs = std::filesystem;

const fs::path kGameDir = fs::path(TORVANEL_TEST_TMP) / ".." / "game";

// The game with a mixer that mixes only when asked, so the test hears what was mixed. It
// answers the quit question with `answer` when one is set.
class HeadlessGame : public GameApp {
public:
    HeadlessGame()
    {
        mMixer = plat::Mixer::CreateOffline();
        mSoundManager = std::make_unique<DSoundManager>(mMixer, false);
    }
    void UpdateTick() override
    {
        GameApp::UpdateTick();
        if (Dialog* dialog = FindDialog(14)) {
            ++quitQuestions;
            boardStoppedDuringQuestion = mBoard && mBoard->mDialogWindowActive;
            clipWantedDuringQuestion = mWantCursorClip;
            if (answer) dialog->OnButtonReleased(answer);
        }
    }
    // The peak of the next frames mixed.
    int MixPeak(size_t frames)
    {
        std::vector<int16_t> out(frames * 2);
        mMixer->Render(out.data(), frames);
        int peak = 0;
        for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
        return peak;
    }
    BassMusicInterface* Music() { return dynamic_cast<BassMusicInterface*>(GetMusicInterface()); }

    int answer = 0;
    int quitQuestions = 0;
    bool boardStoppedDuringQuestion = false;
    bool clipWantedDuringQuestion = true;
};

// The headless game, with a record of the sounds played.
class SoundLogGame : public HeadlessGame {
public:
    void PlaySoundPanned(int soundId, float position, float volume, bool loop) override
    {
        sounds.push_back(soundId);
        HeadlessGame::PlaySoundPanned(soundId, position, volume, loop);
    }
    int Count(int soundId) const { return int(std::count(sounds.begin(), sounds.end(), soundId)); }
    std::vector<int> sounds;
};

class GameRun : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(TORVANEL_TEST_TMP) /
                 (std::string("gameapp-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        previous = fs::current_path();
        fs::current_path(kGameDir);
        clock.Install();
    }
    void TearDown() override { fs::current_path(previous); }

    // Fixed updates 10 ms of the virtual clock apart until done; the loading thread runs in
    // real time meanwhile, so waiting for it gives it real time.
    bool RunUntil(HeadlessGame& app, const std::function<bool()>& done, int limit = 100000)
    {
        for (int i = 0; i < limit && !done(); ++i) {
            clock.AdvanceMs(10);
            app.GuardedUpdateTick();
            if (i % 100 == 0) app.DrawFrame();
            app.FlushDeferredDeletes();
            if (app.mTitleScreen && app.mTitleScreen->mWaitingAtEnd)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Start-up and the title, until the menu is up (on a first run with the name entry open).
    void ReachMenuAsIs(HeadlessGame& app)
    {
        app.mIsWindowed = true;
        app.Init();
        ASSERT_TRUE(app.mInitDone);
        ASSERT_NE(app.mTitleScreen, nullptr);
        app.StartLoadingThread();
        ASSERT_TRUE(RunUntil(app, [&] { return app.mMenu != nullptr; }));
    }

    // The menu up and usable: a first run's name entry takes the default name.
    void ReachMenu(HeadlessGame& app)
    {
        ReachMenuAsIs(app);
        if (!app.mMenu->mAddPlayerBox) return;
        app.GetWidgetManager()->KeyDown(plat::VK_RETURN);
        ASSERT_EQ(app.mMenu->mAddPlayerBox, nullptr);
    }

    static int CountInTree(HeadlessGame& app, Widget* widget)
    {
        const auto& widgets = app.GetWidgetManager()->mWidgets;
        return int(std::count(widgets.begin(), widgets.end(), widget));
    }

    static void Click(HeadlessGame& app, Widget* widget, int dx = 0, int dy = 0)
    {
        WidgetManager* manager = app.GetWidgetManager();
        const int x = widget->mX + widget->mWidth / 2, y = widget->mY + widget->mHeight / 2;
        manager->MouseMove(x, y);
        manager->MouseDown(x, y, 1);
        manager->MouseMove(x + dx, y + dy);
        manager->MouseUp(x + dx, y + dy, 1);
    }

    fs::path folder;
    fs::path previous;
    plat::VirtualClock clock{100000};
};


}  // namespace headless
