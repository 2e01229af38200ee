/*
 * Checks how the application keeps dialogs by id: replacing, closing and removing them, where a
 * dialog lands without a given width, and how dialog buttons reach the application. ButtonApp
 * records each button id it is handed and each dialog id passed to the add and remove hooks, and
 * the tests compare those vectors. The web cases use a shell script as the launcher, which appends
 * each address it gets to a log file.
 */
#include "shell/LumoAppBase.h"

#include "platform/WebAddress.h"
#include "shell/ProductVersion.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace Lumo;

namespace {

class ButtonApp : public LumoAppBase {
public:
    using ButtonListener::OnButtonPressed;
    void OnButtonPressed(int id) override { pressed.push_back(id); }
    void OnButtonReleased(int id) override { released.push_back(id); }
    void DialogAddedHook(Dialog* dialog) override { added.push_back(dialog->mId); }
    void DialogRemovedHook(Dialog* dialog) override { removed.push_back(dialog->mId); }

    std::vector<int> pressed, released, added, removed;
};

TEST(DialogsById, ShowingAnOpenIdReplacesTheDialogWhichIsDeletedLater)
{
    ButtonApp app;
    // The second argument makes the dialog modal, and only modal dialogs reach the add and remove
    // hooks, as the non-modal case below shows.
    Dialog* first = app.ShowDialog(7, true, "Header", "Lines", "", Dialog::BUTTONS_YES_NO);
    EXPECT_EQ(app.FindDialog(7), first);
    EXPECT_EQ(app.DialogCounter(), 1);
    // Showing id 7 while it is open swaps in a new dialog: the count stays 1 and the hooks see 7
    // added twice and removed once.
    Dialog* second = app.ShowDialog(7, true, "Header", "Other lines", "", Dialog::BUTTONS_YES_NO);
    EXPECT_NE(second, first);
    EXPECT_EQ(app.FindDialog(7), second);
    EXPECT_EQ(app.DialogCounter(), 1);
    EXPECT_EQ(app.added, (std::vector<int>{7, 7}));
    EXPECT_EQ(app.removed, (std::vector<int>{7}));
    EXPECT_EQ(first->mWidgetManager, nullptr);  // out of the tree, its deletion queued
    EXPECT_EQ(second->mWidgetManager, app.GetWidgetManager());
    // Frees the replaced dialog, so first must not be touched after this.
    app.FlushDeferredDeletes();

    // True only while a dialog with that id exists, so the repeated call gets false.
    EXPECT_TRUE(app.RemoveDialogById(7, true, true));
    EXPECT_FALSE(app.RemoveDialogById(7, true, true));
    EXPECT_EQ(app.FindDialog(7), nullptr);
    EXPECT_EQ(app.DialogCounter(), 0);
    app.FlushDeferredDeletes();
}

TEST(DialogsById, ClosingTellsWhetherADialogWasOpen)
{
    ButtonApp app;
    app.ShowDialog(8, false, "Header", "Lines", "", Dialog::BUTTONS_NONE);
    // Id 9 was never shown, so closing it fails and leaves the open dialog alone.
    EXPECT_FALSE(app.CloseDialogById(9));
    EXPECT_EQ(app.DialogCounter(), 1);
    EXPECT_TRUE(app.CloseDialogById(8));
    EXPECT_EQ(app.DialogCounter(), 0);
    EXPECT_FALSE(app.CloseDialogById(8));
    app.FlushDeferredDeletes();
}

TEST(DialogsById, ADialogWithoutWidthIsHalfTheScreenCentredAFifthDown)
{
    ButtonApp app;
    Dialog* dialog = app.ShowDialog(3, false, "Header", "Lines", "", Dialog::BUTTONS_NONE);
    // 640 is half of a 1280-pixel width, and 320 centres it there: (1280 - 640) / 2.
    EXPECT_EQ(dialog->mWidth, 640);
    EXPECT_EQ(dialog->mX, 320);
    EXPECT_EQ(dialog->mY, 144);
    EXPECT_TRUE(app.added.empty());  // not modal: no hook
}

TEST(DialogsById, DialogButtonsArriveAsTheApplicationsOwnButtons)
{
    ButtonApp app;
    // Yes adds 2000 to the dialog id and No adds 3000, so (5, Yes) gives 2005, (5, No) gives 3005
    // and (14, Yes) gives 2014; button 999 is dropped.
    app.OnDialogButtonPressed(5, Dialog::IdYes);
    app.OnDialogButtonReleased(5, Dialog::IdNo);
    app.OnDialogButtonReleased(14, Dialog::IdYes);
    app.OnDialogButtonReleased(5, 999);
    EXPECT_EQ(app.pressed, (std::vector<int>{2005}));
    EXPECT_EQ(app.released, (std::vector<int>{3005, 2014}));
}

TEST(DialogsById, AnAnswerSetsTheResultAndReachesTheApplication)
{
    ButtonApp app;
    Dialog* dialog = app.ShowDialog(9, true, "Header", "Lines", "", Dialog::BUTTONS_YES_NO);
    // Answering on the dialog stores the answer and forwards it: No on dialog 9 arrives as 3009.
    dialog->OnButtonReleased(Dialog::IdNo);
    EXPECT_EQ(dialog->mResult, Dialog::IdNo);
    EXPECT_EQ(app.released, (std::vector<int>{3009}));
}

class WebAddresses : public testing::Test {
protected:
    void SetUp() override
    {
        mDir = std::filesystem::path(TORVANEL_TEST_TMP) /
               (std::string("dialog-web-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        mLog = mDir / "calls.txt";
        const auto launcher = mDir / "launcher";
        // The script appends its first argument, the address, as one line to the log.
        std::ofstream(launcher) << "#!/bin/sh\necho \"$1\" >> '" << mLog.string() << "'\n";
        std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
        plat::SetWebLauncher(launcher.string());
    }
    // Restores xdg-open so that later tests do not run the script.
    void TearDown() override { plat::SetWebLauncher("xdg-open"); }
    std::string Log() const
    {
        std::ifstream in(mLog);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path mDir, mLog;
};

TEST_F(WebAddresses, TheSameAddressOpensOnceWhilePendingAndTheQuitFollowsTheFocusLoss)
{
    LumoAppBase app;
    EXPECT_TRUE(app.OpenWebAddress("https://example.org/", true));
    EXPECT_TRUE(app.OpenWebAddress("https://example.org/", true));
    // Every launcher started has run to its end: the log holds all they wrote.
    ASSERT_TRUE(waiting::Until([&] { return waiting::NoChildRunning((mDir / "launcher").string()); }));
    // Two opens but one line: the second was not launched while the first was pending.
    EXPECT_EQ(Log(), "https://example.org/\n");
    EXPECT_TRUE(app.mUrlPending);
    app.ClearUrlPendingAndQuit(app.mPendingUrl);
    EXPECT_FALSE(app.mUrlPending);
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(WebAddresses, AnAddressTheLauncherRefusesClearsThePendingOpen)
{
    LumoAppBase app;
    EXPECT_FALSE(app.OpenWebAddress("file:///etc/passwd", false));
    EXPECT_FALSE(app.mUrlPending);
    EXPECT_FALSE(app.mShutdown);
}

TEST(ProductVersion, OnlyTheProgramItselfCarriesOne)
{
    LumoAppBase app;
    EXPECT_EQ(app.mProductVersion, kProductVersion);
    // The test program itself carries the build's version; a text file and a missing file both
    // give an empty string.
    EXPECT_EQ(app.ReadFileProductVersion("/proc/self/exe"), kProductVersion);
    EXPECT_EQ(app.ReadFileProductVersion("/etc/hostname"), "");
    EXPECT_EQ(app.ReadFileProductVersion("/no/such/file"), "");
}

}  // namespace
