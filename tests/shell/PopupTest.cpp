/*
 * Checks message boxes and the fatal popup: as a screen saver they become timestamped lines of
 * ScrError.txt, and in a window they return headless answers and reset timing.
 */
#include "shell/ErrorLog.h"
#include "shell/LumoAppBase.h"

#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "base/CommonUtils.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include "DemoScratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Lumo;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using Popups = UserDataScratch;

TEST_F(Popups, AsScreenSaverBoxesBecomeLinesOfTheErrorLogWhichTheFirstLineReplaces)
{
    // Old content from an earlier run, which the first new line must replace.
    std::ofstream(folder + "ScrError.txt") << "from an earlier run\n";
    LumoAppBase app;
    app.mIsScreensaver = true;
    plat::SetHeadlessMessageAnswer(plat::MessageAnswer::No);
    EXPECT_EQ(app.ShowMessageBox("first box", "caption", 4), 1);
    app.ShowFatalPopup("fatal text");
    app.ShowMessageBoxW(u"wide box", u"caption", 0);
    plat::SetHeadlessMessageAnswer(plat::MessageAnswer::Yes);
    std::istringstream lines(ReadFile(folder + "ScrError.txt"));
    std::string line;
    std::vector<std::string> texts;
    while (std::getline(lines, line)) {
        // "<text> hh:mm:ss <tick>"
        const size_t tick = line.rfind(' ');
        const size_t clock = line.rfind(' ', tick - 1);
        ASSERT_NE(clock, std::string::npos) << line;
        EXPECT_EQ(tick - clock - 1, 8u) << line;
        texts.push_back(line.substr(0, clock));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"first box", "fatal text", "wide box"}));
}

TEST_F(Popups, BoxesAnswerWithTheSystemsResultsAndLeavingPopupModeResetsTiming)
{
    LumoAppBase app;
    // Set beforehand so that leaving popup mode can be seen to clear them.
    app.mUpdateAccumulator = 55.0;
    app.mCtrlDown = true;
    plat::SetHeadlessMessageAnswer(plat::MessageAnswer::No);
    EXPECT_EQ(app.ShowMessageBox("text", "caption", 4), 7);
    EXPECT_EQ(app.ShowMessageBox("text", "caption", 1), 2);
    plat::SetHeadlessMessageAnswer(plat::MessageAnswer::Yes);
    EXPECT_EQ(app.ShowMessageBox("text", "caption", 4), 6);
    EXPECT_EQ(app.ShowMessageBox("text", "caption", 0), 1);
    // Windowed, popup mode changes nothing; leaving it clears the owed time and held keys.
    EXPECT_FALSE(app.mInPopup);
    EXPECT_EQ(app.mUpdateAccumulator, 0.0);
    EXPECT_FALSE(app.mCtrlDown);
    EXPECT_FALSE(std::filesystem::exists(folder + "ScrError.txt"));
}

TEST(FatalCaption, FollowsTheBuildsLanguage)
{
    // Language code 3 gives a caption encoded in CP1251, and the last check confirms that this
    // build's language is 3.
    EXPECT_EQ(FatalErrorCaption(3), plat::Utf8ToCp1251("Критическая ошибка: Torvanel"));
    EXPECT_EQ(FatalErrorCaption(1), "Saltmere");
    EXPECT_EQ(FatalErrorCaption(2), "Saltmere.");
    EXPECT_EQ(FatalErrorCaption(4), "FATAL ERROR: Torvanel");
    EXPECT_EQ(FatalErrorCaption(0), "FATAL ERROR: Torvanel");
    EXPECT_EQ(gLanguageCode, 3);
}

}  // namespace
