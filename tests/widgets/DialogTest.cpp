/*
 * Drives Lumo::Dialog and its DialogButton children through a WidgetManager backed by FakeApp. The
 * tests check which buttons each mode builds, where Resize places them, what Draw records, and how
 * a button release becomes the dialog's result, a listener call and the end of WaitForResult. The
 * fixture points the global app link at FakeApp, which is where a dialog finds its listener. It
 * also snapshots the global colour table, because building a dialog without a button image
 * rewrites colours that later dialogs share. The expected coordinates use FakeFont's 8 pixels a
 * character, ascent of 10 and line spacing of 14.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "WidgetTestSupport.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetManager.h"

using namespace widgettest;
using Lumo::Dialog;

namespace {

using Log = std::vector<std::string>;

// Turns each listener callback into a pressed or released string carrying the dialog id and the
// button id, so a test can compare the whole sequence at once.
struct RecordingDialogListener : Lumo::DialogListener {
    Log log;
    void OnDialogButtonPressed(int dialog, int button) override {
        log.push_back("pressed " + std::to_string(dialog) + " " + std::to_string(button));
    }
    void OnDialogButtonReleased(int dialog, int button) override {
        log.push_back("released " + std::to_string(dialog) + " " + std::to_string(button));
    }
};

struct DialogTest : ::testing::Test {
    FakeApp app;
    Lumo::WidgetManager manager{&app};
    RecordingDialogListener listener;
    // Seven colours of three ints, copied out of the global table here and back in the destructor,
    // so a test that recolours the shared buttons leaves the next test unchanged.
    int savedColors[7][3];
    // A 30 by 30 button image: dialogs given it lay out buttons 30 pixels high.
    SizedImage buttonImage{30, 30};
    std::vector<FakeFont::Drawn> text;
    FakeFont font{&text};

    DialogTest() {
        std::memcpy(savedColors, Lumo::gDialogColors, sizeof savedColors);
        app.dialogListener = &listener;
        Lumo::gWidgetAppLink = &app;
        // An identity mapping, so mouse coordinates passed to the manager are the widget
        // coordinates used in the expectations.
        manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 720));
    }
    ~DialogTest() override {
        // The app link is cleared before FakeApp is destroyed with the fixture, so the global
        // pointer never outlives it.
        Lumo::gWidgetAppLink = nullptr;
        std::memcpy(Lumo::gDialogColors, savedColors, sizeof savedColors);
    }
};

TEST_F(DialogTest, OkCancelButtonsShareTheBottomEdge) {
    Dialog dialog(nullptr, &buttonImage, 5, true, "Header", "Lines", "", Dialog::BUTTONS_OK_CANCEL);
    ASSERT_NE(dialog.mYesButton, nullptr);
    ASSERT_NE(dialog.mNoButton, nullptr);
    EXPECT_EQ(dialog.mYesButton->mLabel, "OK");
    EXPECT_EQ(dialog.mNoButton->mLabel, "\xCE\xD2\xCC\xC5\xCD\xC0");
    EXPECT_EQ(dialog.mYesButton->mId, Dialog::IdYes);
    EXPECT_EQ(dialog.mNoButton->mId, Dialog::IdNo);
    // The inner width 400 - 2 * 24 = 352 holds two 172-pixel buttons and an 8-pixel gap, so the
    // second starts at 124 + 172 + 8 = 304. Both sit 24 above the bottom at 50 + 300 - 24 - 30 =
    // 296, as high as the image.
    dialog.Resize(100, 50, 400, 300);
    EXPECT_EQ(dialog.mYesButton->GetRect(), Rect(124, 50 + 300 - 24 - 30, 172, 30));
    EXPECT_EQ(dialog.mNoButton->GetRect(), Rect(124 + 180, 50 + 300 - 24 - 30, 172, 30));

    // With no button image the buttons fall back to a height of 24.
    Dialog yesNo(nullptr, nullptr, 6, true, "", "", "", Dialog::BUTTONS_YES_NO);
    EXPECT_EQ(yesNo.mYesButton->mLabel, "\xC4\xC0");
    EXPECT_EQ(yesNo.mNoButton->mLabel, "\xCD\xC5\xD2");
    EXPECT_EQ(yesNo.mButtonHeight, 24);
}

TEST_F(DialogTest, FooterModeMakesOneFullWidthButtonAndDrawsNoFooterText) {
    // The footer text becomes the label of the single button instead of being drawn as text.
    Dialog dialog(nullptr, &buttonImage, 5, true, "Head", "", "Close", Dialog::BUTTONS_FOOTER);
    EXPECT_EQ(dialog.mNoButton, nullptr);
    EXPECT_EQ(dialog.mYesButton->mLabel, "Close");
    dialog.Resize(0, 0, 400, 300);
    // The one button spans the full inner width, 400 - 48 = 352, at y 300 - 24 - 30 = 246.
    EXPECT_EQ(dialog.mYesButton->GetRect(), Rect(24, 246, 352, 30));
    dialog.SetHeaderFont(&font);
    dialog.SetLinesFont(&font);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    dialog.Draw(&g);
    // Only the header reaches the font: the buttons are separate widgets not drawn here, and the
    // footer is the button's label. 'Head' is 32 pixels wide, so it is centred at (400 - 32) / 2 =
    // 184.
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].text, "Head");
    EXPECT_EQ(text[0].y, 24 + 10 - 2);
    EXPECT_EQ(text[0].x, (400 - 32) / 2);
}

TEST_F(DialogTest, ButtonsFollowTheDialogIntoAndOutOfTheManager) {
    // Mode 2 builds both buttons. The dialog is on the heap so it can be deleted only after the
    // manager has let go of it.
    auto* dialog = new Dialog(nullptr, &buttonImage, 5, true, "", "", "", 2);
    manager.AddWidget(dialog);
    // Adding the dialog adds its two buttons too, with the dialog first in the manager's list.
    ASSERT_EQ(manager.mWidgets.size(), 3u);
    EXPECT_EQ(manager.mWidgets.front(), dialog);
    EXPECT_EQ(dialog->mYesButton->mParent, &manager);
    manager.RemoveWidget(dialog);
    // Removing the dialog takes both buttons with it.
    EXPECT_TRUE(manager.mWidgets.empty());
    delete dialog;
}

TEST_F(DialogTest, ReleasingAButtonSetsTheResultAndTellsTheListener) {
    Dialog dialog(nullptr, &buttonImage, 5, true, "", "", "", 2);
    dialog.Resize(0, 0, 400, 300);
    manager.AddWidget(&dialog);
    manager.PushModalWidget(&dialog);
    // After Resize(0, 0, 400, 300) the No button covers x 204..376 and y 246..276. The move puts
    // the pointer over it before the press.
    manager.MouseMove(310, 260);
    manager.MouseDown(310, 260, 1);
    // A press alone reports to the listener but sets no result; the release sets it.
    EXPECT_EQ(dialog.mResult, Dialog::NoResult);
    manager.MouseUp(310, 260, 1);
    EXPECT_EQ(dialog.mResult, Dialog::IdNo);
    EXPECT_EQ(listener.log, (Log{"pressed 5 1001", "released 5 1001"}));

    listener.log.clear();
    dialog.OnButtonReleased(42);  // a game button of another id
    // An unknown id changes neither the stored answer nor the listener log.
    EXPECT_EQ(dialog.mResult, Dialog::IdNo);
    EXPECT_TRUE(listener.log.empty());
    manager.PopModalWidget(&dialog);
    manager.RemoveWidget(&dialog);
}

TEST_F(DialogTest, WaitForResultRunsTheLoopUntilAnswered) {
    Dialog dialog(nullptr, &buttonImage, 9, true, "", "", "", 2);
    manager.AddWidget(&dialog);
    // FakeApp runs one callback per loop step, and the answer arrives on the second.
    app.onStep = {[] {}, [&] { dialog.OnButtonReleased(Dialog::IdNo); }, [] {}};
    EXPECT_EQ(dialog.WaitForResult(true), Dialog::IdNo);
    // The loop stops after the step that answered, so the third callback never runs, and FakeApp
    // records dialog 9 as closed.
    EXPECT_EQ(app.loopSteps, 2);
    EXPECT_EQ(app.closedDialogs, (std::vector<int>{9}));
    manager.RemoveWidget(&dialog);
}

TEST_F(DialogTest, WaitForResultEndsUnansweredWhenTheApplicationShutsDownOrTheDialogLeaves) {
    Dialog dialog(nullptr, &buttonImage, 9, true, "", "", "", 2);
    manager.AddWidget(&dialog);
    // FakeApp reports shutdown after three steps, so the wait gives up with no answer and nothing
    // is recorded as closed.
    app.stepsBeforeShutdown = 3;
    EXPECT_EQ(dialog.WaitForResult(false), Dialog::NoResult);
    EXPECT_EQ(app.loopSteps, 3);
    EXPECT_TRUE(app.closedDialogs.empty());

    // Setting -1 turns the shutdown off, and the step counter is reset because FakeApp keeps
    // counting across waits. Here the first step takes the dialog out of the manager, and that
    // alone ends the wait.
    app.stepsBeforeShutdown = -1;
    app.loopSteps = 0;
    app.onStep = {[&] { manager.RemoveWidget(&dialog); }};
    EXPECT_EQ(dialog.WaitForResult(true), Dialog::NoResult);
    EXPECT_EQ(app.loopSteps, 1);
}

TEST_F(DialogTest, PlainButtonsTurnTheSharedButtonLabelColoursBlack) {
    Dialog withImages(nullptr, &buttonImage, 1, true, "", "", "", 2);
    // With a button image the label is white and its hilite red.
    EXPECT_EQ(withImages.mYesButton->GetColor(0), Color(255, 255, 255));
    EXPECT_EQ(withImages.mYesButton->GetColor(1), Color(255, 0, 0));
    // Building a dialog with no image turns the shared label colours black, and the later dialog
    // with an image shows black as well.
    Dialog plain(nullptr, nullptr, 2, true, "", "", "", 2);
    EXPECT_EQ(plain.mYesButton->GetColor(0), Color(0, 0, 0));
    EXPECT_EQ(plain.mNoButton->GetColor(1), Color(0, 0, 0));
    Dialog later(nullptr, &buttonImage, 3, true, "", "", "", 2);
    EXPECT_EQ(later.mYesButton->GetColor(0), Color(0, 0, 0));
    // Setting a colour through one dialog reaches the other button's hilite label colour too.
    later.SetColor(Dialog::COLOR_BUTTON_TEXT_HILITE, Color(1, 2, 3));
    EXPECT_EQ(later.mNoButton->GetColor(1), Color(1, 2, 3));
}

TEST_F(DialogTest, DrawsAnOutlinedPanelWithShadowWithoutAComponentImage) {
    Dialog dialog(nullptr, nullptr, 1, true, "", "", "", 0);
    dialog.SetHeaderFont(&font);
    dialog.SetLinesFont(&font);
    // The panel is the box inset 12 on every side, 176 by 76. Its white outline is recorded one
    // pixel short (175 by 75) and the grey fill starts one pixel in. Two half-transparent strips
    // 12 wide, moved 12 down and right, form the shadow at x 12 + 176 = 188 and y 12 + 76 = 88.
    dialog.Resize(0, 0, 200, 100);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    dialog.Draw(&g);
    ASSERT_GE(screen.ops.size(), 4u);
    EXPECT_EQ(screen.ops[0].kind, "rect");
    EXPECT_EQ(screen.ops[0].rect, Rect(12, 12, 175, 75));
    EXPECT_EQ(screen.ops[0].color, Color(255, 255, 255));
    EXPECT_EQ(screen.ops[1].rect, Rect(13, 13, 174, 74));
    EXPECT_EQ(screen.ops[1].color, Color(80, 80, 80));
    EXPECT_EQ(screen.ops[2].rect, Rect(188, 24, 12, 64));
    EXPECT_EQ(screen.ops[2].color, Color(0, 0, 0, 128));
    EXPECT_EQ(screen.ops[3].rect, Rect(24, 88, 176, 12));
}

TEST_F(DialogTest, PreferredHeightAddsTheTextsAndTheButtons) {
    Dialog headerOnly(nullptr, nullptr, 1, true, "Head", "", "", 0);
    headerOnly.SetHeaderFont(&font);
    headerOnly.SetLinesFont(&font);
    // Two 24-pixel insets plus one header line of 14, less 2 of padding, make 60.
    EXPECT_EQ(headerOnly.GetPreferredHeight(300), 48 + 14 - 2);

    // Mode 2 with the image adds the 30-pixel buttons; the terms below sum to 128.
    Dialog full(nullptr, &buttonImage, 1, true, "Head", "", "Foot", 2);
    full.SetHeaderFont(&font);
    full.SetLinesFont(&font);
    // Header, then the footer after 8 and a line spacing, then the buttons after 8.
    EXPECT_EQ(full.GetPreferredHeight(300), 48 + 12 + 8 + 14 + 8 + 8 + 30);
}

TEST_F(DialogTest, DrawsHeaderLinesAndFooterDownTheBox) {
    Dialog dialog(nullptr, nullptr, 1, true, "Head", "L", "Foot", 0);
    dialog.SetHeaderFont(&font);
    dialog.SetLinesFont(&font);
    dialog.SetColor(Dialog::COLOR_FOOTER, Color(1, 2, 3));
    dialog.Resize(0, 0, 200, 150);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    text.clear();
    dialog.Draw(&g);
    ASSERT_EQ(text.size(), 3u);
    // Header baseline at the top inset plus ascent less padding, centred.
    EXPECT_EQ(text[0].text, "Head");
    EXPECT_EQ(text[0].x, (200 - 32) / 2);
    EXPECT_EQ(text[0].y, 24 + 10 - 2);
    EXPECT_EQ(text[0].color, Color(255, 255, 255));
    // The lines start below the header (14 - 10 + 10 more), in a box 2 pixels inside the
    // insets (148 wide), centred by the default justification 0.
    EXPECT_EQ(text[1].text, "L");
    EXPECT_EQ(text[1].x, 24 + 2 + (148 - 8) / 2);
    EXPECT_EQ(text[1].y, 46 + 10 - 2);
    // Lines default to yellow and the header to white.
    EXPECT_EQ(text[1].color, Color(255, 255, 0));
    // The footer follows the lines' height (12), 8 pixels and a header line spacing.
    EXPECT_EQ(text[2].text, "Foot");
    EXPECT_EQ(text[2].x, (200 - 32) / 2);
    EXPECT_EQ(text[2].y, 46 + 12 + 8 + 14);
    EXPECT_EQ(text[2].color, Color(1, 2, 3));
}

TEST_F(DialogTest, ButtonsFollowTheDialogInZOrderAndAPressShowsTheDragCursor) {
    Dialog dialog(nullptr, &buttonImage, 5, true, "", "", "", 2);
    dialog.Resize(0, 0, 400, 300);
    manager.AddWidget(&dialog);
    Lumo::Widget other;
    other.Resize(500, 500, 10, 10);
    manager.AddWidget(&other);
    // Bringing the dialog forward takes its buttons along just above it, while the other widget
    // stays below.
    manager.BringToFront(&dialog);
    std::vector<Lumo::Widget*> order(manager.mWidgets.begin(), manager.mWidgets.end());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], &other);
    EXPECT_EQ(order[1], &dialog);
    EXPECT_TRUE((order[2] == dialog.mYesButton && order[3] == dialog.mNoButton) ||
                (order[2] == dialog.mNoButton && order[3] == dialog.mYesButton));

    manager.MouseDown(50, 50, 2);  // a double click does not take the dialog
    manager.MouseUp(50, 50, 2);
    EXPECT_TRUE(app.cursors.empty());
    // A press with click count -1 does start dragging, unlike the double click above.
    manager.MouseDown(50, 50, -1);
    EXPECT_TRUE(dialog.mDragging);
    manager.MouseMove(80, 90);  // dialogs do not move
    EXPECT_EQ(dialog.GetRect(), Rect(0, 0, 400, 300));
    manager.MouseUp(80, 90, -1);
    EXPECT_FALSE(dialog.mDragging);
    // The app shows cursor 2 on the press and cursor 0 on the release.
    EXPECT_EQ(app.cursors, (std::vector<int>{2, 0}));
    manager.RemoveWidget(&other);
    manager.RemoveWidget(&dialog);
}

TEST_F(DialogTest, DialogButtonDrawsFramesFromItsImageAndMovesTheLabelWhilePressed) {
    Lumo::ButtonListener quiet;
    SizedImage frame(30, 30);
    Lumo::DialogButton button(&frame, Dialog::IdYes, &quiet);
    EXPECT_TRUE(button.mDoFinger);
    button.mLabel = "OK";  // 16 pixels
    button.SetFont(&font);
    button.SetColor(Lumo::ButtonWidget::COLOR_LABEL_HILITE, Color(1, 2, 3));
    button.mTextOffsetX = 3;
    button.mTextOffsetY = -2;
    // At width 60 the 16-pixel label centres at (60 - 16) / 2 = 22, and the 3-pixel text offset
    // makes it 25.
    button.Resize(100, 100, 60, 30);
    manager.AddWidget(&button);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    auto draw = [&] {
        screen.ops.clear();
        text.clear();
        button.Draw(&g);
        EXPECT_EQ(g.mTransX, 0.0f);  // a pressed look leaves no translation behind
        EXPECT_EQ(g.mTransY, 0.0f);
    };

    // The whole image as a frame; label centred, baseline (30 + 10 - 2 - 10/6 - 1) / 2.
    draw();
    ASSERT_FALSE(screen.ops.empty());
    // The first op is the 10 by 10 top-left piece of the 30-pixel frame, placed at the button's
    // own origin.
    EXPECT_EQ(screen.ops[0].rect, Rect(0, 0, 10, 10));
    EXPECT_EQ(screen.ops[0].src, Rect(0, 0, 10, 10));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].x, 22 + 3);
    EXPECT_EQ(text[0].y, 18 - 2);
    EXPECT_EQ(text[0].color, Color(255, 255, 255));

    // Pressed: the frame and the label move by the pressed offset.
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    draw();
    // Pressed, everything shifts by (1, 1): the frame to (1, 1) and the label to (26, 17), in the
    // hilite colour.
    EXPECT_EQ(screen.ops[0].rect, Rect(1, 1, 10, 10));
    EXPECT_EQ(text[0].x, 26);
    EXPECT_EQ(text[0].y, 17);
    EXPECT_EQ(text[0].color, Color(1, 2, 3));

    // Parts of a sheet: the down part stays in place, only the label moves.
    SizedImage sheet(120, 30);
    // With part rects set on a sheet, each state draws its own part as the source, so the pressed
    // state shows the down part at x 60.
    button.mComponentImage = &sheet;
    button.mNormalRect = Rect(0, 0, 30, 30);
    button.mOverRect = Rect(30, 0, 30, 30);
    button.mDownRect = Rect(60, 0, 30, 30);
    button.mDisabledRect = Rect(90, 0, 30, 30);
    draw();
    EXPECT_EQ(screen.ops[0].rect, Rect(0, 0, 10, 10));
    EXPECT_EQ(screen.ops[0].src, Rect(60, 0, 10, 10));
    EXPECT_EQ(text[0].x, 26);

    manager.MouseUp(110, 110, 1);
    draw();
    EXPECT_EQ(screen.ops[0].src, Rect(30, 0, 10, 10));  // over
    // The pointer is still over the button after the release, so the over part shows and the label
    // returns to 25.
    EXPECT_EQ(text[0].x, 25);

    button.mOverAlpha = 0.5;  // the normal part under the tinted over part
    draw();
    // The normal part is drawn first, then the over part with alpha 0.5 * 255, truncated to 127.
    EXPECT_EQ(screen.ops[0].src, Rect(0, 0, 10, 10));
    const auto tinted = std::find_if(screen.ops.begin(), screen.ops.end(), [](const auto& op) {
        return op.src == Rect(30, 0, 10, 10);
    });
    ASSERT_NE(tinted, screen.ops.end());
    EXPECT_EQ(tinted->color, Color(255, 255, 255, 127));

    button.SetDisabled(true);
    draw();
    // Disabled draws the part at x 90.
    EXPECT_EQ(screen.ops[0].src, Rect(90, 0, 10, 10));
    manager.RemoveWidget(&button);
}

TEST_F(DialogTest, DialogWithoutAnApplicationHasNoListener) {
    Lumo::gWidgetAppLink = nullptr;
    Dialog dialog(nullptr, nullptr, 1, true, "", "", "", 2);
    // With the app link cleared there is no listener to call, yet the release still stores the
    // answer.
    EXPECT_EQ(dialog.mDialogListener, nullptr);
    dialog.OnButtonReleased(Dialog::IdYes);
    EXPECT_EQ(dialog.mResult, Dialog::IdYes);
    // An answer already stored is returned at once.
    EXPECT_EQ(dialog.WaitForResult(true), Dialog::IdYes);
}

}  // namespace
