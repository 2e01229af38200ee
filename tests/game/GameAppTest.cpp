// The game application headless, on the stand-in content, under the virtual clock: start-up
// through the title to the menu, the menu's mouse input, the quit question, the tunes and
// the positioned sounds, the window fit and the ship-loading pause handshake.
#include "game/GameApp.h"

#include "audio/BassMusicInterface.h"
#include "audio/DSoundManager.h"
#include "base/CommonUtils.h"
#include "board/Board.h"
#include "catalogue/ResourceIds.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Mixer.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "resources/ResourceManager.h"
#include "screens/AddPlayerBox.h"
#include "screens/HighScores.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/TitleScreen.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include "support/HeadlessGame.h"
#include "support/Waiting.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

using namespace Lumo;

namespace {

using headless::HeadlessGame;
using GameAppRun = headless::GameRun;
namespace fs = std::filesystem;
const fs::path kGameDir = headless::kGameDir;

}  // namespace

TEST_F(GameAppRun, TheTitleHandsOverToTheMenuOnceEverythingIsLoadedWithTheMenuTunePlaying)
{
    HeadlessGame app;
    app.mIsWindowed = true;
    app.Init();
    ASSERT_TRUE(app.mInitDone);
    TitleScreen* title = app.mTitleScreen;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(CountInTree(app, title), 1);
    EXPECT_EQ(app.mCurrentTune, kTuneMenu);
    ASSERT_NE(app.Music(), nullptr);
    EXPECT_TRUE(app.Music()->IsSongPlaying(kTuneMenu));
    EXPECT_GT(app.MixPeak(4410), 0);
    EXPECT_GT(app.mLoadTaskTotal, 0);
    EXPECT_EQ(app.mLoadTaskTotal, app.GetResourceManager()->CountGroupResources("Game"));
    int32_t shoot = -1;
    EXPECT_TRUE(app.ReadRegInt("ShootWithSpaceBar", shoot));
    EXPECT_EQ(shoot, 0);

    // The pages run while the groups load; the menu never comes before the last ship.
    app.StartLoadingThread();
    int lastPage = -1, alphaAtEnd = -1;
    bool menuEarly = false;
    ASSERT_TRUE(RunUntil(app, [&] {
        if (app.mMenu && !app.mAllShipsLoaded) menuEarly = true;
        if (app.mTitleScreen) {
            lastPage = std::max(lastPage, app.mTitleScreen->mPage);
            if (app.mTitleScreen->mWaitingAtEnd) alphaAtEnd = app.mTitleScreen->mAlpha;
        }
        return app.mMenu != nullptr;
    }));
    EXPECT_FALSE(menuEarly);
    EXPECT_EQ(lastPage, TitleScreen::kLastPage);
    EXPECT_EQ(alphaAtEnd, 255);  // the last page never fades out
    EXPECT_EQ(app.mShipsLoaded, kShipGroupCount);
    EXPECT_GE(app.mLoadTasksDone, app.mLoadTaskTotal);
    EXPECT_EQ(app.mTitleScreen, nullptr);
    EXPECT_FALSE(app.GetResourceManager()->IsGroupLoaded("TitleScreen"));

    // Exactly one hand-over: later updates and a late second call change nothing.
    Menu* menu = app.mMenu;
    EXPECT_EQ(CountInTree(app, menu), 1);
    // A first start: the name entry over the menu has the keyboard.
    ASSERT_NE(menu->mAddPlayerBox, nullptr);
    EXPECT_EQ(app.GetWidgetManager()->mFocusWidget, menu->mAddPlayerBox->mEdit);
    RunUntil(app, [] { return false; }, 300);
    EXPECT_EQ(app.mMenu, menu);
    EXPECT_EQ(CountInTree(app, menu), 1);
    EXPECT_EQ(app.mCurrentTune, kTuneMenu);
    EXPECT_GT(app.MixPeak(4410), 0);
}

TEST_F(GameAppRun, MenuLinksActOnTheReleaseOverThemAndQuickGameTakesTheMenuOutOfTheTree)
{
    HeadlessGame app;
    ReachMenu(app);
    Menu* menu = app.mMenu;
    ASSERT_NE(menu->mMenuBox, nullptr);
    MenuLink* quick = menu->mMenuBox->mQuickGameLink;
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(CountInTree(app, quick), 1);
    EXPECT_TRUE(quick->mDoFinger);
    // The links stand one under another in the order Career, Quick Game, Credits, Options, Quit.
    const auto links = menu->mMenuBox->Links();
    EXPECT_LT(links[0]->mY, links[1]->mY);
    EXPECT_LT(links[1]->mY, links[3]->mY);
    EXPECT_LT(links[3]->mY, links[2]->mY);
    EXPECT_LT(links[2]->mY, links[4]->mY);

    // Pressed, then released away from the link: nothing.
    Click(app, quick, 0, 300);
    EXPECT_EQ(app.mMenu, menu);
    // Released over it: the game starts; the menu leaves the tree before its deletion.
    Click(app, quick);
    EXPECT_TRUE(app.mQuickGame);
    EXPECT_EQ(app.mMenu, nullptr);
    EXPECT_EQ(CountInTree(app, menu), 0);
    EXPECT_EQ(CountInTree(app, quick), 0);
    app.FlushDeferredDeletes();
    app.GuardedUpdateTick();
}

TEST_F(GameAppRun, TheLogoButtonOpensTheWebsiteShortcut)
{
    // A stand-in browser launcher that notes what it was asked to open.
    fs::create_directories(folder / "bin");
    const fs::path opened = folder / "opened.txt";
    std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\necho \"$@\" >> '" << opened.string() << "'\n";
    fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", ((folder / "bin").string() + ":" + path).c_str(), 1);

    HeadlessGame app;
    ReachMenu(app);
    Menu* menu = app.mMenu;
    ASSERT_TRUE(menu->mLogoShown);
    ASSERT_TRUE(menu->mLogoButton->mVisible);
    Click(app, menu->mLogoButton);
    // The launcher runs on its own, and its >> makes the file before the line is in it: the
    // file is read once the launcher has ended.
    EXPECT_TRUE(waiting::Until([&] { return waiting::NoChildRunning((folder / "bin/xdg-open").string()); }));
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(waiting::FileText(opened.string()), "http://example.invalid/\n");
}

TEST_F(GameAppRun, TheQuitLinkAsksAndQuitsOnlyOnYes)
{
    HeadlessGame app;
    ReachMenu(app);
    Menu* menu = app.mMenu;
    MenuLink* quit = menu->mMenuBox->mQuitLink;

    app.answer = 1001;
    Click(app, quit);
    EXPECT_EQ(app.quitQuestions, 1);
    EXPECT_FALSE(app.mShutdown);
    EXPECT_EQ(app.mMenu, menu);
    EXPECT_EQ(app.FindDialog(14), nullptr);

    app.answer = 1000;
    Click(app, quit);
    EXPECT_TRUE(app.mShutdown);
    EXPECT_EQ(CountInTree(app, menu), 0);
}

namespace {

// A widget still waiting for deletion when the game closes; it notes what it finds then.
class ClosingProbe : public Widget {
public:
    ClosingProbe(GameApp& app, bool& gameWhole, int& entriesInTree)
        : mApp(app), mGameWhole(gameWhole), mEntriesInTree(entriesInTree)
    {
    }
    ~ClosingProbe() override
    {
        mGameWhole = gGameApp == &mApp;
        const auto& widgets = mApp.GetWidgetManager()->mWidgets;
        mEntriesInTree = int(std::count_if(widgets.begin(), widgets.end(),
                                           [](Widget* w) { return dynamic_cast<AddPlayerBox*>(w); }));
    }

private:
    GameApp& mApp;
    bool& mGameWhole;
    int& mEntriesInTree;
};

}  // namespace

// Closed during the first start's name entry, with a widget still queued: the queue is
// emptied while the game is whole, after the entry has closed through the game.
TEST_F(GameAppRun, ClosingTheGameDeletesTheQueuedWidgetsWhileItIsWhole)
{
    bool gameWhole = false;
    int entriesInTree = -1;
    {
        HeadlessGame app;
        ReachMenuAsIs(app);
        ASSERT_NE(app.mMenu->mAddPlayerBox, nullptr);
        app.DeferWidgetDelete(new ClosingProbe(app, gameWhole, entriesInTree));
    }
    EXPECT_TRUE(gameWhole);
    EXPECT_EQ(entriesInTree, 0);
    EXPECT_EQ(gGameApp, nullptr);
}

TEST_F(GameAppRun, AltF4AsksStopsTheBoardLetsTheCursorGoAndQuitsOnYes)
{
    HeadlessGame app;
    app.mIsWindowed = true;
    app.Init();
    ASSERT_NE(app.MainWindow(), nullptr);
    app.mBoard = new Board(&app);
    app.mWantCursorClip = true;
    const uint32_t window = app.MainWindow()->Id();
    plat::ClearWindowMessages();

    const auto altF4 = [&] {
        app.WindowProc({window, plat::WM_SYSKEYDOWN, plat::VK_F4, 1});
        plat::WindowMessage close;
        ASSERT_TRUE(plat::PeekWindowMessage(close));
        ASSERT_EQ(close.message, plat::WM_CLOSE);
        app.WindowProc(close);
        app.HandleQueuedMessages(false);
    };
    app.answer = 1001;
    altF4();
    EXPECT_GT(app.quitQuestions, 0);
    EXPECT_TRUE(app.boardStoppedDuringQuestion);
    EXPECT_FALSE(app.clipWantedDuringQuestion);
    EXPECT_FALSE(app.mShutdown);
    // Play goes on after a no.
    EXPECT_FALSE(app.mBoard->mDialogWindowActive);
    EXPECT_TRUE(app.mWantCursorClip);

    app.answer = 1000;
    altF4();
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(GameAppRun, TunesSwitchWithFadesAndBadRequestsAreIgnored)
{
    HeadlessGame app;
    app.mIsWindowed = true;
    app.Init();
    BassMusicInterface* music = app.Music();
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(app.mCurrentTune, kTuneMenu);
    ASSERT_NE(music->FindSong(kTuneMenu), nullptr);
    EXPECT_EQ(music->FindSong(kTuneMenu)->volume, 1.0);  // the menu tune starts at once

    // The game tune fades in from silence; the menu tune is let go at once.
    app.SwapTheMusic(kTuneGame);
    EXPECT_EQ(app.mCurrentTune, kTuneGame);
    EXPECT_EQ(music->FindSong(kTuneMenu), nullptr);
    ASSERT_NE(music->FindSong(kTuneGame), nullptr);
    EXPECT_EQ(music->FindSong(kTuneGame)->volume, 0.0);
    EXPECT_TRUE(music->IsSongPlaying(kTuneGame));
    const int quiet = app.MixPeak(441);
    for (int i = 0; i < 250; ++i) app.UpdateTick();
    EXPECT_NEAR(music->FindSong(kTuneGame)->volume, 0.5, 1e-9);  // 0.002 per update
    EXPECT_GT(app.MixPeak(4410), quiet);

    // The same tune again, or an id out of range: the current tune plays on.
    for (int bad : {int(kTuneGame), 3, -2}) {
        app.SwapTheMusic(bad);
        EXPECT_EQ(app.mCurrentTune, kTuneGame) << bad;
        EXPECT_TRUE(music->IsSongPlaying(kTuneGame)) << bad;
    }

    // Silence: the tune is let go and nothing is loaded.
    app.SwapTheMusic(kTuneNone);
    EXPECT_EQ(app.mCurrentTune, kTuneNone);
    EXPECT_EQ(music->FindSong(kTuneGame), nullptr);
    app.MixPeak(4410);
    EXPECT_EQ(app.MixPeak(4410), 0);
    // Effects reach the mixer too.
    app.PlaySoundPanned(DLG_BTN_SND, 0.0f, 1.0f, false);
    EXPECT_GT(app.MixPeak(4410), 0);
}

namespace {

class PanRecorder : public GameApp {
public:
    void PlaySoundByIdPanned(int id, int pan) override { played = {id, pan, true}; }
    void PlaySoundById(int id) override { played = {id, 0, false}; }
    struct Play {
        int id = -1;
        int pan = 0;
        bool panned = false;
    } played;
};

}  // namespace

TEST(GameAppSounds, APositionIsAPanFractionOrAScreenX)
{
    const struct {
        float position;
        int pan;
        bool panned;
    } cases[] = {
        {0.5f, 5000, true},     {1.0f, 10000, true},     {0.0f, 0, false},       {640.0f, 0, false},
        {1280.0f, 10000, true}, {-0.2f, -10003, true},   {320.0f, -5000, true},  {960.0f, 5000, true},
        {400.0f, -3750, true},  {1300.0f, 10312, true},
    };  // a screen x pans across the 1280-wide logical screen
    PanRecorder app;
    for (const auto& c : cases) {
        app.played = {};
        app.PlaySoundPanned(7, c.position, 1.0f, false);
        EXPECT_EQ(app.played.id, 7) << c.position;
        EXPECT_EQ(app.played.pan, c.pan) << c.position;
        EXPECT_EQ(app.played.panned, c.panned) << c.position;
    }
}

TEST(GameAppWindow, TheWindowFitsTheWorkAreaAtSixteenToNine)
{
    const struct {
        int right, bottom;
        bool windowed;
        int appWidth, appHeight, actualWidth, actualHeight;
    } cases[] = {
        {1920, 1040, true, 1836, 1033, 1848, 1040},   // wider than 16:9
        {1280, 1024, true, 1281, 720, 1280, 720},     // taller: the ceiling of 1280 / (16/9)
        {1920, 1080, false, 1920, 1080, 1920, 1080},  // exactly 16:9 is its own area
        {1920, 1200, false, 1920, 1080, 1920, 1080},
        {2560, 1080, false, 1920, 1080, 1920, 1080},
    };
    for (const auto& c : cases) {
        WindowFitInput input;
        input.workRight = c.right;
        input.workBottom = c.bottom;
        const WindowSizes sizes = FitWindowSizes(input, c.windowed, WindowSizes{});
        EXPECT_EQ(sizes.appWidth, c.appWidth) << c.right << "x" << c.bottom;
        EXPECT_EQ(sizes.appHeight, c.appHeight) << c.right << "x" << c.bottom;
        EXPECT_EQ(sizes.actualWidth, c.actualWidth) << c.right << "x" << c.bottom;
        EXPECT_EQ(sizes.actualHeight, c.actualHeight) << c.right << "x" << c.bottom;
    }
}

TEST(GameAppShipLoading, ThePauseHandshakeHoldsTheLoaderBetweenShipGroups)
{
    plat::VirtualClock clock(5000);
    clock.Install();
    GameApp app;

    // Requested, held at the loader's next pause point, resumed by the level loader.
    std::atomic<bool> loaderBack{false};
    plat::DebugClearCaptured();
    std::thread loader([&] {
        while (app.mShipLoadPause != kShipLoadPauseRequested) std::this_thread::yield();
        app.WaitIfShipLoadingPaused();
        loaderBack = true;
    });
    app.RequestShipLoadingPause();
    EXPECT_EQ(app.mShipLoadPause, kShipLoadPaused);
    EXPECT_FALSE(loaderBack);
    app.ResumeShipLoading();
    loader.join();
    EXPECT_TRUE(loaderBack);
    EXPECT_EQ(app.mShipLoadPause, kShipLoadResume);
    const std::string trace = plat::DebugCaptured();
    for (const char* line : {"Waiting till current ship finishes loading...\n", "Done. Loading ships paused.\n",
                             "Loading ships paused.\n", "Loading ships resumed.\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;

    // No request: a pause point passes at once.
    app.WaitIfShipLoadingPaused();
    EXPECT_EQ(app.mShipLoadPause, kShipLoadResume);

    // The last group loads without a pause point: the wait ends on the all-loaded flag.
    std::thread lastGroup([&] {
        while (app.mShipLoadPause != kShipLoadPauseRequested) std::this_thread::yield();
        app.mAllShipsLoaded = true;
    });
    app.RequestShipLoadingPause();
    lastGroup.join();
    EXPECT_EQ(app.mShipLoadPause, kShipLoadPauseRequested);
    app.ResumeShipLoading();

    // Everything loaded: nothing is requested, nothing waited for.
    app.mShipLoadPause = kShipLoadIdle;
    plat::DebugClearCaptured();
    app.RequestShipLoadingPause();
    EXPECT_EQ(app.mShipLoadPause, kShipLoadIdle);
    EXPECT_EQ(plat::DebugCaptured(), "");

    // A shut-down frees a held loader.
    app.mShipLoadPause = kShipLoadPauseRequested;
    std::thread held([&] { app.WaitIfShipLoadingPaused(); });
    while (app.mShipLoadPause != kShipLoadPaused) std::this_thread::yield();
    app.mShutdown = true;
    held.join();
    EXPECT_EQ(app.mShipLoadPause, kShipLoadPaused);
}

TEST_F(GameAppRun, QuittingAGameTakesTheBoardDownEvenWhenTheMenuCannotBeReloaded)
{
    HeadlessGame app;
    ReachMenu(app);
    WidgetManager* manager = app.GetWidgetManager();
    const auto startBoard = [&] {
        app.StartGame(0);
        app.SwapTheMusic(kTuneGame);
        app.FlushDeferredDeletes();
    };

    // Back to a plain menu and its tune.
    startBoard();
    Board* board = app.mBoard;
    app.QuitToMenu();
    EXPECT_EQ(app.mBoard, nullptr);
    EXPECT_EQ(CountInTree(app, board), 0);
    ASSERT_NE(app.mMenu, nullptr);
    EXPECT_EQ(CountInTree(app, app.mMenu), 1);
    EXPECT_EQ(manager->mFocusWidget, app.mMenu);
    EXPECT_EQ(app.mCurrentTune, kTuneMenu);
    EXPECT_FALSE(app.mLoadFailed);
    app.FlushDeferredDeletes();

    // The menu's images cannot be read again: the board, whose images were let go, is
    // already out of the tree when the failure is reported.
    startBoard();
    board = app.mBoard;
    ResourceManager* resources = app.GetResourceManager();
    resources->SetAllowMissingImages(false);
    resources->SetLoadPathPrefix(folder.string() + "/nowhere/");
    app.QuitToMenu();
    resources->SetLoadPathPrefix("");
    EXPECT_TRUE(app.mLoadFailed);
    EXPECT_EQ(app.mBoard, nullptr);
    EXPECT_EQ(CountInTree(app, board), 0);
    EXPECT_EQ(app.mMenu, nullptr);
}

TEST_F(GameAppRun, AltEnterSwitchesTheScreenModeAndThePlayersProfileRemembersIt)
{
    HeadlessGame app;
    app.mIsWindowed = true;
    app.Init();
    ASSERT_NE(app.mProfile, nullptr);
    ASSERT_NE(app.MainWindow(), nullptr);
    for (const bool windowedAfter : {false, true}) {
        plat::DebugClearCaptured();
        app.WindowProc({app.MainWindow()->Id(), plat::WM_SYSKEYDOWN, plat::VK_RETURN, 1});
        EXPECT_EQ(app.WindowProc({app.MainWindow()->Id(), plat::WM_SYSCHAR, '\r', 1}), 0);
        EXPECT_NE(plat::DebugCaptured().find(FormatString("SET FULLSCREEN [%d] via Alt-Enter\n", int(!windowedAfter))),
                  std::string::npos);
        app.HandleQueuedMessages(false);
        EXPECT_EQ(app.mIsWindowed, windowedAfter);
        EXPECT_EQ(app.mProfile->mFullScreen, !windowedAfter);
    }
}

TEST_F(GameAppRun, EveryGameDialogHasTheSameBoxAndOnlyItsListedButtonsAct)
{
    HeadlessGame app;
    app.mIsWindowed = true;
    app.Init();
    ASSERT_TRUE(app.mInitDone);

    // One box, whatever the texts.
    const struct {
        int id;
        std::string lines;
    } opened[] = {{14, "?"}, {15, std::string(600, 'x')}, {19, ""}, {20, "Choose"}};
    for (const auto& o : opened) {
        Dialog* dialog = app.ShowDialog(o.id, false, "Header", o.lines, "", Dialog::BUTTONS_YES_NO);
        ASSERT_NE(dialog, nullptr) << o.id;
        EXPECT_EQ(dialog->mX, 215) << o.id;
        EXPECT_EQ(dialog->mY, 198) << o.id;
        EXPECT_EQ(dialog->mWidth, 370) << o.id;
        EXPECT_EQ(dialog->mHeight, 250) << o.id;
    }

    // The file chooser's yes keeps it open; its no closes it.
    app.FindDialog(20)->OnButtonPressed(Dialog::IdYes);
    ASSERT_NE(app.FindDialog(20), nullptr);
    app.FindDialog(20)->OnButtonPressed(Dialog::IdNo);
    EXPECT_EQ(app.FindDialog(20), nullptr);
    // A dialog whose buttons are not the application's business stays.
    app.FindDialog(19)->OnButtonPressed(Dialog::IdYes);
    app.FindDialog(19)->OnButtonPressed(Dialog::IdNo);
    EXPECT_NE(app.FindDialog(19), nullptr);
    // The new-career question's no is remembered as the answer.
    app.mDialogAnswer = 1;
    app.FindDialog(15)->OnButtonPressed(Dialog::IdNo);
    EXPECT_EQ(app.mDialogAnswer, 0);
    EXPECT_EQ(app.FindDialog(15), nullptr);
    app.FindDialog(14)->OnButtonPressed(Dialog::IdYes);
    EXPECT_EQ(app.FindDialog(14), nullptr);
}

TEST_F(GameAppRun, QuittingToTheMenuWithoutABoardLetsNoGroupGo)
{
    HeadlessGame app;
    ReachMenu(app);
    const auto box = unsigned(reinterpret_cast<uintptr_t>(app.mMenu->mMenuBox));
    plat::DebugClearCaptured();
    app.StartGame(0);
    ASSERT_EQ(app.mMenu, nullptr);
    EXPECT_NE(plat::DebugCaptured().find(FormatString("MenuBox widget is %X\n", box)), std::string::npos);
    // The mission's board goes before it has drawn anything.
    ASSERT_NE(app.mBoard, nullptr);
    app.GetWidgetManager()->RemoveWidget(app.mBoard);
    delete app.mBoard;
    app.mBoard = nullptr;
    ResourceManager* resources = app.GetResourceManager();
    ASSERT_FALSE(resources->IsGroupLoaded("Menu"));
    // A group a mission would have loaded.
    ASSERT_TRUE(resources->LoadGroup("Boat1"));
    app.SwapTheMusic(kTuneGame);
    const int progress = app.mLoadTasksDone;

    app.QuitToMenu();
    ASSERT_NE(app.mMenu, nullptr);
    EXPECT_FALSE(app.mMenu->mAutoStart);
    EXPECT_EQ(CountInTree(app, app.mMenu), 1);
    EXPECT_EQ(app.GetWidgetManager()->mFocusWidget, app.mMenu);
    EXPECT_EQ(app.mCurrentTune, kTuneMenu);
    EXPECT_TRUE(resources->IsGroupLoaded("Boat1"));
    EXPECT_FALSE(resources->IsGroupLoaded("Menu"));
    EXPECT_EQ(app.mLoadTasksDone, progress);
}

TEST_F(GameAppRun, CareerWithACompletedGameAsksForANewCareerFirst)
{
    HeadlessGame app;
    ReachMenu(app);
    ASSERT_TRUE(app.mProfile->Select("Ada"));
    app.mProfile->mRank = kTopRank;
    Menu* menu = app.mMenu;
    MenuLink* career = menu->mMenuBox->mCareerLink;

    // No: the question goes and the menu stays as it was.
    Click(app, career);
    Dialog* question = app.FindDialog(15);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->mDialogLines, Localization::GetString(128));
    EXPECT_EQ(question->mDialogHeader, Localization::GetString(129));
    question->OnButtonPressed(Dialog::IdNo);
    EXPECT_EQ(app.FindDialog(15), nullptr);
    RunUntil(app, [] { return false; }, 5);
    EXPECT_EQ(app.mMenu, menu);
    EXPECT_EQ(app.mProfile->mRank, kTopRank);

    // Yes: at the next update the rank starts again from 0, saved, and the career goes on
    // without asking again.
    Click(app, career);
    ASSERT_NE(app.FindDialog(15), nullptr);
    app.FindDialog(15)->OnButtonPressed(Dialog::IdYes);
    EXPECT_EQ(app.mDialogAnswer, 1);
    EXPECT_TRUE(menu->mNewCareerRequested);
    EXPECT_EQ(app.FindDialog(15), nullptr);
    app.GuardedUpdateTick();
    EXPECT_FALSE(menu->mNewCareerRequested);
    EXPECT_EQ(app.mProfile->mRank, 0);
    EXPECT_EQ(app.FindDialog(15), nullptr);
    EXPECT_FALSE(app.mQuickGame);
    PlayerProfile saved;
    ASSERT_TRUE(saved.Load("Ada"));
    EXPECT_EQ(saved.mRank, 0);
}

TEST_F(GameAppRun, AnAutoStartMenuStartsTheNextMissionUnlessTheGameIsComplete)
{
    for (const int rank : {3, kTopRank}) {
        HeadlessGame app;
        ReachMenu(app);
        app.mProfile->mRank = rank;
        app.StartGame(0);
        app.mQuickGame = true;
        app.ReturnToMenu();
        Menu* menu = app.mMenu;
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->mAutoStart);
        // Nothing starts while the old board is still to be deleted.
        app.GuardedUpdateTick();
        EXPECT_EQ(app.mMenu, menu);
        EXPECT_EQ(app.mBoard, nullptr);
        EXPECT_EQ(app.FindDialog(15), nullptr);
        app.FlushDeferredDeletes();
        app.GuardedUpdateTick();
        if (rank == kTopRank) {
            EXPECT_NE(app.FindDialog(15), nullptr);
            EXPECT_EQ(app.mMenu, menu);
        } else {
            EXPECT_FALSE(app.mQuickGame);
            EXPECT_EQ(app.FindDialog(15), nullptr);
            EXPECT_EQ(app.mMenu, nullptr);  // the game has started
        }
        app.FlushDeferredDeletes();
    }
}

TEST_F(GameAppRun, TheMenuBoxCarriesItsLinksAlongAndAnAutoStartMenuDrawsNothing)
{
    HeadlessGame app;
    ReachMenu(app);
    MenuBox* box = app.mMenu->mMenuBox;
    for (const bool on : {false, true}) {
        box->SetVisible(on);
        box->SetDisabled(!on);
        for (MenuLink* link : box->Links()) {
            EXPECT_EQ(link->mVisible, on);
            EXPECT_EQ(link->mDisabled, !on);
        }
    }

    // Everything the menu puts up, drawn onto a black screen.
    const auto drawnPixels = [&] {
        MemoryImage screen;
        screen.Create(gGameWidth, gGameHeight);
        Graphics g(&screen);
        Menu* menu = app.mMenu;
        std::vector<Widget*> parts = {menu, menu->mMenuBox};
        for (MenuLink* link : menu->mMenuBox->Links()) parts.push_back(link);
        for (Widget* part : parts) {
            g.Translate(part->mX, part->mY);
            part->Draw(&g);
            g.Translate(-part->mX, -part->mY);
        }
        int drawn = 0;
        for (int i = 0; i < gGameWidth * gGameHeight; ++i) drawn += screen.GetPixels()[i] != 0;
        return drawn;
    };
    EXPECT_GT(drawnPixels(), 0);
    app.StartGame(0);
    app.ReturnToMenu();
    ASSERT_TRUE(app.mMenu->mAutoStart);
    EXPECT_EQ(drawnPixels(), 0);
}

namespace {

// A first run that leaves the player "Bo" with that screen mode; `more` is what else it does.
void LeaveBo(bool fullScreen, const std::function<void(HeadlessGame&)>& more = nullptr)
{
    HeadlessGame first;
    first.mIsWindowed = true;
    first.Init();
    ASSERT_TRUE(first.mProfile->Select("Bo"));
    first.mProfile->mFullScreen = fullScreen;
    ASSERT_TRUE(first.mProfile->Save());
    if (more) more(first);
}

}  // namespace

// A full screen the display refuses leaves the game in a window; the player's record and
// file say so.
TEST_F(GameAppRun, AFullScreenTheDisplayRefusesIsAWindowInThePlayersProfileToo)
{
    ASSERT_NO_FATAL_FAILURE(LeaveBo(true));
    HeadlessGame app;
    app.mIsWindowed = true;
    app.mFullScreenRefused = true;
    app.Init();
    ASSERT_TRUE(app.mProfile->mLoaded);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_FALSE(app.mProfile->mFullScreen);
    PlayerProfile saved;
    ASSERT_TRUE(saved.Load("Bo"));
    EXPECT_FALSE(saved.mFullScreen);
}

TEST_F(GameAppRun, StartUpFollowsTheLastPlayersScreenModeAndForgetsTheSpaceBarSetting)
{
    ASSERT_NO_FATAL_FAILURE(LeaveBo(false, [](HeadlessGame& first) {
        ASSERT_TRUE(first.WriteRegInt("ShootWithSpaceBar", 1));
    }));
    HeadlessGame app;
    EXPECT_FALSE(app.mIsWindowed);  // the game's own default
    app.Init();
    ASSERT_TRUE(app.mInitDone);
    ASSERT_TRUE(app.mProfile->mLoaded);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_FALSE(app.mShootWithSpaceBar);
    app.SaveSettingsToRegistry();
    int32_t shoot = -1;
    EXPECT_TRUE(app.ReadRegInt("ShootWithSpaceBar", shoot));
    EXPECT_EQ(shoot, 0);

    // The rank names are the text table's own texts, not copies.
    EXPECT_EQ(gRankNames[2], Localization::GetCString(62));
    EXPECT_EQ(gRankNamesShort[2], Localization::GetCString(82));
    EXPECT_EQ(gRankNames[11], Localization::GetCString(80));
}

TEST_F(GameAppRun, LoadingDoneEarlyTheMenuComesAtTheFirstUpdateAfterTheLastPagesHold)
{
    HeadlessGame app;
    app.mIsWindowed = true;
    plat::DebugClearCaptured();
    app.Init();
    ASSERT_NE(app.mTitleScreen, nullptr);
    app.StartLoadingThread();
    ASSERT_TRUE(waiting::Until([&] { return app.mLoadingThreadDone.load(); }));
    ASSERT_TRUE(app.mAllShipsLoaded);

    // The groups in their order, each announced as the loading goes.
    const std::string trace = plat::DebugCaptured();
    size_t at = 0;
    for (const char* line : {"Loading Common resource section\n", "Loading Fonts resource section\n",
                             "Done loading fonts.\nLoading TitleScreen resources...\n",
                             "Done loading TitleScreen resource block\n", "Loading Game res block\n",
                             "Done.\nLoading PelloranIcon res block\n", "Loading Pelloran Icon res block\n",
                             "Done.\nLoading Menu res block\n", "Started loading ships\n", "Loaded 1 ships\n",
                             "Loaded 23 ships\n"}) {
        at = trace.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
        if (at == std::string::npos) return;
    }

    TitleScreen* title = app.mTitleScreen;
    ASSERT_TRUE(RunUntil(app, [&] { return title->mPage == TitleScreen::kLastPage && title->mHolding; }));
    EXPECT_EQ(title->mAlpha, 255);
    const uint32_t holdEnd = title->mHoldUntil;
    while (int32_t(clock.NowMs() + 10 - holdEnd) <= 0) {
        clock.AdvanceMs(10);
        app.GuardedUpdateTick();
        ASSERT_EQ(app.mMenu, nullptr);
    }
    // The update past the hold ends it; the next one puts up the menu.
    clock.AdvanceMs(10);
    app.GuardedUpdateTick();
    EXPECT_EQ(app.mMenu, nullptr);
    clock.AdvanceMs(10);
    app.GuardedUpdateTick();
    EXPECT_NE(app.mMenu, nullptr);
    EXPECT_EQ(app.mTitleScreen, nullptr);
}

TEST_F(GameAppRun, StartUpLoadsTheHighScoreFile)
{
    gHighScoreBlock = HighScoreBlock{};
    gHighScoreBlock.topTen[0].score = 4000000;
    gHighScoreBlock.topTen[0].defaultIndex = kPlayerTopTenRow;
    gHighScoreBlock.levels[7].bestTimeSec = 321;
    SetUserDataDir();
    ASSERT_TRUE(SaveHighScores());
    gHighScoreBlock = HighScoreBlock{};

    HeadlessGame app;
    app.mIsWindowed = true;
    app.Init();
    EXPECT_EQ(gHighScoreBlock.topTen[0].score, 4000000);
    EXPECT_EQ(gHighScoreBlock.levels[7].bestTimeSec, 321);
    EXPECT_EQ(gHighScoreBlock.levels[8].bestTimeSec, 0);
}

TEST_F(GameAppRun, StartUpWithoutAHighScoreFileSetsTheDefaults)
{
    gHighScoreBlock = HighScoreBlock{};
    HeadlessGame app;
    app.mIsWindowed = true;
    app.Init();
    EXPECT_EQ(gHighScoreBlock.topTen[9].score, 500000);
    EXPECT_EQ(gHighScoreBlock.levels[8].bestTimeSec, kNoBestTime);
    EXPECT_EQ(gHighScoreBlock.levels[119].timeRank, 12);
}
