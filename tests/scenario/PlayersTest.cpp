// A second player added, renamed and removed through the player boxes with the mouse and
// the keyboard, each step seen in the profile files and in the welcome box's greeting.
#include "base/CommonUtils.h"
#include "catalogue/ResourceIds.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Font.h"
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

}  // namespace
