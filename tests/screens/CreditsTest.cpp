// The credits from the menu in the real loop: where they open, what they draw, and closing
// them to applause with the menu's focus given back; the longer credits and the help page,
// which only tests open.
#include "screens/BankAccountDialog.h"
#include "screens/CreditsDialog.h"
#include "screens/HelpScreen.h"

#include "catalogue/ResourceIds.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "support/HeadlessGame.h"
#include "support/RecordingFont.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Lumo;

namespace {

// The headless game with a record of the sounds asked for.
class SoundLogGame : public headless::HeadlessGame {
public:
    // Records each requested id before handing the call on, so the headless game still plays the
    // sound as it otherwise would.
    void PlaySoundPanned(int soundId, float position, float volume, bool loop) override
    {
        sounds.push_back(soundId);
        HeadlessGame::PlaySoundPanned(soundId, position, volume, loop);
    }
    // Counts every request of one id; after a click on the credits link and then OK, for example,
    // Count(APPLAUSE_SND) is 1.
    int Count(int soundId) const { return int(std::count(sounds.begin(), sounds.end(), soundId)); }
    std::vector<int> sounds;
};

// One expected text from a frame, compared field by field with a recorded font call in
// ExpectTexts.
struct Placed {
    std::string text;
    int x, y;
    Color colour;
};

class MenuDialogs : public headless::GameRun {
protected:
    void SetUp() override
    {
        GameRun::SetUp();
        // The game is made after the base setup and destroyed before the base teardown, so it
        // lives only inside what GameRun prepares; every test starts on the menu.
        app = std::make_unique<SoundLogGame>();
        ReachMenu(*app);
    }
    void TearDown() override
    {
        app.reset();
        GameRun::TearDown();
    }

    // Each step moves the clock 10 ms, then updates, draws and deletes what was deferred, so one
    // step is enough for a closed dialog and its button to leave the tree.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.AdvanceMs(10);
            app->GuardedUpdateTick();
            app->DrawFrame();
            app->FlushDeferredDeletes();
        }
    }

    // What a whole frame writes in the credits font.
    std::vector<RecordingFont::Call> CreditsTexts()
    {
        // std::exchange puts the recording font in and returns the real one; marking everything
        // dirty makes the frame redraw all widgets rather than only changed ones.
        RecordingFont font;
        Font* saved = std::exchange(FONT_CREDITS_COOL, &font);
        app->GetWidgetManager()->MarkAllDirty();
        app->DrawFrame();
        FONT_CREDITS_COOL = saved;
        return font.calls;
    }

    // Calls must arrive in the wanted order; a size mismatch stops this helper before any index is
    // read.
    static void ExpectTexts(const std::vector<RecordingFont::Call>& calls, const std::vector<Placed>& wanted)
    {
        ASSERT_EQ(calls.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i) {
            EXPECT_EQ(calls[i].text, wanted[i].text);
            EXPECT_EQ(calls[i].x, wanted[i].x) << wanted[i].text;
            EXPECT_EQ(calls[i].y, wanted[i].y) << wanted[i].text;
            EXPECT_EQ(calls[i].color, wanted[i].colour) << wanted[i].text;
        }
    }

    // OK: applause, the dialog gone with its button, the keyboard focus on the menu.
    void ExpectClosesToApplause(CreditsDialog* dialog)
    {
        DialogButton* ok = dialog->mOkButton;
        // The focus is cleared first, so finding it on the menu afterwards shows that closing the
        // dialog gave it back.
        app->GetWidgetManager()->SetFocus(nullptr);
        Click(*app, ok);
        Steps(1);
        EXPECT_EQ(app->Count(APPLAUSE_SND), 1);
        EXPECT_EQ(app->FindDialog(CreditsDialog::kDialogId), nullptr);
        EXPECT_EQ(CountInTree(*app, ok), 0);
        EXPECT_EQ(app->GetWidgetManager()->mFocusWidget, app->mMenu);
    }

    std::unique_ptr<SoundLogGame> app;
};

// Titles are drawn in this colour, names in the next; ExpectTexts compares them exactly.
const Color kTitle(255, 250, 153);
const Color kName(168, 231, 160);

TEST_F(MenuDialogs, TheCreditsLinkOpensTheCreditsWhichCloseToApplause)
{
    Click(*app, app->mMenu->mMenuBox->mCreditsLink);
    Steps(1);
    EXPECT_EQ(app->Count(DLG_BTN_SND), 1);
    auto* credits = dynamic_cast<CreditsDialog*>(app->FindDialog(CreditsDialog::kDialogId));
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->mMenu, app->mMenu);
    EXPECT_EQ(credits->mBoard, nullptr);
    EXPECT_EQ(credits->GetRect(), Rect(260, 180, 715, 360));
    EXPECT_EQ(credits->mOkButton->GetRect(), Rect(557, 470, 102, IMAGE_BUTTON_NORMAL->GetHeight()));
    EXPECT_EQ(credits->mOkButton->mLabel, Localization::GetString(1));
    EXPECT_EQ(CountInTree(*app, credits->mOkButton), 1);

    ExpectTexts(CreditsTexts(), {{Localization::GetString(7), 133, 240, kTitle},
                                 {Localization::GetString(8), 415, 240, kTitle}});
    // The partner's name ends before the developer's, which ends inside the dialog's frame.
    Font* font = FONT_CREDITS_COOL;
    // The second name starts at x 415 and must stay at least 23 pixels inside the dialog's right
    // edge.
    EXPECT_LT(133 + font->TextWidth(Localization::GetString(7)), 415);
    EXPECT_LE(415 + font->TextWidth(Localization::GetString(8)), credits->mWidth - 23);
    ExpectClosesToApplause(credits);
}

TEST_F(MenuDialogs, TheLongerCreditsNameTheStudiosThePeopleAndTheirThanks)
{
    // Added under the credits' dialog id, so FindDialog and ExpectClosesToApplause find it as they
    // find the short credits.
    auto* credits = new BankAccountDialog(nullptr, app->mMenu);
    credits->Resize(100, 50, 760, 580);
    app->AddDialogWithId(CreditsDialog::kDialogId, credits);
    Steps(1);
    EXPECT_EQ(credits->mOkButton->GetRect(), Rect(622, 560, 202, IMAGE_BUTTON_NORMAL->GetHeight()));

    const std::vector<RecordingFont::Call> calls = CreditsTexts();
    ASSERT_EQ(calls.size(), 9u);
    // Nine texts in draw order; indexes 0, 1 and 4 are titles, the rest names, as the colour check
    // below expects.
    const std::pair<int, int> places[] = {{133, 240}, {415, 240}, {39, 288},  {380, 288}, {222, 356},
                                          {100, 405}, {423, 405}, {85, 455}, {365, 455}};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(std::pair(calls[i].x, calls[i].y), places[i]) << calls[i].text;
        EXPECT_FALSE(calls[i].text.empty());
        EXPECT_EQ(calls[i].color, (i < 2 || i == 4) ? kTitle : kName) << calls[i].text;
    }
    EXPECT_EQ(calls[1].text, "Quellsoft");
    EXPECT_EQ(calls[4].text, "Our Special Thanks To:");
    ExpectClosesToApplause(credits);
}

class HelpPage : public MenuDialogs {
protected:
    HelpScreen* Open()
    {
        // Saving first gives SavedShowHelp a file to load, holding help switched on, before
        // anything on the page is touched.
        app->mProfile->Save();
        auto* help = new HelpScreen(app->mMenu);
        // Centred on the game screen: each offset is half the room left over on that axis.
        help->Resize((gGameWidth - HelpScreen::kWidth) / 2, (gGameHeight - HelpScreen::kHeight) / 2,
                     HelpScreen::kWidth, HelpScreen::kHeight);
        app->AddDialogWithId(HelpScreen::kDialogId, help);
        Steps(1);
        return help;
    }
    bool SavedShowHelp()
    {
        PlayerProfile saved;
        // EXPECT rather than ASSERT, as the helper returns a value; a failed load still returns
        // the field of an unloaded profile.
        EXPECT_TRUE(saved.Load(app->mProfile->mName));
        return saved.mShowHelp;
    }
};

TEST_F(HelpPage, StartsTheGameWithTheBoxTickedAndThePlayerStillSeesHelp)
{
    HelpScreen* help = Open();
    const int x = help->mX, y = help->mY;
    EXPECT_EQ(help->mShowHelpCheckbox->GetRect(),
              Rect(x + 473, y + 56, IMAGE_CHECKBOX->GetWidth() / 2, IMAGE_CHECKBOX->GetHeight()));
    EXPECT_EQ(help->mStartButton->GetRect(), Rect(x + 522, y + 510, 202, IMAGE_BUTTON_NORMAL->GetHeight()));
    EXPECT_TRUE(help->mShowHelpCheckbox->IsChecked());
    // No click has happened yet, so no checkbox sound has been asked for.
    EXPECT_EQ(app->Count(CHECKBOX_SND), 0);

    Click(*app, help->mStartButton);
    Steps(1);
    EXPECT_NE(app->mBoard, nullptr);
    EXPECT_EQ(app->FindDialog(HelpScreen::kDialogId), nullptr);
    EXPECT_TRUE(app->mProfile->mShowHelp);
}

TEST_F(HelpPage, UntickingTheBoxBeforeStartingTurnsTheHelpOffForGood)
{
    HelpScreen* help = Open();
    Click(*app, help->mShowHelpCheckbox);
    EXPECT_FALSE(help->mShowHelpCheckbox->IsChecked());
    EXPECT_EQ(app->Count(CHECKBOX_SND), 1);
    // Unticking changes only the checkbox; the file on disk still says help is shown until the
    // start button is pressed.
    ASSERT_TRUE(SavedShowHelp());  // nothing saved before the start

    Click(*app, help->mStartButton);
    Steps(1);
    EXPECT_NE(app->mBoard, nullptr);
    EXPECT_FALSE(app->mProfile->mShowHelp);
    // Starting the game writes the unticked box to the saved profile, not only to the one in
    // memory.
    EXPECT_FALSE(SavedShowHelp());
}

}  // namespace
