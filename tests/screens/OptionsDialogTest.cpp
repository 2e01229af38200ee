// The options dialog through the game's real loop: opened from the menu's link and by Escape
// on a running board; the sliders set the volumes and the profile on disk at every step; the
// full-screen box switches the screen mode (and refuses a window when none can be had); OK
// gives the board its clock back, Menu leaves the mission.
#include "screens/OptionsDialog.h"

#include "board/Board.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Image.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "support/BoardFixture.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"
#include "widgets/Slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Lumo;

namespace {

constexpr char kEscape = 27;

using SoundLog = headless::SoundLogGame;

class OptionsRun : public headless::BoardRun {
protected:
    // The menu up for a player of the test's own.
    void MenuFor(SoundLog& app)
    {
        ReachMenu(app);
        ASSERT_TRUE(app.mProfile->Select("Ada"));
        Step(app, 5);
    }

    OptionsDialog* OpenFromMenu(SoundLog& app)
    {
        Click(app, app.mMenu->mMenuBox->mOptionsLink);
        return dynamic_cast<OptionsDialog*>(app.FindDialog(OptionsDialog::kDialogId));
    }

    // Takes the slider's thumb and drags it by each step in turn, then lets it go; after
    // each step, `check` sees the slider's value.
    template <typename Check>
    void Drag(SoundLog& app, Slider* slider, std::initializer_list<int> steps, Check check)
    {
        WidgetManager* manager = app.GetWidgetManager();
        const int thumbW = slider->mThumbImage->GetWidth();
        int x = slider->mX + int((slider->mWidth - thumbW) * slider->mVal) + thumbW / 2;
        const int y = slider->mY + slider->mHeight / 2;
        manager->MouseMove(x, y);
        manager->MouseDown(x, y, 1);
        ASSERT_TRUE(slider->mDragging);
        for (int step : steps) {
            x += step;
            manager->MouseMove(x, y);
            check(slider->mVal);
        }
        manager->MouseUp(x, y, 1);
        check(slider->mVal);
    }

    static PlayerProfile Saved(SoundLog& app)
    {
        PlayerProfile saved;
        EXPECT_TRUE(saved.Load(app.mProfile->mName));
        return saved;
    }
};

}  // namespace

TEST_F(OptionsRun, FromTheMenuTheSlidersSetTheVolumesAndTheSavedProfileAtEveryStep)
{
    SoundLog app;
    MenuFor(app);
    app.SetMusicLevel(0.5);
    app.SetEffectsLevel(0.25);
    app.sounds.clear();
    OptionsDialog* dialog = OpenFromMenu(app);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(app.Count(OPTIONS_DLG_SND), 1);
    EXPECT_EQ(dialog->mMenu, app.mMenu);
    EXPECT_EQ(dialog->mBoard, nullptr);
    EXPECT_EQ(std::tuple(dialog->mX, dialog->mY, dialog->mWidth, dialog->mHeight), std::tuple(455, 110, 370, 500));
    EXPECT_DOUBLE_EQ(dialog->mMusicSlider->mVal, 0.5);
    EXPECT_DOUBLE_EQ(dialog->mEffectsSlider->mVal, 0.25);
    // No way back to a menu from the menu: OK alone, wider.
    EXPECT_EQ(CountInTree(app, dialog->mMenuButton), 0);
    EXPECT_EQ(CountInTree(app, dialog->mOkButton), 1);
    EXPECT_EQ(dialog->mOkButton->mWidth, 205);
    EXPECT_EQ(dialog->mOkButton->mY + dialog->mOkButton->mHeight, dialog->mY + dialog->mHeight - 15);
    Step(app, 3);

    int steps = 0;
    Drag(app, dialog->mMusicSlider, {10, 25, -60, 400}, [&](double value) {
        ++steps;
        EXPECT_DOUBLE_EQ(app.GetMusicLevel(), value);
        EXPECT_DOUBLE_EQ(Saved(app).mMusicVolume, value);
    });
    EXPECT_EQ(steps, 5);
    EXPECT_DOUBLE_EQ(app.GetMusicLevel(), 1.0);
    EXPECT_EQ(app.Count(FX_VOL_SND), 0);

    Drag(app, dialog->mEffectsSlider, {-5, -10, -400}, [&](double value) {
        EXPECT_DOUBLE_EQ(app.GetEffectsLevel(), value);
        EXPECT_DOUBLE_EQ(Saved(app).mSfxVolume, value);
        EXPECT_DOUBLE_EQ(Saved(app).mMusicVolume, 1.0);
    });
    EXPECT_DOUBLE_EQ(app.GetEffectsLevel(), 0.0);
    // The sample sound once, at the release.
    EXPECT_EQ(app.Count(FX_VOL_SND), 1);
    Step(app, 3);

    // OK: the dialog goes, the menu hears of it and has the keyboard again.
    app.sounds.clear();
    Click(app, dialog->mOkButton);
    EXPECT_EQ(app.Count(DLG_BTN_SND), 1);
    EXPECT_EQ(app.Count(OPTIONS_DLG_SND), 1);
    EXPECT_EQ(app.FindDialog(OptionsDialog::kDialogId), nullptr);
    EXPECT_EQ(app.GetWidgetManager()->mFocusWidget, app.mMenu);
    Step(app, 3);
    EXPECT_TRUE(app.mMenu->mMenuBox->mVisible);
    EXPECT_FALSE(app.mMenu->mMenuBox->mDisabled);
    // Opened again, it shows the levels as they are now.
    dialog = OpenFromMenu(app);
    ASSERT_NE(dialog, nullptr);
    EXPECT_DOUBLE_EQ(dialog->mMusicSlider->mVal, 1.0);
    EXPECT_DOUBLE_EQ(dialog->mEffectsSlider->mVal, 0.0);
}

TEST_F(OptionsRun, TheFullScreenBoxSwitchesTheModeAtOkAndCannotLeaveAForcedFullScreen)
{
    SoundLog app;
    MenuFor(app);
    ASSERT_TRUE(app.mIsWindowed);
    OptionsDialog* dialog = OpenFromMenu(app);
    ASSERT_NE(dialog, nullptr);
    Checkbox* box = dialog->mFullScreenCheckbox;
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(std::tuple(box->mX, box->mY), std::tuple(455 + 172, 110 + 323));
    EXPECT_EQ(box->mWidth, IMAGE_CHECKBOX->GetWidth() / 2);
    EXPECT_EQ(box->mCheckedRect.mX, IMAGE_CHECKBOX->GetWidth() / 2);

    app.sounds.clear();
    Click(app, box);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(app.Count(CHECKBOX_SND), 1);
    // Nothing switches before OK.
    EXPECT_TRUE(app.mIsWindowed);
    Click(app, dialog->mOkButton);
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_TRUE(Saved(app).mFullScreen);
    Step(app, 3);

    // Where no window can be had, unchecking is refused with a message.
    app.mWindowedRefused = true;
    dialog = OpenFromMenu(app);
    ASSERT_NE(dialog, nullptr);
    box = dialog->mFullScreenCheckbox;
    EXPECT_TRUE(box->IsChecked());
    app.sounds.clear();
    Click(app, box);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(app.Count(CHECKBOX_SND), 2);
    Dialog* message = app.FindDialog(OptionsDialog::kFullScreenOnlyDialog);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->mDialogHeader, Localization::GetString(39));
    EXPECT_EQ(message->mDialogLines, Localization::GetString(145));
    EXPECT_EQ(message->mDialogFooter, Localization::GetString(1));
    // The message replaced nothing: the options stay open under it.
    EXPECT_EQ(app.FindDialog(OptionsDialog::kDialogId), dialog);
    app.CloseDialogById(OptionsDialog::kFullScreenOnlyDialog);
    app.mWindowedRefused = false;

    Click(app, box);
    EXPECT_FALSE(box->IsChecked());
    Click(app, dialog->mOkButton);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_FALSE(Saved(app).mFullScreen);
}

TEST_F(OptionsRun, EscapeStopsTheBoardAndOkGivesItsTimeBack)
{
    SoundLog app;
    MenuFor(app);
    Board* board = StartMission(app, true);
    ASSERT_NE(board, nullptr);
    PressStart(app, board);
    Step(app, 20);
    ASSERT_TRUE(app.mWantCursorClip);
    app.sounds.clear();

    app.GetWidgetManager()->KeyChar(kEscape);
    auto* dialog = dynamic_cast<OptionsDialog*>(app.FindDialog(OptionsDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(app.Count(OPTIONS_DLG_SND), 1);
    EXPECT_EQ(dialog->mBoard, board);
    EXPECT_EQ(dialog->mMenu, nullptr);
    EXPECT_EQ(std::tuple(dialog->mX, dialog->mY, dialog->mWidth, dialog->mHeight), std::tuple(455, 110, 370, 500));
    EXPECT_TRUE(board->IsDialogWindowActive());
    EXPECT_TRUE(board->GetGameplayAndAnimationsArePaused());
    EXPECT_EQ(unsigned(board->GetAbsTimeOfDialogStart()), board->mNow);
    EXPECT_FALSE(app.mWantCursorClip);
    // OK and Menu side by side.
    EXPECT_EQ(CountInTree(app, dialog->mMenuButton), 1);
    EXPECT_EQ(dialog->mOkButton->mWidth, 102);
    EXPECT_EQ(dialog->mMenuButton->mX, dialog->mOkButton->mX + 102);
    EXPECT_EQ(dialog->mMenuButton->mY, dialog->mOkButton->mY);

    // A second Escape opens nothing more.
    app.GetWidgetManager()->KeyChar(kEscape);
    EXPECT_EQ(app.FindDialog(OptionsDialog::kDialogId), dialog);
    EXPECT_EQ(app.Count(OPTIONS_DLG_SND), 1);

    const unsigned start = board->GetGameStartTime();
    const unsigned opened = unsigned(board->GetAbsTimeOfDialogStart());
    Step(app, 50);
    EXPECT_EQ(board->GetGameStartTime(), start);
    Drag(app, dialog->mEffectsSlider, {-30}, [&](double value) {
        EXPECT_DOUBLE_EQ(Saved(app).mSfxVolume, value);
    });
    Step(app, 10);

    Click(app, dialog->mOkButton);
    EXPECT_EQ(board->GetGameStartTime(), start + (board->ReadTimer() - opened));
    EXPECT_EQ(board->GetAbsTimeOfDialogStart(), 0);
    EXPECT_FALSE(board->IsDialogWindowActive());
    EXPECT_EQ(app.FindDialog(OptionsDialog::kDialogId), nullptr);
    EXPECT_EQ(app.mBoard, board);
    // The screen mode it applies pauses the game: the space bar resumes it.
    EXPECT_TRUE(board->GetGameplayAndAnimationsArePaused());
    EXPECT_FALSE(app.mWantCursorClip);
    app.GetWidgetManager()->KeyDown(' ');
    EXPECT_FALSE(board->GetGameplayAndAnimationsArePaused());
    EXPECT_TRUE(app.mWantCursorClip);
    Step(app, 3);

    // Paused by the space bar, Escape opens nothing.
    app.GetWidgetManager()->KeyDown(' ');
    ASSERT_TRUE(board->GetGameplayAndAnimationsArePaused());
    app.GetWidgetManager()->KeyChar(kEscape);
    EXPECT_EQ(app.FindDialog(OptionsDialog::kDialogId), nullptr);
}

TEST_F(OptionsRun, MenuLeavesTheMissionWithTheChosenScreenMode)
{
    SoundLog app;
    MenuFor(app);
    Board* board = StartMission(app, true);
    ASSERT_NE(board, nullptr);
    PressStart(app, board);
    Step(app, 5);
    app.GetWidgetManager()->KeyChar(kEscape);
    auto* dialog = dynamic_cast<OptionsDialog*>(app.FindDialog(OptionsDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);

    Click(app, dialog->mFullScreenCheckbox);
    Click(app, dialog->mMenuButton);
    EXPECT_FALSE(app.mIsWindowed);
    // The player's file keeps the mode the game shows, so the next start shows it too.
    EXPECT_TRUE(Saved(app).mFullScreen);
    EXPECT_FALSE(app.mWantCursorClip);
    EXPECT_EQ(app.mBoard, nullptr);
    EXPECT_EQ(app.FindDialog(OptionsDialog::kDialogId), nullptr);
    ASSERT_NE(app.mMenu, nullptr);
    EXPECT_FALSE(app.mMenu->mAutoStart);
    Step(app, 5);
    EXPECT_NE(app.mMenu, nullptr);
}
