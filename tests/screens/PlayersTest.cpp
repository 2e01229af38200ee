// The players through the menu, end to end under the real loop: the first start's name
// entry, the greeting, and adding, renaming and removing players in the player boxes, each
// checked in the profile files on disk.
#include "screens/AddPlayerBox.h"
#include "screens/ChoosePlayerBox.h"
#include "screens/ChoosePlayerOptionsBox.h"
#include "screens/WelcomePlayerBox.h"

#include "catalogue/ResourceIds.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "base/CommonUtils.h"
#include "graphics/Font.h"
#include "widgets/DialogButton.h"
#include "platform/Cp1251.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"

#include <gtest/gtest.h>

#include "support/HeadlessGame.h"
#include "support/RecordingFont.h"

#include <fstream>
#include <optional>
#include <set>

using namespace Lumo;
using headless::HeadlessGame;

namespace {

namespace fs = std::filesystem;

// Notes the lines of every dialog 14 it sees. The delete question can be left unanswered
// while the window is closed, so the close confirmation replaces it; every other dialog 14
// gets `answer`.
class PlayersGame : public HeadlessGame {
public:
    void UpdateTick() override
    {
        GameApp::UpdateTick();
        Dialog* dialog = FindDialog(14);
        if (!dialog) return;
        if (dialog != seen) {
            seen = dialog;
            questions.push_back(dialog->mDialogLines);
            if (closeWindowOnDeleteQuestion && dialog->mDialogLines == Localization::GetString(178)) {
                plat::PostWindowMessage({MainWindow()->Id(), plat::WM_CLOSE, 0, 0});
                leftUnanswered = dialog;
            }
        }
        if (dialog != leftUnanswered && answer) dialog->OnButtonReleased(answer);
    }

    std::vector<std::string> questions;
    bool closeWindowOnDeleteQuestion = false;

private:
    Dialog* seen = nullptr;
    Dialog* leftUnanswered = nullptr;
};

struct Stored {
    std::string name;  // as written in the file
    int32_t totalScore;
};

class Players : public headless::GameRun {
protected:
    fs::path Data() const { return folder / "data" / "Quellsoft" / "Torvanel"; }

    // The names of the data folder's files with that extension.
    std::set<std::string> Files(const std::string& extension) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Data()))
            if (entry.path().extension() == extension) names.insert(entry.path().stem().string());
        return names;
    }

    // The stored name and total score of a player's file.
    std::optional<Stored> Read(const std::string& name) const
    {
        std::ifstream in(Data() / (name + ".sav"), std::ios::binary);
        if (!in) return std::nullopt;
        char bytes[kProfileFileSize + 1] = {};
        in.read(bytes, sizeof bytes);
        EXPECT_EQ(in.gcount(), kProfileFileSize) << name;
        constexpr int kScoreOffset = kProfileNameSize + 4 + 1 + 4 + 4 + 4;
        uint32_t score = 0;
        for (int i = 0; i < 4; ++i) score |= uint32_t(uint8_t(bytes[kScoreOffset + i])) << (8 * i);
        return Stored{std::string(bytes, strnlen(bytes, kProfileNameSize)), int32_t(score)};
    }

    static void Type(HeadlessGame& app, const std::string& text)
    {
        for (char c : text) app.GetWidgetManager()->KeyChar(c);
    }
    static void Enter(HeadlessGame& app) { app.GetWidgetManager()->KeyDown(plat::VK_RETURN); }

    // The first start, its name entry answered with `name` typed over the default.
    void FirstRun(PlayersGame& app, const std::string& name)
    {
        ReachMenuAsIs(app);
        ASSERT_NE(app.mMenu->mAddPlayerBox, nullptr);
        Type(app, name);
        Enter(app);
        ASSERT_EQ(app.mMenu->mAddPlayerBox, nullptr);
    }

    // Both player boxes opened through the welcome box's link.
    ChoosePlayerOptionsBox* OpenPlayerBoxes(HeadlessGame& app)
    {
        WelcomePlayerBox* welcome = app.mMenu->mWelcomeBox;
        Click(app, welcome->mChangeLink);
        EXPECT_NE(welcome->mChooseBox, nullptr);
        return welcome->mOptionsBox;
    }

    // A click on the player's line of the list.
    static void SelectLine(HeadlessGame& app, const std::string& name)
    {
        ListWidget* list = app.mMenu->mWelcomeBox->mChooseBox->mList;
        const int line = list->GetLineIdx(name);
        ASSERT_GE(line, 0) << name;
        const int height = FONT_MAINMENU->GetHeight();
        const int x = list->mX + 20, y = list->mY + 4 + line * height + height / 2;
        WidgetManager* manager = app.GetWidgetManager();
        manager->MouseMove(x, y);
        manager->MouseDown(x, y, 1);
        manager->MouseUp(x, y, 1);
        ASSERT_EQ(list->mSelectIdx, line);
    }

    // Add Player with a name typed and Enter.
    void AddPlayer(HeadlessGame& app, const std::string& name)
    {
        ChoosePlayerOptionsBox* options = OpenPlayerBoxes(app);
        ASSERT_NE(options, nullptr);
        Click(app, options->mAddLink);
        ASSERT_NE(options->mAddPlayerBox, nullptr) << name;
        Type(app, name);
        Enter(app);
    }

    // Rename of the player's line with the new name typed and Enter.
    void Rename(HeadlessGame& app, const std::string& from, const std::string& to)
    {
        ChoosePlayerOptionsBox* options = OpenPlayerBoxes(app);
        ASSERT_NE(options, nullptr);
        SelectLine(app, from);
        Click(app, options->mRenameLink);
        ASSERT_NE(options->mAddPlayerBox, nullptr);
        EXPECT_EQ(options->mAddPlayerBox->mEdit->mString, from);
        for (size_t i = 0; i < from.size(); ++i) app.GetWidgetManager()->KeyDown(plat::VK_BACK);
        Type(app, to);
        Enter(app);
    }

    // Remove of the player's line; the question is answered as the game is set up to.
    void Remove(PlayersGame& app, const std::string& name)
    {
        ChoosePlayerOptionsBox* options = OpenPlayerBoxes(app);
        ASSERT_NE(options, nullptr);
        SelectLine(app, name);
        Click(app, options->mRemoveLink);
    }

    // Anna (score 111) and Bob (score 222, the current player).
    void TwoPlayers(PlayersGame& app)
    {
        FirstRun(app, "Anna");
        app.mProfile->mTotalScore = 111;
        ASSERT_TRUE(app.mProfile->Save());
        AddPlayer(app, "Bob");
        app.mProfile->mTotalScore = 222;
        ASSERT_TRUE(app.mProfile->Save());
        ASSERT_EQ(Files(".sav"), (std::set<std::string>{"Anna", "Bob"}));
        ASSERT_EQ(Files(".las"), std::set<std::string>{"Bob"});
    }

    static bool BoxesClosed(HeadlessGame& app)
    {
        WelcomePlayerBox* welcome = app.mMenu->mWelcomeBox;
        return !welcome->mChooseBox && !welcome->mOptionsBox && app.mMenu->mMenuBox->mVisible &&
               !welcome->mChangeLink->mDisabled;
    }
};

TEST_F(Players, FirstStartAsksForANameThenTheMenuGreetsThatPlayer)
{
    PlayersGame app;
    ReachMenuAsIs(app);
    Menu* menu = app.mMenu;
    AddPlayerBox* entry = menu->mAddPlayerBox;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->mFirstRun);
    EXPECT_EQ(entry->mEdit->mString, Localization::GetString(156));
    EXPECT_EQ(app.GetWidgetManager()->mFocusWidget, entry->mEdit);
    EXPECT_FALSE(menu->mMenuBox->mVisible);
    EXPECT_FALSE(menu->mWelcomeBox->mVisible);
    EXPECT_TRUE(menu->mMenuBox->mCareerLink->mDisabled);
    EXPECT_TRUE(menu->mWelcomeBox->mChangeLink->mDisabled);
    EXPECT_TRUE(Files(".sav").empty());

    // The default name is selected: typing replaces it; refused characters change nothing.
    Type(app, "Ann. _a!'");
    EXPECT_EQ(entry->mEdit->mString, "Anna!'");
    for (int i = 0; i < 2; ++i) app.GetWidgetManager()->KeyDown(plat::VK_BACK);
    Enter(app);
    EXPECT_EQ(menu->mAddPlayerBox, nullptr);
    EXPECT_EQ(CountInTree(app, entry), 0);
    EXPECT_EQ(app.GetWidgetManager()->mFocusWidget, menu);

    EXPECT_EQ(Files(".sav"), std::set<std::string>{"Anna"});
    EXPECT_EQ(Files(".las"), std::set<std::string>{"Anna"});
    EXPECT_EQ(Read("Anna")->name, "Anna");
    EXPECT_TRUE(menu->mMenuBox->mVisible);
    EXPECT_FALSE(menu->mMenuBox->mCareerLink->mDisabled);
    EXPECT_TRUE(menu->mWelcomeBox->mVisible);
    EXPECT_FALSE(menu->mWelcomeBox->mChangeLink->mDisabled);

    // The greeting, in the menu font at (25, 59) inside the box.
    RecordingFont recorder;
    recorder.RecordFrame(app, FONT_MAINMENU);
    bool greeted = false;
    for (const RecordingFont::Call& call : recorder.calls)
        greeted |= call.text == FormatString(Localization::GetString(168).c_str(), "Anna") &&
                   call.x == 25 && call.y == 59;
    EXPECT_TRUE(greeted) << plat::Cp1251ToUtf8(recorder.Joined());
}

TEST_F(Players, QuitOnTheFirstStartEndsTheGameWithoutAProfile)
{
    PlayersGame app;
    ReachMenuAsIs(app);
    AddPlayerBox* entry = app.mMenu->mAddPlayerBox;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mCancelButton->mLabel, Localization::GetString(4));
    Click(app, entry->mCancelButton);
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(Files(".sav").empty());
    EXPECT_TRUE(Files(".las").empty());
}

TEST_F(Players, AddingCreatesTheCurrentPlayerRefusesATakenNameAndTheEleventhWarns)
{
    PlayersGame app;
    app.answer = Dialog::IdYes;
    FirstRun(app, "Anna");

    // Names taken in any letter case are refused with the error, the entry left open.
    ChoosePlayerOptionsBox* options = OpenPlayerBoxes(app);
    Click(app, options->mAddLink);
    AddPlayerBox* entry = options->mAddPlayerBox;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(options->mOkLink->mDisabled);
    EXPECT_TRUE(options->mList->mDisabled);
    Enter(app);  // empty: nothing
    EXPECT_EQ(options->mAddPlayerBox, entry);
    Type(app, "aNNA");
    Enter(app);
    EXPECT_EQ(app.questions, std::vector<std::string>{Localization::GetString(177)});
    EXPECT_EQ(options->mAddPlayerBox, entry);
    EXPECT_EQ(entry->mEdit->mString, "aNNA");
    EXPECT_EQ(Files(".sav"), std::set<std::string>{"Anna"});
    // Cancel closes only the entry and gives the links back.
    Click(app, entry->mCancelButton);
    EXPECT_EQ(options->mAddPlayerBox, nullptr);
    EXPECT_FALSE(options->mOkLink->mDisabled);
    EXPECT_FALSE(options->mList->mDisabled);
    Click(app, options->mCancelLink);
    EXPECT_TRUE(BoxesClosed(app));

    std::set<std::string> expected{"Anna"};
    for (int i = 2; i <= kMaxProfiles; ++i) {
        const std::string name = "Pl" + std::to_string(i);
        AddPlayer(app, name);
        expected.insert(name);
        ASSERT_TRUE(BoxesClosed(app)) << name;
        EXPECT_EQ(std::string(app.mProfile->mName), name);
        EXPECT_EQ(Files(".las"), std::set<std::string>{name});
    }
    EXPECT_EQ(Files(".sav"), expected);

    // The eleventh: the list-full warning, no entry.
    app.questions.clear();
    options = OpenPlayerBoxes(app);
    EXPECT_EQ(options->mList->GetLineCount(), kMaxProfiles);
    Click(app, options->mAddLink);
    EXPECT_EQ(app.questions, std::vector<std::string>{Localization::GetString(179)});
    EXPECT_NE(Localization::GetString(179), Localization::GetString(-1));
    EXPECT_EQ(options->mAddPlayerBox, nullptr);
    EXPECT_EQ(app.FindDialog(14), nullptr);
    EXPECT_EQ(Files(".sav"), expected);
}

TEST_F(Players, RenamingMovesOnlyThatPlayersFile)
{
    PlayersGame app;
    TwoPlayers(app);

    // Another player: that player's file and stored name; the current player untouched.
    Rename(app, "Anna", "Ann");
    EXPECT_TRUE(BoxesClosed(app));
    EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(Read("Ann")->name, "Ann");
    EXPECT_EQ(Read("Ann")->totalScore, 111);
    EXPECT_EQ(Read("Bob")->totalScore, 222);
    EXPECT_EQ(std::string(app.mProfile->mName), "Bob");
    EXPECT_EQ(Files(".las"), std::set<std::string>{"Bob"});

    // The current player: the record follows, and so do the marker and the greeting.
    Rename(app, "Bob", "Robert");
    EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Ann", "Robert"}));
    EXPECT_EQ(Read("Robert")->name, "Robert");
    EXPECT_EQ(Read("Robert")->totalScore, 222);
    EXPECT_EQ(std::string(app.mProfile->mName), "Robert");
    EXPECT_EQ(Files(".las"), std::set<std::string>{"Robert"});

    // Onto another player's name in other letter case: nothing changes.
    Rename(app, "Robert", "aNN");
    EXPECT_TRUE(BoxesClosed(app));
    EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Ann", "Robert"}));
    EXPECT_EQ(Read("Ann")->totalScore, 111);
    EXPECT_EQ(std::string(app.mProfile->mName), "Robert");

    // Only the letter case of another player: a rename of that player.
    Rename(app, "Ann", "ANN");
    EXPECT_EQ(Files(".sav"), (std::set<std::string>{"ANN", "Robert"}));
    EXPECT_EQ(Read("ANN")->totalScore, 111);

    // A file of the new name that the list does not show (a name no list line has): the
    // rename fails and the list keeps its line.
    std::ofstream(Data() / "Zed.sav") << "x";
    Rename(app, "ANN", "Zed");
    EXPECT_EQ(Read("ANN")->totalScore, 111);
    ChoosePlayerOptionsBox* options = OpenPlayerBoxes(app);
    EXPECT_GE(options->mList->GetLineIdx("ANN"), 0);
}

TEST_F(Players, RemovingDeletesOnlyOnOkAndTheNextPlayerKeepsItsOwnCareer)
{
    PlayersGame app;
    TwoPlayers(app);

    // Cancel: the file and the line stay.
    app.answer = Dialog::IdNo;
    Remove(app, "Bob");
    EXPECT_EQ(app.questions.back(), Localization::GetString(178));
    EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Anna", "Bob"}));
    ChoosePlayerOptionsBox* options = app.mMenu->mWelcomeBox->mOptionsBox;
    ASSERT_NE(options, nullptr);
    EXPECT_GE(options->mList->GetLineIdx("Bob"), 0);
    Click(app, options->mCancelLink);

    // No answer: closing the window replaces the question; declining to leave keeps all.
    app.closeWindowOnDeleteQuestion = true;
    const size_t asked = app.questions.size();
    Remove(app, "Bob");
    ASSERT_EQ(app.questions.size(), asked + 2);
    EXPECT_NE(app.questions.back(), Localization::GetString(178));
    EXPECT_FALSE(app.mShutdown);
    EXPECT_EQ(Files(".sav"), (std::set<std::string>{"Anna", "Bob"}));
    app.closeWindowOnDeleteQuestion = false;
    options = app.mMenu->mWelcomeBox->mOptionsBox;
    ASSERT_NE(options, nullptr);
    Click(app, options->mCancelLink);

    // OK on the current player: gone; the first remaining player is read from its own file
    // and becomes the last player.
    app.answer = Dialog::IdYes;
    Remove(app, "Bob");
    EXPECT_EQ(Files(".sav"), std::set<std::string>{"Anna"});
    EXPECT_EQ(std::string(app.mProfile->mName), "Anna");
    EXPECT_EQ(app.mProfile->mTotalScore, 111);
    EXPECT_EQ(Read("Anna")->totalScore, 111);
    EXPECT_EQ(Files(".las"), std::set<std::string>{"Anna"});
    options = app.mMenu->mWelcomeBox->mOptionsBox;
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->mList->mLines, std::vector<std::string>{"Anna"});
    EXPECT_EQ(options->mList->mSelectIdx, 0);

    // The last player: a fresh default player, the boxes closed.
    SelectLine(app, "Anna");
    Click(app, options->mRemoveLink);
    const std::string fresh = plat::Cp1251ToUtf8(Localization::GetString(156));
    EXPECT_EQ(Files(".sav"), std::set<std::string>{fresh});
    EXPECT_EQ(Read(fresh)->totalScore, 0);
    EXPECT_EQ(Files(".las"), std::set<std::string>{fresh});
    EXPECT_TRUE(BoxesClosed(app));
    EXPECT_TRUE(app.mMenu->mWelcomeBox->mVisible);
}

TEST_F(Players, RemovingAnotherPlayerKeepsTheCurrentOne)
{
    PlayersGame app;
    TwoPlayers(app);
    app.answer = Dialog::IdYes;
    Remove(app, "Anna");
    EXPECT_EQ(Files(".sav"), std::set<std::string>{"Bob"});
    EXPECT_EQ(std::string(app.mProfile->mName), "Bob");
    EXPECT_EQ(Read("Bob")->totalScore, 222);
    EXPECT_EQ(Files(".las"), std::set<std::string>{"Bob"});
}

}  // namespace
