// Players added, chosen, renamed and removed through the player boxes with the mouse and
// the keyboard, each step seen in the profile files, in the welcome box's greeting and in
// what the next start greets.
#include "base/CommonUtils.h"
#include "catalogue/ResourceIds.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Font.h"
#include "platform/DebugLog.h"
#include "screens/AddPlayerBox.h"
#include "screens/ChoosePlayerBox.h"
#include "screens/ChoosePlayerOptionsBox.h"
#include "screens/Menu.h"
#include "screens/MenuLink.h"
#include "screens/WelcomePlayerBox.h"
#include "support/RecordingFont.h"
#include "support/ScenarioDriver.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"

using namespace Lumo;

namespace {

using scenario::ScenarioGame;
namespace fs = std::filesystem;

class Players : public scenario::Scenario {
protected:
    // The greeting the welcome box draws, read off a font that records instead of drawing.
    static bool Greets(ScenarioGame& app, const std::string& name)
    {
        RecordingFont recorder;
        recorder.RecordFrame(app, FONT_MAINMENU);
        const std::string greeting = FormatString(Localization::GetString(168).c_str(), name.c_str());
        for (const RecordingFont::Call& call : recorder.calls)
            if (call.text == greeting) return true;
        return false;
    }

    ChoosePlayerOptionsBox* OpenPlayerBoxes(ScenarioGame& app)
    {
        Fast(app, 50);
        ClickOn(app, app.mMenu->mWelcomeBox->mChangeLink);
        Fast(app, 20);
        EXPECT_NE(app.mMenu->mWelcomeBox->mChooseBox, nullptr);
        return app.mMenu->mWelcomeBox->mOptionsBox;
    }

    // A click on the player's line of the list.
    void SelectLine(ScenarioGame& app, const std::string& name)
    {
        ListWidget* list = app.mMenu->mWelcomeBox->mChooseBox->mList;
        const int line = list->GetLineIdx(name);
        ASSERT_GE(line, 0) << name;
        const int height = FONT_MAINMENU->GetHeight();
        ClickAt(app, list->mX + 20, list->mY + 4 + line * height + height / 2);
        ASSERT_EQ(list->mSelectIdx, line);
    }

    bool BoxesClosed(ScenarioGame& app)
    {
        WelcomePlayerBox* welcome = app.mMenu->mWelcomeBox;
        return !welcome->mChooseBox && !welcome->mOptionsBox;
    }

    // Each step through the player boxes as a player takes it, the boxes closed after it.
    // The link's name entry, opened on the player's line (none: on the selection as it
    // stands), gets the name typed over what it offers, and Enter.
    void NameThroughEntry(ScenarioGame& app, MenuLink* ChoosePlayerOptionsBox::*link, const std::string& line,
                          const std::string& name)
    {
        ChoosePlayerOptionsBox* options = OpenPlayerBoxes(app);
        ASSERT_NE(options, nullptr);
        if (!line.empty()) {
            ASSERT_NO_FATAL_FAILURE(SelectLine(app, line));
        }
        ClickOn(app, options->*link);
        ASSERT_NE(options->mAddPlayerBox, nullptr);
        Backspace(app, int(options->mAddPlayerBox->mEdit->mString.size()));
        Type(app, name);
        Enter(app);
        Fast(app, 20);
        ASSERT_TRUE(BoxesClosed(app));
    }
    void AddPlayer(ScenarioGame& app, const std::string& name)
    {
        NameThroughEntry(app, &ChoosePlayerOptionsBox::mAddLink, "", name);
    }
    void Rename(ScenarioGame& app, const std::string& from, const std::string& to)
    {
        NameThroughEntry(app, &ChoosePlayerOptionsBox::mRenameLink, from, to);
    }
    void Choose(ScenarioGame& app, const std::string& name)
    {
        ChoosePlayerOptionsBox* options = OpenPlayerBoxes(app);
        ASSERT_NE(options, nullptr);
        ASSERT_NO_FATAL_FAILURE(SelectLine(app, name));
        ClickOn(app, options->mOkLink);
        Fast(app, 20);
        ASSERT_TRUE(BoxesClosed(app));
    }
    void Remove(ScenarioGame& app, const std::string& name)
    {
        ChoosePlayerOptionsBox* options = OpenPlayerBoxes(app);
        ASSERT_NE(options, nullptr);
        ASSERT_NO_FATAL_FAILURE(SelectLine(app, name));
        bool asked = false;
        AnswerTheNextQuestion(app, asked);
        ClickOn(app, options->mRemoveLink);
        Fast(app, 20);
        app.afterUpdate = nullptr;
        ASSERT_TRUE(asked);
        // Players remain: the boxes stay open until Cancel.
        ClickOn(app, options->mCancelLink);
        Fast(app, 20);
        ASSERT_TRUE(BoxesClosed(app));
    }

    // The settings the game applies, as the player's file on disk holds them.
    void ExpectFileHoldsTheGamesSettings(ScenarioGame& app, const std::string& name)
    {
        const std::optional<scenario::SavedProfile> saved = ReadProfile(name);
        ASSERT_TRUE(saved) << name;
        EXPECT_EQ(saved->fullScreen, !app.mIsWindowed) << name;
        EXPECT_DOUBLE_EQ(saved->musicVolume, app.GetMusicLevel()) << name;
        EXPECT_DOUBLE_EQ(saved->sfxVolume, app.GetEffectsLevel()) << name;
    }

    // The corrupt-profile message, which headless runs write to the debug log.
    static int CorruptProfileMessages()
    {
        const std::string text = CorruptProfileMessageFor(3).text;
        const std::string log = plat::DebugCaptured();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
};

TEST_F(Players, ASecondPlayerIsAddedRenamedAndRemovedOnDiskAndInTheGreeting)
{
    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Anna"));
    Fast(app, 50);
    EXPECT_TRUE(Greets(app, "Anna"));

    // Add: the new player is the current one.
    ChoosePlayerOptionsBox* options = OpenPlayerBoxes(app);
    ASSERT_NE(options, nullptr);
    ClickOn(app, options->mAddLink);
    ASSERT_NE(options->mAddPlayerBox, nullptr);
    Type(app, "Bob");
    Enter(app);
    Fast(app, 20);
    EXPECT_TRUE(BoxesClosed(app));
    EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Anna", "Bob"}));
    EXPECT_EQ(Files(".las"), std::set<std::string>{"Bob"});
    EXPECT_TRUE(Greets(app, "Bob"));

    // Rename: the file, the marker and the greeting follow.
    options = OpenPlayerBoxes(app);
    ASSERT_NE(options, nullptr);
    SelectLine(app, "Bob");
    ClickOn(app, options->mRenameLink);
    ASSERT_NE(options->mAddPlayerBox, nullptr);
    EXPECT_EQ(options->mAddPlayerBox->mEdit->mString, "Bob");
    Backspace(app, 3);
    Type(app, "Robert");
    Enter(app);
    Fast(app, 20);
    EXPECT_TRUE(BoxesClosed(app));
    EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Anna", "Robert"}));
    EXPECT_EQ(Files(".las"), std::set<std::string>{"Robert"});
    ASSERT_TRUE(ReadProfile("Robert"));
    EXPECT_EQ(ReadProfile("Robert")->name, "Robert");
    EXPECT_TRUE(Greets(app, "Robert"));

    // Remove, answering the question with its Yes button: the first player is back.
    options = OpenPlayerBoxes(app);
    ASSERT_NE(options, nullptr);
    SelectLine(app, "Robert");
    bool asked = false;
    AnswerTheNextQuestion(app, asked);
    ClickOn(app, options->mRemoveLink);
    Fast(app, 20);
    app.afterUpdate = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_EQ(app.FindDialog(14), nullptr);
    EXPECT_EQ(Files(".sav"), std::set<std::string>{"Anna"});
    EXPECT_EQ(Files(".las"), std::set<std::string>{"Anna"});
    EXPECT_EQ(std::string(app.mProfile->mName), "Anna");
    options = app.mMenu->mWelcomeBox->mOptionsBox;
    if (options) ClickOn(app, options->mOkLink);
    Fast(app, 20);
    EXPECT_TRUE(BoxesClosed(app));
    EXPECT_TRUE(Greets(app, "Anna"));
}

// Choosing, renaming and removing while another player is the current one: at every
// moment the marker names the player the game greets, so a start after the game was ended
// any way at all (here: never quit, as after a crash) greets that player, with no
// corrupt-profile message and no player's file lost.
TEST_F(Players, ChoosingRenamingAndRemovingOthersLeaveTheGreetedPlayerForTheNextStart)
{
    plat::DebugClearCaptured();
    {
        ScenarioGame app;
        ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Anna"));
        ASSERT_NO_FATAL_FAILURE(AddPlayer(app, "Bob"));
        ASSERT_NO_FATAL_FAILURE(AddPlayer(app, "Cleo"));
        EXPECT_EQ(Files(".las"), std::set<std::string>{"Cleo"});

        // OK on another player: the marker moves at once.
        ASSERT_NO_FATAL_FAILURE(Choose(app, "Anna"));
        EXPECT_EQ(std::string(app.mProfile->mName), "Anna");
        EXPECT_EQ(Files(".las"), std::set<std::string>{"Anna"});
        EXPECT_TRUE(Greets(app, "Anna"));

        // The player chosen before, renamed: the file and the name inside it change, the
        // marker stays with the current player.
        const std::optional<scenario::SavedProfile> cleo = ReadProfile("Cleo");
        ASSERT_TRUE(cleo);
        ASSERT_NO_FATAL_FAILURE(Rename(app, "Cleo", "Clea"));
        EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Anna", "Bob", "Clea"}));
        EXPECT_EQ(Files(".las"), std::set<std::string>{"Anna"});
        ASSERT_TRUE(ReadProfile("Clea"));
        EXPECT_EQ(ReadProfile("Clea")->name, "Clea");
        EXPECT_EQ(ReadProfile("Clea")->level, cleo->level);
        EXPECT_TRUE(Greets(app, "Anna"));

        // Another player removed: only that file goes.
        ASSERT_NO_FATAL_FAILURE(Remove(app, "Bob"));
        EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Anna", "Clea"}));
        EXPECT_EQ(Files(".las"), std::set<std::string>{"Anna"});
        EXPECT_EQ(std::string(app.mProfile->mName), "Anna");
        EXPECT_TRUE(Greets(app, "Anna"));
    }

    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(Boot(app));
    EXPECT_EQ(CorruptProfileMessages(), 0);
    EXPECT_EQ(app.mMenu->mAddPlayerBox, nullptr);
    EXPECT_TRUE(app.mProfile->mLoaded);
    EXPECT_EQ(std::string(app.mProfile->mName), "Anna");
    Fast(app, 50);
    EXPECT_TRUE(Greets(app, "Anna"));
    EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Anna", "Clea"}));
}

// A marker whose player's file went (deleted by hand between two runs) names nobody: the
// game goes on with a player who is there, without a word; only with no player left does
// it ask for the first name.
TEST_F(Players, AMarkerWhoseFileIsGoneGivesWayToThePlayersThatAreThere)
{
    {
        ScenarioGame app;
        ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Anna"));
        ASSERT_NO_FATAL_FAILURE(AddPlayer(app, "Bob"));
    }
    ASSERT_EQ(Files(".las"), std::set<std::string>{"Bob"});
    fs::remove(Data() / "Bob.sav");

    plat::DebugClearCaptured();
    {
        ScenarioGame app;
        ASSERT_NO_FATAL_FAILURE(Boot(app));
        EXPECT_EQ(CorruptProfileMessages(), 0);
        EXPECT_EQ(app.mMenu->mAddPlayerBox, nullptr);
        EXPECT_EQ(std::string(app.mProfile->mName), "Anna");
        Fast(app, 50);
        EXPECT_TRUE(Greets(app, "Anna"));
        EXPECT_EQ(Files(".sav"), std::set<std::string>{"Anna"});
    }

    fs::remove(Data() / "Anna.sav");
    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(Boot(app));
    EXPECT_EQ(CorruptProfileMessages(), 0);
    EXPECT_NE(app.mMenu->mAddPlayerBox, nullptr);
}

// The options, the player's file and what the game applies agree at each step: the first
// start, a player added, Alt+Enter, another player chosen, and the next start.
TEST_F(Players, EachPlayersFileHoldsTheSettingsTheGameApplies)
{
    {
        ScenarioGame app;
        ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Anna"));
        ASSERT_TRUE(app.mIsWindowed);
        ASSERT_NO_FATAL_FAILURE(ExpectFileHoldsTheGamesSettings(app, "Anna"));
        const double music = app.GetMusicLevel(), effects = app.GetEffectsLevel();

        // A new player goes on with the settings in force.
        ASSERT_NO_FATAL_FAILURE(AddPlayer(app, "Bob"));
        EXPECT_TRUE(app.mIsWindowed);
        EXPECT_DOUBLE_EQ(app.GetMusicLevel(), music);
        EXPECT_DOUBLE_EQ(app.GetEffectsLevel(), effects);
        ASSERT_NO_FATAL_FAILURE(ExpectFileHoldsTheGamesSettings(app, "Bob"));

        // Alt+Enter: Bob's file follows at once.
        Key(app, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
        Fast(app, 5);
        EXPECT_FALSE(app.mIsWindowed);
        ASSERT_NO_FATAL_FAILURE(ExpectFileHoldsTheGamesSettings(app, "Bob"));

        // Anna chosen: her mode comes back.
        ASSERT_NO_FATAL_FAILURE(Choose(app, "Anna"));
        EXPECT_TRUE(app.mIsWindowed);
        ASSERT_NO_FATAL_FAILURE(ExpectFileHoldsTheGamesSettings(app, "Anna"));
        // Bob keeps his own choice.
        ASSERT_TRUE(ReadProfile("Bob"));
        EXPECT_TRUE(ReadProfile("Bob")->fullScreen);
    }

    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(Boot(app));
    EXPECT_EQ(std::string(app.mProfile->mName), "Anna");
    EXPECT_TRUE(app.mIsWindowed);
    ASSERT_NO_FATAL_FAILURE(ExpectFileHoldsTheGamesSettings(app, "Anna"));
}

}  // namespace
