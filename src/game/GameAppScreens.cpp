// Switches between the title screen, the menu and the board; the game's dialogs; the tunes
// and the positioned sounds.
#include "game/GameApp.h"

#include "audio/MusicInterface.h"
#include "board/Board.h"
#include "catalogue/GroupBinders.h"
#include "catalogue/ResourceIds.h"
#include "catalogue/SkyGroups.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "platform/DebugLog.h"
#include "resources/ResourceManager.h"
#include "screens/Menu.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

#include <vector>

namespace Lumo {

namespace {

constexpr int kQuitDialog = 14;
constexpr int kNewCareerDialog = 15;
constexpr int kFileChooserDialog = 20;
constexpr int kPhotoDialog = 30;
constexpr int kYesOffset = 2000;
constexpr int kNoOffset = 3000;
constexpr int kQuitChoice = 4;
constexpr int kNoButton = 1001;

constexpr double kFadeOutSpeed = 0.004;
constexpr double kFadeInSpeed = 0.002;

// The groups a game loads beyond the menu's, in the order they are let go.
std::vector<std::string> MissionGroups()
{
    std::vector<std::string> groups = {"Game",     "Objects",  "DAY1",     "DAY2",     "DAY3",
                                       "MORNING1", "MORNING2", "MORNING3", "EVENING1", "EVENING2",
                                       "EVENING3", "NIGHT1",   "NIGHT2",   "NIGHT3"};
    for (const SkyGroupEntry* table : {gSkyDayGroups, gSkyNightGroups, gSkyEveningGroups, gSkyMorningGroups})
        for (int row = 0; row < 10; ++row) groups.push_back(table[row].mGroupName);
    for (int boat = 1; boat <= 5; ++boat) groups.push_back("Boat" + std::to_string(boat));
    return groups;
}

}  // namespace

Dialog* GameApp::CreateDialogById(int id, bool modal, const std::string& header, const std::string& lines,
                                  const std::string& footer, int buttonMode)
{
    auto* dialog = new Dialog(IMAGE_DIALOG_BOX, IMAGE_BUTTON_NORMAL, id, modal, header, lines, footer, buttonMode);
    dialog->mContentInsets = Insets{23, 48, 23, 20};
    dialog->SetButtonFont(FONT_BUTTON);
    dialog->SetLinesFont(FONT_DIALOGTEXT);
    dialog->SetHeaderFont(FONT_DIALOGHEADER);
    dialog->SetColor(0, Color(255, 255, 255));
    dialog->SetColor(1, Color(179, 224, 109));
    dialog->mSpaceAfterHeader = 30;
    dialog->Resize(215, 198, 370, 250);
    return dialog;
}

void GameApp::OnButtonPressed(int id)
{
    switch (id) {
    case kQuitDialog + kYesOffset:
        // The press closes the question before its release could answer it: the press is
        // the answer, or a caller waiting for OK would never see it.
        if (Dialog* dialog = FindDialog(kQuitDialog)) dialog->mResult = Dialog::IdYes;
        CloseDialogById(kQuitDialog);
        break;
    case kNewCareerDialog + kYesOffset:
        mDialogAnswer = 1;
        if (mMenu) mMenu->mNewCareerRequested = true;
        CloseDialogById(kNewCareerDialog);
        break;
    case kNewCareerDialog + kNoOffset:
        mDialogAnswer = 0;
        CloseDialogById(kNewCareerDialog);
        break;
    case kFileChooserDialog + kNoOffset: CloseDialogById(kFileChooserDialog); break;
    case kPhotoDialog + kYesOffset:
        mDialogAnswer = 1;
        CloseDialogById(kPhotoDialog);
        break;
    default: break;
    }
}

void GameApp::PutUpMenu(bool fadeIn, bool autoStart)
{
    mMenu = new Menu(this, fadeIn, autoStart);
    mMenu->Resize(0, 0, gGameWidth, gGameHeight);
    mMenu->CreateEntries();
    mMenu->Resize(0, 0, gGameWidth, gGameHeight);
    mWidgetManager->AddWidget(mMenu);
    // A first run's name entry keeps the keyboard.
    if (!mMenu->mAddPlayerBox) mWidgetManager->SetFocus(mMenu);
}

void GameApp::TakeDownMenu()
{
    // The menu leaves the tree before it is queued: a deleted menu must never be drawn.
    if (!mMenu) return;
    mWidgetManager->RemoveWidget(mMenu);
    DeferWidgetDelete(mMenu);
    mMenu = nullptr;
}

void GameApp::ShowMenu()
{
    mTitleScreen = nullptr;
    mResourceManager->UnloadGroup("TitleScreen");
    PutUpMenu(true, false);
    plat::DebugOutput("Menu shown\n");
}

void GameApp::StartGame(int choice)
{
    if (choice == kQuitChoice) {
        Dialog* dialog = ShowDialog(kQuitDialog, true, Localization::GetString(91), Localization::GetString(180), "",
                                    Dialog::BUTTONS_YES_NO);
        dialog->mResult = Dialog::NoResult;
        if (dialog->WaitForResult(true) == kNoButton) return;
        TakeDownMenu();
        Shutdown();
        return;
    }
    TakeDownMenu();
    mResourceManager->UnloadGroup("Menu");
    mBoard = new Board(this);
    mBoard->Resize(0, 0, gGameWidth, gGameHeight);
    mWidgetManager->AddWidget(mBoard);
    // The board takes the focus without the focus-change notifications.
    mWidgetManager->mFocusWidget = mBoard;
}

void GameApp::ReturnToMenu()
{
    if (mBoard) {
        mWidgetManager->RemoveWidget(mBoard);
        DeferWidgetDelete(mBoard);
        mBoard = nullptr;
    }
    PutUpMenu(false, true);
    SwapTheMusic(kTuneMenu);
}

void GameApp::QuitToMenu()
{
    if (mBoard) {
        for (const std::string& group : MissionGroups())
            if (mResourceManager->IsGroupLoaded(group)) mResourceManager->UnloadGroup(group);
        // The board draws from the groups just let go: it leaves the tree before anything
        // can fail.
        mWidgetManager->RemoveWidget(mBoard);
        DeferWidgetDelete(mBoard);
        mBoard = nullptr;
        if (!LoadGroupInSteps("Menu", BindMenuResources)) return;
    }
    PutUpMenu(false, false);
    SwapTheMusic(kTuneMenu);
}

void GameApp::SwapTheMusic(int tune)
{
    if (tune < kTuneNone || tune > kTuneQuickGame) {
        plat::DebugOutput("ERROR: Incorrect sound ID in GameApp::SwapTheMusic()\n");
        return;
    }
    if (tune == mCurrentTune) {
        plat::DebugOutput("ERROR: playing the same tune when it's already playing - shouldn't do that\n");
        return;
    }
    MusicInterface* music = mMusicInterface.get();
    if (music) {
        if (tune != kTuneNone) music->LoadSong(tune, mTuneFiles[tune]);
        if (mCurrentTune != kTuneNone) music->FadeOutSong(mCurrentTune, true, kFadeOutSpeed);
        if (tune == kTuneMenu) music->PlaySong(tune, 0, false);
        else if (tune != kTuneNone) music->FadeInSong(tune, -1, kFadeInSpeed, false);
        if (mCurrentTune != kTuneNone) music->UnloadSong(mCurrentTune);
    }
    mCurrentTune = tune;
}

void GameApp::PlaySoundPanned(int soundId, float position, float, bool)
{
    // A screen x pans from full left at 0 to full right at the logical screen's width, so a
    // hit in the middle of the board sounds from the middle. Worked in double: a screen x
    // just left of the screen (-0.2) lands on -10003.
    const double x = position;
    const double v = x >= 0.0 && x <= 1.0 ? x : x / (gGameWidth / 2.0) - 1.0;
    const int pan = int(v * 10000.0);
    if (pan != 0) PlaySoundByIdPanned(soundId, pan);
    else PlaySoundById(soundId);
}

void GameApp::SetCurrentPlayerName(const std::string& name) { mProfile->SetName(name); }

}  // namespace Lumo
