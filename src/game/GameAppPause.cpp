// Pause, focus and the cursor confinement: a mission's clock stops while the game is paused
// or in the background, and the cursor stays inside the game while a mission runs.
#include "game/GameApp.h"

#include "audio/MusicInterface.h"
#include "base/CommonUtils.h"
#include "board/Board.h"
#include "game/DrawUtils.h"
#include "platform/DebugLog.h"
#include "platform/Presenter.h"
#include "platform/Window.h"

namespace Lumo {

namespace {

bool BoardRunning(const Board* board) { return board && board->IsRunning(); }

}  // namespace

void GameApp::SetAbsTimeOfPauseStart(unsigned time)
{
    mAbsTimeOfPauseStart = time;
    plat::DebugOutput(FormatString("mAbsTimeOfPauseStart[%d]\n", int(time)));
}

void GameApp::SetLostFocusDuringDialog(bool lost)
{
    mLostFocusDuringDialog = lost;
    plat::DebugOutput(FormatString("mLostFocusDuringDialog[%d]\n", int(lost)));
}

GameApp::ClipRect GameApp::ComputeClipRect(const char* prefix, bool traceWindowedPath)
{
    ClipRect rect;
    if (plat::Window* window = MainWindow()) {
        window->Position(rect.left, rect.top);
        const plat::Size size = window->ClientSize();
        rect.right = rect.left + size.width;
        rect.bottom = rect.top + size.height;
    }
    if (mIsWindowed) {
        if (traceWindowedPath) plat::DebugOutput("### Path 3 (windowed)\n");
        return rect;
    }
    plat::DebugOutput(FormatString("%s### Path 0 (full screen)\n", prefix));
    plat::DebugOutput(FormatString("%smax_app_window_height[%d] app_window_height[%d] actual_window_height[%d]\n",
                                   prefix, gMaxAppWindowHeight, gAppWindowHeight, gActualWindowHeight));
    // The area is the picture as the display shows it, letterboxed across the full-screen
    // window, not the one the sizes above describe: those were fitted to the desktop's work
    // area at start-up (without its panels, or for a window), while full screen covers the
    // whole desktop, and the picture is scaled to it.
    const plat::SurfaceRect picture = plat::LetterboxRect(rect.right - rect.left, rect.bottom - rect.top, mWidth, mHeight);
    if (picture.Width() <= 0) return rect;
    if (picture.Height() != rect.bottom - rect.top) {
        rect.bottom = rect.top + picture.bottom;
        rect.top += picture.top;
        plat::DebugOutput(FormatString("%s### Path 1\n", prefix));
    } else if (picture.Width() != rect.right - rect.left) {
        rect.right = rect.left + picture.right;
        rect.left += picture.left;
        plat::DebugOutput(FormatString("%s### Path 2\n", prefix));
    }
    return rect;
}

void GameApp::ApplyCursorConfinement(const char* pathPrefix, const char* clipPrefix, bool traceWindowedPath)
{
    const ClipRect rect = ComputeClipRect(pathPrefix, traceWindowedPath);
    if (plat::Window* window = MainWindow()) window->ConfineMouse(rect.left, rect.top, rect.right, rect.bottom);
    plat::DebugOutput(FormatString("%sClipCursor t[%d] b[%d]\n", clipPrefix, rect.top, rect.bottom));
    mCursorClipApplied = true;
}

void GameApp::ReleaseCursorConfinement()
{
    if (plat::Window* window = MainWindow()) window->ReleaseMouse();
}

void GameApp::Pause()
{
    plat::DebugOutput("\n#Pause()\n");
    const unsigned now = mBoard ? mBoard->ReadTimer() : 0;
    const bool boardRuns = BoardRunning(mBoard) && !mBoard->GetGameplayAndAnimationsArePaused();
    mFocusLossPaused = false;
    // Only a resume starts a paused tune again, and only a running board is resumed: a
    // screen-mode switch on the menu, before a mission's start or under a board dialog
    // leaves the tune playing.
    if (MusicInterface* music = mMusicInterface.get();
        boardRuns && music && mCurrentTune != kTuneNone && music->IsSongPlaying(mCurrentTune))
        music->PauseSong(mCurrentTune);
    mWantCursorClip = false;
    mCursorClipApplied = false;
    ReleaseCursorConfinement();
    plat::DebugOutput("1. ClipCursor ( NULL )\n");
    if (boardRuns) {
        SetLostFocusDuringDialog(mBoard->GetAbsTimeOfDialogStart() != 0);
        mBoard->SetGameplayAndAnimationsArePaused(true);
        mBoard->MarkDirty();
        // An open dialog's start time already stands for the pause.
        if (mBoard->GetAbsTimeOfDialogStart() == 0) SetAbsTimeOfPauseStart(now);
    } else if (!BoardRunning(mBoard)) {
        // A second pause of a paused board keeps the first pause's start, so the clock is
        // moved on by the whole pause once.
        SetAbsTimeOfPauseStart(0);
    }
}

void GameApp::Unpause(int mode)
{
    plat::DebugOutput("\n#Unpause()\n");
    const unsigned now = mBoard ? mBoard->ReadTimer() : 0;
    if (MusicInterface* music = mMusicInterface.get();
        music && mCurrentTune != kTuneNone && !music->IsSongPlaying(mCurrentTune))
        music->ResumeSong(mCurrentTune);
    mWantCursorClip = true;
    ApplyCursorConfinement("", "2. ", true);
    if (!mBoard) return;
    switch (mode) {
    case 2: mBoard->ResumeAfterDialog(); break;
    case 3: mBoard->SetGameplayAndAnimationsArePaused(true); break;
    default:
        if (!BoardRunning(mBoard)) break;
        mBoard->SetGameplayAndAnimationsArePaused(false);
        mBoard->SetGameStartTime(mBoard->GetGameStartTime() + GetTickDelta(mAbsTimeOfPauseStart, now));
        SetAbsTimeOfPauseStart(0);
        break;
    }
}

// The game keeps no focus flag of its own: the framework's (set from the same activation
// message before GotFocus and LostFocus run, and from a demo in playback) is the one every
// reader uses, so two copies can never disagree.
void GameApp::GotFocus()
{
    plat::DebugOutput("\n#Got Focus\n");
    if (!mFirstFocus && BoardRunning(mBoard) && mBoard->GetGameplayAndAnimationsArePaused()) {
        if (mBoard->GetAbsTimeOfDialogStart() != 0) {
            // A board dialog is open: the board stays paused until the dialog resumes it.
            plat::DebugOutput("Calling Unpause(D) from GotFocus\n");
            Unpause(3);
        } else if (mFocusLossPaused) {
            plat::DebugOutput("Calling Unpause(B) from GotFocus\n");
            Unpause(1);
        }
        // Otherwise the space bar or a screen-mode switch paused it (a switch's new window
        // takes the focus anew): the space bar resumes it.
    }
    mFirstFocus = false;
    mFocusLossPaused = false;
}

void GameApp::LostFocus()
{
    plat::DebugOutput("\n#Lost Focus\n");
    SetLostFocusDuringDialog(false);
    if (mBoard && mBoard->GetOnlyAnimsRunAsDialogActive()) SetLostFocusDuringDialog(true);
    if (BoardRunning(mBoard) && !mBoard->GetGameplayAndAnimationsArePaused()) {
        plat::DebugOutput("Calling Pause() from LostFocus\n");
        Pause();
        mFocusLossPaused = true;
    } else {
        plat::DebugOutput("Did NOT call the Pause() from the LostFocus()\n");
    }
}

void GameApp::UpdateTick()
{
    LumoAppBase::UpdateTick();
    if (mWantCursorClip && !mCursorClipApplied) {
        ApplyCursorConfinement("III. ", "III. 1. ", false);
    } else if (!mWantCursorClip && mCursorClipApplied) {
        ReleaseCursorConfinement();
        plat::DebugOutput("3. ClipCursor ( NULL )\n");
        mCursorClipApplied = false;
    }
}

}  // namespace Lumo
