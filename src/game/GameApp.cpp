#include "game/GameApp.h"

#include "base/CommonUtils.h"
#include "base/GameLog.h"
#include "board/Board.h"
#include "board/MissionTable.h"
#include "catalogue/GroupBinders.h"
#include "game/GameStaticData.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "platform/Cp1251.h"
#include "platform/DebugLog.h"
#include "platform/Window.h"
#include "resources/ImageLib.h"
#include "resources/ResourceManager.h"
#include "screens/HighScores.h"
#include "screens/Menu.h"
#include "screens/OptionsDialog.h"
#include "screens/TitleScreen.h"
#include "widgets/WidgetManager.h"

#include <cmath>

namespace Lumo {

GameApp* gGameApp = nullptr;
int gMaxAppWindowWidth = 0;
int gMaxAppWindowHeight = 0;
int gAppWindowWidth = 0;
int gAppWindowHeight = 0;
int gActualWindowWidth = 0;
int gActualWindowHeight = 0;
const char* gRankNames[12] = {};
const char* gRankNamesShort[12] = {};

namespace {

constexpr float kWideRatio = 16.0f / 9.0f;

constexpr int kRankTextIds[12] = {59, 60, 62, 64, 66, 68, 70, 72, 74, 76, 78, 80};
constexpr int kShortRankTextIds[12] = {59, 60, 82, 64, 83, 84, 85, 72, 74, 76, 78, 80};

}  // namespace

WindowSizes FitWindowSizes(const WindowFitInput& in, bool windowed, const WindowSizes& previous)
{
    WindowSizes out = previous;
    if (windowed) {
        out.maxWidth = in.workRight - 2 * in.sizingFrameWidth + 1;
        out.maxHeight = in.workBottom - in.captionHeight - in.sizingFrameHeight - 7;
        plat::DebugOutput(FormatString("Windowed (GameApp) max_app_window_height[%d]\n", out.maxHeight));
        if (float(in.workRight) / float(in.workBottom) > kWideRatio) {
            out.actualWidth = int(float(in.workBottom) * kWideRatio);
            out.actualHeight = in.workBottom;
        } else {
            out.actualWidth = in.workRight;
            out.actualHeight = int(std::ceil(float(in.workRight) / kWideRatio));
        }
    } else {
        out.maxWidth = in.workRight;
        out.maxHeight = in.workBottom;
        plat::DebugOutput(FormatString("Full screen (GameApp) max_app_window_height[%d]\n", out.maxHeight));
    }
    // An area of exactly 16:9 is its own 16:9 area: the first rule takes it.
    const float ratio = float(out.maxWidth) / float(out.maxHeight);
    if (ratio >= kWideRatio) {
        out.appWidth = int(float(out.maxHeight) * kWideRatio);
        out.appHeight = out.maxHeight;
    } else {
        out.appWidth = out.maxWidth;
        out.appHeight = windowed ? int(float(out.maxWidth) / kWideRatio)
                                 : int(float(out.maxWidth) / kWideRatio + 0.5f);
    }
    if (!windowed) {
        out.actualWidth = out.appWidth;
        out.actualHeight = out.appHeight;
    }
    return out;
}

GameApp::GameApp()
{
    GameLogWrite("GameApp::GameApp() {");
    gGameApp = this;
    mIsWindowed = false;
    // The settings key is the product's; the single-copy names and the title are the game's.
    mRegistryKey = "Saltmere 3";
    mProductName = Localization::GetString(47);
    mTitle = Localization::GetString(48);
    mMusicVolume = 0.85;
    mEffectsVolume = 0.35;
    mColorDepth = 32;
    mVsyncPacing = true;
    mGameWindowWidth = gGameWidth;
    mGameWindowHeight = gGameHeight;
    // The system metrics and the work area are not read here: they only went to the game
    // log, which writes nothing, and no code reads them. The work area is asked for where
    // the window is fitted.
    // The capability test runs at start-up and switches the 3-D route on when it passes;
    // any renderer with a few megabytes to spare does.
    mWant3DTest = true;
    mAutoEnable3D = true;
    mMinVidMemory = 16;
    mRecVidMemory = 32;
    InitLevelTable();
    SetAbsTimeOfPauseStart(0);
    SetLostFocusDuringDialog(false);
    GameLogWrite("GameApp::GameApp() }");
}

GameApp::~GameApp()
{
    mWantCursorClip = false;
    mCursorClipApplied = false;
    ReleaseCursorConfinement();
    if (mBoard) {
        mWidgetManager->RemoveWidget(mBoard);
        delete mBoard;
        mBoard = nullptr;
    }
    // The menu with the boxes open on it, the dialogs and every widget still waiting for
    // deletion go while this object is whole: their destructors write into it, and the boxes
    // close through gGameApp.
    TakeDownMenu();
    RemoveAllDialogs();
    FlushDeferredDeletes();
    gGameApp = nullptr;
    mProfile.reset();
    if (mTitleScreen) {
        if (mWidgetManager) mWidgetManager->RemoveWidget(mTitleScreen);
        delete mTitleScreen;
        mTitleScreen = nullptr;
    }
    // The loading thread may still be loading and binding groups when the game goes before
    // the run ended it (a failed start): it must be done before the groups are let go.
    WaitForLoadingThread();
    mResourceManager->UnloadGroup("TitleScreen");
    mResourceManager->UnloadGroup("Game");
}

void GameApp::InitLevelTable()
{
    for (int level = 0; level < kCareerMissions; ++level) gMissionTable[size_t(level)].mTorpedoSupply = 100000;
}

void GameApp::FitWindow()
{
    const plat::WorkArea work = plat::DesktopWorkArea();
    WindowFitInput input;
    input.workRight = work.x + work.width;
    input.workBottom = work.y + work.height;
    if (input.workRight <= 0 || input.workBottom <= 0) {
        input.workRight = gGameWidth;
        input.workBottom = gGameHeight;
    }
    // The frame sizes stay 0: the fit runs before the window exists, so no frame is known
    // yet. The window itself is fitted with its frame when it is created.
    const WindowSizes previous{gMaxAppWindowWidth, gMaxAppWindowHeight, gAppWindowWidth,
                               gAppWindowHeight,   gActualWindowWidth,  gActualWindowHeight};
    const WindowSizes sizes = FitWindowSizes(input, mIsWindowed, previous);
    gMaxAppWindowWidth = sizes.maxWidth;
    gMaxAppWindowHeight = sizes.maxHeight;
    gAppWindowWidth = sizes.appWidth;
    gAppWindowHeight = sizes.appHeight;
    gActualWindowWidth = sizes.actualWidth;
    gActualWindowHeight = sizes.actualHeight;
}

bool GameApp::LoadStartupGroup(const std::string& group, bool (*binder)(ResourceManager*))
{
    if (mResourceManager->LoadGroup(group) && binder(mResourceManager.get())) return true;
    mLoadFailed = true;
    ReportResourceError(true);
    return false;
}

void GameApp::Init()
{
    // The base's initialisation and the player's profile run here, not in the constructor:
    // the base reads the command line, which the process entry hands over between the two,
    // and a constructed game opens no window and reads no player's file until it is started.
    FitWindow();
    LumoAppBase::Init();
    if (mShutdown || !mInitDone) return;
    // The catalogue's globals never outlive what they point at.
    mResourceManager->SetGroupUnloadedListener(UnbindGroup);

    // Reading the last player's profile applied its volumes and screen mode.
    mProfile = std::make_unique<PlayerProfile>();
    KeepScreenModeInProfile();
    mShootWithSpaceBar = false;

    for (int row = 0; row < 10; ++row) gTopTenDefaults[row].name = Localization::GetString(49 + row);
    for (int rank = 0; rank < 12; ++rank) {
        gRankNames[rank] = Localization::GetCString(kRankTextIds[rank]);
        gRankNamesShort[rank] = Localization::GetCString(kShortRankTextIds[rank]);
    }
    if (!LoadHighScores()) ResetTables();

    // A manifest that failed to read is reported now that there is a window.
    if (!mManifestRead) ReportResourceError(true);
    plat::DebugOutput("Loading Common resource section\n");
    if (!LoadStartupGroup("Common", BindCommonResources)) return;
    plat::DebugOutput("Loading Fonts resource section\n");
    if (!LoadStartupGroup("RussianFonts", BindRussianFontsResources)) return;
    plat::DebugOutput("Done loading fonts.\nLoading TitleScreen resources...\n");
    mResourceManager->SetAllowMissingImages(true);
    const bool titleLoaded = LoadStartupGroup("TitleScreen", BindTitleScreenResources);
    mResourceManager->SetAllowMissingImages(false);
    if (!titleLoaded) return;
    plat::DebugOutput("Done loading TitleScreen resource block\n");
    StopDecodingAhead();

    mTitleScreen = new TitleScreen(this);
    mTitleScreen->Resize(0, 0, gGameWidth, gGameHeight);
    mWidgetManager->AddWidget(mTitleScreen);
    mLoadTaskTotal = mResourceManager->CountGroupResources("Game");
}

void GameApp::InitWindowsHook()
{
    mManifestRead = mResourceManager->ReadManifest("properties\\resources.xml");
    if (mManifestRead) DecodeGroupImagesAhead({"Common", "RussianFonts", "TitleScreen"});
}

void GameApp::LoadSettingsFromRegistry()
{
    LumoAppBase::LoadSettingsFromRegistry();
    int32_t value = 0;
    if (ReadRegInt("ShootWithSpaceBar", value)) mShootWithSpaceBar = value == 1;
    else WriteRegInt("ShootWithSpaceBar", mShootWithSpaceBar ? 1 : 0);
}

void GameApp::SaveSettingsToRegistry()
{
    LumoAppBase::SaveSettingsToRegistry();
    WriteRegInt("ShootWithSpaceBar", mShootWithSpaceBar ? 1 : 0);
}

void GameApp::ShutdownHook()
{
    ImageLib::FreeJ2KLibrary();
    mWantCursorClip = false;
    mCursorClipApplied = false;
    ReleaseCursorConfinement();
}

int GameApp::AskExitConfirmation(const std::string& header, const std::string& text)
{
    Board* board = mBoard;
    bool wasDialogActive = false;
    // Play stops while the question is open, as for a board dialog, so a player slow to
    // answer loses neither time on the clock nor a ship; a board paused already stays so.
    const bool stopPlay = board && board->IsRunning() && !board->GetGameplayAndAnimationsArePaused();
    if (board) {
        wasDialogActive = board->IsDialogWindowActive();
        board->SetDialogWindowActive(true);
    }
    if (stopPlay) {
        board->SetGameplayAndAnimationsArePaused(true);
        board->SetAbsTimeOfDialogStart(int(board->ReadTimer()));
    }
    const bool clipWanted = mWantCursorClip, clipped = mCursorClipApplied;
    mWantCursorClip = false;
    mCursorClipApplied = false;
    if (clipped) {
        ReleaseCursorConfinement();
        plat::DebugOutput("4. ClipCursor ( NULL )\n");
    }

    const int answer = LumoAppBase::AskExitConfirmation(
        header, board ? plat::Utf8ToCp1251("Вы согласны выйти и потерять прогресс игры?") : text);

    // As it was, unless the board went meanwhile.
    if (board && board == mBoard) {
        board->SetDialogWindowActive(wasDialogActive);
        if (stopPlay) board->ResumeAfterDialog();
    }
    mWantCursorClip = clipWanted;
    if (clipped) ApplyCursorConfinement("", "4. ", false);
    return answer;
}

void GameApp::SwitchScreenMode(bool wantWindowed, bool is3D, bool force)
{
    LumoAppBase::SwitchScreenMode(wantWindowed, is3D, force);
    plat::DebugOutput(FormatString("SwitchScreenMode done. Windowed[%d]\n", int(wantWindowed)));
    KeepScreenModeInProfile();
    if (auto* options = dynamic_cast<OptionsDialog*>(FindDialog(OptionsDialog::kDialogId))) options->ShowScreenMode();
}

bool GameApp::ToggleFullscreenKey(char c)
{
    // The switch itself, in the deferred pass, stores the new mode in the profile.
    if (c == '\r' && mProfile)
        plat::DebugOutput(FormatString("SET FULLSCREEN [%d] via Alt-Enter\n", int(!mProfile->mFullScreen)));
    return LumoAppBase::ToggleFullscreenKey(c);
}

void GameApp::KeepScreenModeInProfile()
{
    // The player's profile remembers the mode the game shows, however it came (the options,
    // Alt+Enter, a mode the display refused); a player without a file yet (the first start's
    // name not entered) is saved with it when the name is.
    if (mProfile && mProfile->mFullScreen == mIsWindowed) {
        mProfile->mFullScreen = !mIsWindowed;
        if (mProfile->HasFile()) mProfile->Save();
    }
}

}  // namespace Lumo
