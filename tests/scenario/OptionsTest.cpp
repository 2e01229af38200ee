// Options changed in the dialog and kept across a restart: both volume sliders dragged, the
// full-screen box ticked, the game quit through the menu and started again on the same
// folders, where the dialog shows the same settings.
#include "game/PlayerProfile.h"
#include "graphics/Image.h"
#include "platform/SettingsStore.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/OptionsDialog.h"
#include "support/ScenarioDriver.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"
#include "widgets/Slider.h"

using namespace Lumo;

namespace {

using scenario::ScenarioGame;
namespace fs = std::filesystem;

class Options : public scenario::Scenario {
protected:
    OptionsDialog* OpenOptions(ScenarioGame& app)
    {
        Fast(app, 100);
        ClickOn(app, app.mMenu->mMenuBox->mOptionsLink);
        Fast(app, 20);
        return dynamic_cast<OptionsDialog*>(app.FindDialog(OptionsDialog::kDialogId));
    }

    // The thumb taken and dragged by dx, as the player's mouse does.
    void Drag(ScenarioGame& app, Slider* slider, int dx)
    {
        const int thumb = slider->mThumbImage->GetWidth();
        const int x = slider->mX + int((slider->mWidth - thumb) * slider->mVal) + thumb / 2;
        const int y = slider->mY + slider->mHeight / 2;
        MoveTo(app, x, y);
        Press(app, x, y);
        EXPECT_TRUE(slider->mDragging);
        MoveTo(app, x + dx / 2, y);
        MoveTo(app, x + dx, y);
        Release(app, x + dx, y);
        EXPECT_FALSE(slider->mDragging);
    }

    // Quit from the menu, answering the question with its Yes button.
    void QuitThroughTheMenu(ScenarioGame& app)
    {
        bool answered = false;
        AnswerTheNextQuestion(app, answered);
        ClickOn(app, app.mMenu->mMenuBox->mQuitLink);
        app.afterUpdate = nullptr;
        EXPECT_TRUE(answered);
        EXPECT_TRUE(app.mShutdown);
    }
};

TEST_F(Options, ChangedOptionsAreKeptAfterQuittingAndStartingAgain)
{
    double music = 0.0, effects = 0.0;
    std::string registryKey;
    {
        ScenarioGame app;
        ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Cleo"));
        ASSERT_TRUE(app.mIsWindowed);
        // A new player's file says what the game does: the mode and the volumes in force.
        ASSERT_TRUE(ReadProfile("Cleo"));
        EXPECT_FALSE(ReadProfile("Cleo")->fullScreen);
        EXPECT_DOUBLE_EQ(ReadProfile("Cleo")->musicVolume, app.GetMusicLevel());
        EXPECT_DOUBLE_EQ(ReadProfile("Cleo")->sfxVolume, app.GetEffectsLevel());

        OptionsDialog* dialog = OpenOptions(app);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->mFullScreenCheckbox->mChecked);
        const double musicBefore = dialog->mMusicSlider->mVal, effectsBefore = dialog->mEffectsSlider->mVal;
        Drag(app, dialog->mMusicSlider, -60);
        Drag(app, dialog->mEffectsSlider, -120);
        music = dialog->mMusicSlider->mVal;
        effects = dialog->mEffectsSlider->mVal;
        EXPECT_LT(music, musicBefore);
        EXPECT_LT(effects, effectsBefore);
        EXPECT_GT(music, 0.0);
        EXPECT_DOUBLE_EQ(app.GetMusicLevel(), music);
        EXPECT_DOUBLE_EQ(app.GetEffectsLevel(), effects);
        ClickOn(app, dialog->mFullScreenCheckbox);
        EXPECT_TRUE(dialog->mFullScreenCheckbox->mChecked);
        ClickOn(app, dialog->mOkButton);
        Fast(app, 20);
        EXPECT_EQ(app.FindDialog(OptionsDialog::kDialogId), nullptr);
        EXPECT_FALSE(app.mIsWindowed);

        registryKey = "SOFTWARE\\" + app.mRegistryKey;
        QuitThroughTheMenu(app);
    }

    // On disk: the player's file holds the choices; the settings file saw a clean end.
    const std::optional<scenario::SavedProfile> saved = ReadProfile("Cleo");
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->musicVolume, music);
    EXPECT_DOUBLE_EQ(saved->sfxVolume, effects);
    EXPECT_TRUE(saved->fullScreen);
    ASSERT_TRUE(fs::exists(SettingsFile()));
    EXPECT_EQ(plat::SettingsStore(SettingsFile().string()).ReadNumber(registryKey, "InProgress"), 0u);

    // Started again on the same folders: no name asked, the same options everywhere.
    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(Boot(app));
    EXPECT_EQ(app.mMenu->mAddPlayerBox, nullptr);
    EXPECT_EQ(std::string(app.mProfile->mName), "Cleo");
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_DOUBLE_EQ(app.GetMusicLevel(), music);
    EXPECT_DOUBLE_EQ(app.GetEffectsLevel(), effects);
    OptionsDialog* dialog = OpenOptions(app);
    ASSERT_NE(dialog, nullptr);
    EXPECT_DOUBLE_EQ(dialog->mMusicSlider->mVal, music);
    EXPECT_DOUBLE_EQ(dialog->mEffectsSlider->mVal, effects);
    EXPECT_TRUE(dialog->mFullScreenCheckbox->mChecked);
    ClickOn(app, dialog->mOkButton);
    Fast(app, 5);
    EXPECT_FALSE(app.mIsWindowed);
}

}  // namespace
