// A dialog with a list and an edit field, shown in a real window (SDL's offscreen driver in
// the tests) and used through translated system input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "WidgetTestSupport.h"
#include "fonts/SysFont.h"
#include "graphics/DisplayFixture.h"
#include "platform/WindowMessages.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/EditListener.h"
#include "widgets/EditWidget.h"
#include "widgets/ListListener.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

using namespace widgettest;

namespace {

// The mouse mapping below maps this area onto itself, so the window points that Dispatch unpacks
// are already widget coordinates.
constexpr int kLogicalWidth = 320, kLogicalHeight = 180;

// What the application's loop does for the widgets: messages in, one update, paint into the
// display's screen image, present.
struct WindowedApp : FakeApp {
    Lumo::DDInterface* display = nullptr;
    Lumo::WidgetManager* manager = nullptr;
    int lockCountWhilePainting = -1;

    // x and y are the signed low and high words of lParam. Each mouse message maps the point
    // before forwarding it. A double click passes count 2 to MouseDown where a plain press passes
    // 1. Key and character messages forward wParam, and all other messages are dropped.
    void Dispatch(const plat::WindowMessage& m) {
        int x = plat::LowWordSigned(m.lParam), y = plat::HighWordSigned(m.lParam);
        switch (m.message) {
            case plat::WM_MOUSEMOVE:
                manager->MapMousePosition(x, y);
                manager->MouseMove(x, y);
                break;
            case plat::WM_LBUTTONDOWN:
            case plat::WM_LBUTTONDBLCLK:
                manager->MapMousePosition(x, y);
                manager->MouseDown(x, y, m.message == plat::WM_LBUTTONDOWN ? 1 : 2);
                break;
            case plat::WM_LBUTTONUP:
                manager->MapMousePosition(x, y);
                manager->MouseUp(x, y, 1);
                break;
            case plat::WM_KEYDOWN: manager->KeyDown(int(m.wParam)); break;
            case plat::WM_KEYUP: manager->KeyUp(int(m.wParam)); break;
            case plat::WM_CHAR: manager->KeyChar(char(m.wParam)); break;
            default: break;
        }
    }
    // Drains every translated message before the single update and paint, so events queued
    // together, such as two clicks and text, all land in one step; the result is the display's
    // Redraw result.
    bool RunLoopStep() override {
        ++loopSteps;
        plat::WindowMessage m;
        while (plat::PeekWindowMessage(m)) Dispatch(m);
        manager->UpdateWidgets();
        manager->PaintDirtyWidgets();
        return display->Redraw(nullptr);
    }
};

// Records the lock count of the screen image while the manager paints.
struct LockProbe : Lumo::Widget {
    Lumo::DDImage* screen;
    int* seen;
    LockProbe(Lumo::DDImage* image, int* out) : screen(image), seen(out) {}
    void Draw(Lumo::Graphics*) override { *seen = screen->mLockCount; }
};

// Collects the index of each list click; the edit-listener side keeps the base behaviour.
struct Answers : Lumo::ListListener, Lumo::EditListener {
    std::vector<int> clicked;
    void OnListClicked(int, int index, int) override { clicked.push_back(index); }
};

TEST(RealWindow, DialogWithListAndEditFieldIsShownAndUsed) {
    testsupport::DisplayFixture fixture(plat::kFormatRgb32, kLogicalWidth, kLogicalHeight);
    ASSERT_EQ(fixture.result, Lumo::DDInterface::RESULT_OK) << fixture.display->GetErrorText();
    plat::Window* window = fixture.window.get();
    Lumo::DDImage* screen = fixture.display->GetScreenImage();
    // Pumping and flushing SDL and then clearing the translated queue keeps events from window
    // creation out of the first loop step.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    plat::ClearWindowMessages();

    WindowedApp app;
    // Set before any widget exists and reset to null at the end of the test; the dialog's id 77
    // later shows up in app.closedDialogs through it.
    Lumo::gWidgetAppLink = &app;
    Lumo::WidgetManager manager(&app);
    manager.mImage = screen;
    const Rect area(0, 0, kLogicalWidth, kLogicalHeight);
    manager.SetMouseMapping(area, area);
    app.display = fixture.display.get();
    app.manager = &manager;
    int lockCount = -1;
    LockProbe probe(screen, &lockCount);
    probe.Resize(0, 0, 1, 1);
    manager.AddWidget(&probe);

    Lumo::SysFont font("Arial Unicode MS", 10, false, false, false);
    Answers answers;
    // The id 77 is the value later expected in app.closedDialogs.
    auto* dialog = new Lumo::Dialog(nullptr, nullptr, 77, true, "Name", "", "",
                                    Lumo::Dialog::BUTTONS_OK_CANCEL);
    dialog->SetHeaderFont(&font);
    dialog->SetLinesFont(&font);
    dialog->SetButtonFont(&font);
    Lumo::ListWidget list(1, &font, &answers);
    for (const char* line : {"one", "two", "three"}) list.InsertLine(line, false);
    Lumo::EditWidget edit(2, &answers);
    edit.SetFont(&font);
    dialog->AddWidget(&list);
    dialog->AddWidget(&edit);
    dialog->Resize(20, 10, 280, 160);
    // Child rectangles are relative to the dialog at 20,10: the list's top is at screen y 40, and
    // its height is three rows plus 8.
    list.Resize(24, 30, 100, 3 * list.mItemHeight + 8);
    edit.Resize(140, 30, 116, 20);
    manager.AddWidget(dialog);
    manager.PushModalWidget(dialog);

    // Queues a raw SDL button event for this window; it is only translated and dispatched when
    // RunLoopStep peeks the messages.
    auto pushButton = [&](uint32_t type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->Id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    auto click = [&](int logicalX, int logicalY) {
        pushButton(SDL_MOUSEBUTTONDOWN, logicalX, logicalY);
        pushButton(SDL_MOUSEBUTTONUP, logicalX, logicalY);
    };
    // Edit field at dialog 140,30 size 116x20 covers screen 160..276 by 40..60, so 170,50 lies
    // inside it.
    click(20 + 150, 10 + 40);  // into the edit field
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = window->Id();
    SDL_strlcpy(text.text.text, "Жa", sizeof(text.text.text));
    SDL_PushEvent(&text);
    // One row height plus 6 below the list's top at screen y 40 lands in the row that
    // answers.clicked reports as index 1.
    click(20 + 30, 10 + 30 + 4 + list.mItemHeight + 2);  // the second line
    // A single step dispatches both clicks and the text, then updates, paints and presents.
    ASSERT_TRUE(app.RunLoopStep());

    EXPECT_EQ(edit.mString, "\xC6" "a");
    // The focus is still on the edit field after the click into the list.
    EXPECT_EQ(manager.mFocusWidget, &edit);
    EXPECT_EQ(answers.clicked, (std::vector<int>{1}));
    // lockCount was written inside the paint pass, so a value above zero there and a count of zero
    // afterwards show the lock is taken for painting and released before presenting.
    EXPECT_GT(lockCount, 0);  // the screen is locked for the whole paint pass
    EXPECT_EQ(screen->mLockCount, 0);

    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(fixture.display->ReadPresented(shown, w, h));
    ASSERT_EQ(w, kLogicalWidth);
    ASSERT_EQ(h, kLogicalHeight);
    // The display's surface kernels may round a channel by one.
    auto near = [&](int x, int y, uint32_t rgb) {
        // Only bits 0..23 are compared, one channel at a time with a tolerance of 1, so alpha
        // never affects the check.
        const uint32_t got = shown[y * w + x];
        for (int shift : {0, 8, 16})
            if (std::abs(int((got >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 1) return false;
        return true;
    };
    // Screen 220,110 is inside the dialog's 280x160 box at 20,10.
    EXPECT_TRUE(near(20 + 200, 10 + 100, 0x505050));  // the dialog's box
    // Screen 270,55 falls inside the edit field's screen rectangle 160..276 by 40..60.
    EXPECT_TRUE(near(20 + 250, 10 + 45, 0xFFFFFF));   // the edit field's background
    EXPECT_TRUE(near(5, 50, 0x000000));               // nothing drawn outside the dialog

    // OK answers the dialog; waiting runs the loop until it is released.
    const Rect ok = dialog->mYesButton->GetRect();
    // Clicks 5 pixels inside the yes button's rectangle as GetRect returns it.
    click(ok.mX + 5, ok.mY + 5);
    EXPECT_EQ(dialog->WaitForResult(true), Lumo::Dialog::IdYes);
    EXPECT_EQ(app.closedDialogs, (std::vector<int>{77}));

    // Tears down in reverse: pop the modal level, detach, and only then delete the dialog made
    // with new. The list and edit field are locals that outlive the delete.
    manager.PopModalWidget(dialog);
    manager.RemoveWidget(dialog);
    manager.RemoveWidget(&probe);
    delete dialog;
    Lumo::gWidgetAppLink = nullptr;
    plat::ClearWindowMessages();
}

}  // namespace
