// The game's application object: the framework's application specialised for this game. It
// loads the game's resource groups (the first ones at start-up, the rest on the loading
// thread), owns the screens and the current player's profile, switches between the screens
// and the tunes, and builds the game's dialogs.
#pragma once
#include "shell/LumoAppBase.h"

#include <atomic>
#include <memory>
#include <string>

namespace Lumo {

class Board;
class Menu;
class PlayerProfile;
class TitleScreen;

// The logical screen the game draws.
inline constexpr int gGameWidth = 1280;
inline constexpr int gGameHeight = 720;

// The largest area the game may use, the 16:9 area inside it, and the game window's size.
extern int gMaxAppWindowWidth;
extern int gMaxAppWindowHeight;
extern int gAppWindowWidth;
extern int gAppWindowHeight;
extern int gActualWindowWidth;
extern int gActualWindowHeight;

// Rank names by rank 0 to 11; they point into the text table.
extern const char* gRankNames[12];
extern const char* gRankNamesShort[12];

// What the window sizes are fitted to: the desktop work area's right and bottom edges and
// the window frame's parts.
struct WindowFitInput {
    int workRight = 0;
    int workBottom = 0;
    int captionHeight = 0;
    int sizingFrameWidth = 0;
    int sizingFrameHeight = 0;
};

struct WindowSizes {
    int maxWidth = 0;
    int maxHeight = 0;
    int appWidth = 0;
    int appHeight = 0;
    int actualWidth = 0;
    int actualHeight = 0;
};

// The window sizes for a windowed or full-screen game; the 16:9 area keeps the values of
// `previous` only where no rule applies.
WindowSizes FitWindowSizes(const WindowFitInput& input, bool windowed, const WindowSizes& previous);

// Tune ids of SwapTheMusic.
enum Tune { kTuneNone = -1, kTuneMenu = 0, kTuneGame = 1, kTuneQuickGame = 2 };

// States of the ship-loading pause handshake between the level loader and the loading
// thread.
enum ShipLoadPause { kShipLoadIdle = 0, kShipLoadPauseRequested = 1, kShipLoadPaused = 2, kShipLoadResume = 3 };

inline constexpr int kShipGroupCount = 23;

class GameApp : public LumoAppBase {
public:
    GameApp();
    ~GameApp() override;

    // The framework's start-up, then the player's profile, the first resource groups and
    // the title screen.
    void Init() override;
    // Reads the resource manifest before the display is set up, so that the start-up
    // groups' images decode meanwhile.
    void InitWindowsHook() override;
    void LoadSettingsFromRegistry() override;
    void SaveSettingsToRegistry() override;
    void ShutdownHook() override;
    void BackgroundLoad() override;
    // The close question stops play on a board, where it warns that the mission is lost,
    // and lets the cursor go; a no puts both back as they were.
    int AskExitConfirmation(const std::string& header, const std::string& text) override;
    // Also remembers the mode in the player's profile and shows it in open options.
    void SwitchScreenMode(bool wantWindowed, bool is3D, bool force) override;
    using LumoAppBase::SwitchScreenMode;
    // Alt+Enter also traces the full-screen flag the player's profile gets.
    bool ToggleFullscreenKey(char c) override;
    Dialog* CreateDialogById(int id, bool modal, const std::string& header, const std::string& lines,
                             const std::string& footer, int buttonMode) override;
    void OnButtonPressed(int id) override;
    using LumoAppBase::OnButtonPressed;

    // Screen switches.
    void ShowMenu();
    void StartGame(int choice);
    void ReturnToMenu();
    void QuitToMenu();

    // Music and positioned sounds: a position in 0..1 is a pan fraction, anything else a
    // screen x (0 left, 400 centre, 800 right). Volume and loop are not used.
    void SwapTheMusic(int tune);
    virtual void PlaySoundPanned(int soundId, float position, float volume, bool loop);
    void SetCurrentPlayerName(const std::string& name);

    // The loading thread's pause point between two ship groups.
    void WaitIfShipLoadingPaused();
    // The level loader's side of the handshake: the request (waits until the loading thread
    // holds or every ship is loaded) and the resume.
    void RequestShipLoadingPause();
    void ResumeShipLoading();
    // Completed handshakes (a resume after the request), one per level loaded.
    int ShipLoadHandshakes() const { return mShipLoadHandshakes; }

    static void InitLevelTable();

    // Pause and focus: the board's clock stops while the game is paused or in the
    // background, and moves on by the paused time afterwards. Unpause mode 2 resumes after
    // a board dialog, 3 keeps the board paused, any other resumes after a pause.
    void Pause() override;
    void Unpause(int mode);
    void GotFocus() override;
    void LostFocus() override;
    // Also keeps the cursor confinement as wanted.
    void UpdateTick() override;
    unsigned GetAbsTimeOfPauseStart() const { return mAbsTimeOfPauseStart; }
    void SetAbsTimeOfPauseStart(unsigned time);
    void SetLostFocusDuringDialog(bool lost);

    // The area the cursor is kept in while a mission runs, in desktop pixels (right and
    // bottom exclusive): the game's picture, letterboxed across the screen, in full screen; the
    // client area in a window.
    struct ClipRect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    ClipRect ComputeClipRect(const char* tracePrefix, bool traceWindowedPath);
    void ApplyCursorConfinement(const char* pathPrefix, const char* clipPrefix, bool traceWindowedPath);
    void ReleaseCursorConfinement();

    Board* mBoard = nullptr;
    bool mQuickGame = false;
    std::atomic<int> mShipsLoaded{0};
    std::atomic<bool> mAllShipsLoaded{false};
    std::atomic<int> mShipLoadPause{kShipLoadIdle};
    TitleScreen* mTitleScreen = nullptr;
    Menu* mMenu = nullptr;
    std::unique_ptr<PlayerProfile> mProfile;
    int mCurrentTune = kTuneNone;
    const char* mTuneFiles[3] = {"music/MenuTune.ogg", "music/GameTune.ogg", "music/QuickGameTune.ogg"};
    int mDialogAnswer = 0;
    bool mWantCursorClip = false;
    bool mCursorClipApplied = false;
    unsigned mAbsTimeOfPauseStart = 0;  // 0: no pause running
    bool mLostFocusDuringDialog = false;
    bool mFirstFocus = true;
    bool mFocusLossPaused = false;  // the running pause came with the focus loss
    bool mShootWithSpaceBar = false;
    std::atomic<bool> mLoadFailed{false};

private:
    // Loads a group one resource at a time, counting progress; false on failure (reported,
    // with the load-failed flag set) or when the program is shutting down.
    bool LoadGroupInSteps(const std::string& group, bool (*binder)(ResourceManager*));
    // Loads and binds a whole group at start-up; false after the fatal report.
    bool LoadStartupGroup(const std::string& group, bool (*binder)(ResourceManager*));
    void FitWindow();
    // The profile's full-screen flag made the mode the game shows, and saved.
    void KeepScreenModeInProfile();
    // A new menu, sized to the screen, in the widget tree, with the focus.
    void PutUpMenu(bool fadeIn, bool autoStart);
    void TakeDownMenu();

    int mShipLoadHandshakes = 0;
    bool mManifestRead = false;
};

extern GameApp* gGameApp;

}  // namespace Lumo
