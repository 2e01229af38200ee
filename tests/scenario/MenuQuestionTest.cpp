// The menu around a question it asks: once the question is answered and gone, the link lit
// is the one under the mouse, not the one clicked to ask it.
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "support/ScenarioDriver.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

using namespace Lumo;

namespace {

using scenario::ScenarioGame;

class MenuQuestion : public scenario::Scenario {};

TEST_F(MenuQuestion, AfterNoToTheQuitQuestionTheQuitLinkIsNoLongerLit)
{
    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Ivo"));
    Fast(app, 100);
    WidgetManager* manager = app.GetWidgetManager();
    MenuLink* quit = app.mMenu->mMenuBox->mQuitLink;

    // The player answers No with the mouse, which then rests where the button was.
    int noX = -1, noY = -1;
    bool answered = false;
    app.afterUpdate = [&] {
        Dialog* question = app.FindDialog(14);
        if (!question || answered) return;
        answered = true;
        Widget* no = question->mNoButton;
        noX = no->mX + no->mWidth / 2;
        noY = no->mY + no->mHeight / 2;
        QueueClickOn(app, no);
    };
    ClickOn(app, quit);
    app.afterUpdate = nullptr;
    ASSERT_TRUE(answered);
    ASSERT_EQ(app.FindDialog(14), nullptr);
    ASSERT_FALSE(app.mShutdown);

    for (int run = 0; run < 2; ++run) {  // at once, and while the mouse rests
        EXPECT_FALSE(quit->mIsOver) << run;
        EXPECT_EQ(manager->mOverWidget, manager->FindWidgetAt(noX, noY)) << run;
        EXPECT_EQ(manager->mLastMouseX, noX) << run;
        EXPECT_EQ(manager->mLastMouseY, noY) << run;
        Run(app, 5);
    }
}

}  // namespace
