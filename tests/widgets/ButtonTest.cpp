/*
 * Tests ButtonWidget and HyperlinkWidget by feeding mouse events and updates to a WidgetManager
 * and checking what reaches a recording listener, what is drawn and which state fields change.
 * Drawing goes through Lumo::Graphics into a RecordingImage, whose ops hold each fill or blit with
 * its rect, colour and source, and FakeFont records where text lands. Each ButtonTest gets a fresh
 * button with id 7 at (100, 100), 80 by 30, under an identity mouse mapping, so a mouse at (110,
 * 110) is at (10, 10) on the button. Draw ops come out in the button's own coordinates.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/ButtonListener.h"
#include "widgets/ButtonWidget.h"
#include "widgets/HyperlinkWidget.h"
#include "widgets/WidgetManager.h"

using namespace widgettest;
using Lumo::ButtonWidget;

namespace {

using Log = std::vector<std::string>;

// Turns each callback into a line of text so a test can compare a whole sequence at once. The
// using declaration keeps the base's other OnButtonPressed overloads visible beside this override.
// Take hands back the lines so far and empties the log.
struct RecordingButtonListener : Lumo::ButtonListener {
    Log log;
    using ButtonListener::OnButtonPressed;
    void OnButtonPressed(int id, int count) override {
        log.push_back("pressed " + std::to_string(id) + " " + std::to_string(count));
    }
    void OnButtonReleased(int id) override { log.push_back("released " + std::to_string(id)); }
    void OnButtonHeld(int id) override { log.push_back("held " + std::to_string(id)); }
    void OnButtonHover(int id) override { log.push_back("hover " + std::to_string(id)); }
    void OnButtonUnhover(int id) override { log.push_back("unhover " + std::to_string(id)); }
    Log Take() { return std::exchange(log, {}); }
};

// Members are built in declaration order, and each of manager, button and font takes a pointer to
// a member declared before it. The destructor takes the button out of the manager because the
// button is destroyed before the manager is.
struct ButtonTest : ::testing::Test {
    FakeApp app;
    Lumo::WidgetManager manager{&app};
    RecordingButtonListener listener;
    ButtonWidget button{7, &listener};
    RecordingImage screen;
    std::vector<FakeFont::Drawn> text;
    FakeFont font{&text};

    ButtonTest() {
        // Window and logical rects are the same, so mouse coordinates pass through unchanged.
        manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 720));
        button.Resize(100, 100, 80, 30);
        manager.AddWidget(&button);
    }
    ~ButtonTest() override { manager.RemoveWidget(&button); }
    // Clears earlier ops, so the result holds only this one draw.
    std::vector<RecordingImage::Op> DrawButton() {
        screen.ops.clear();
        Lumo::Graphics g(&screen);
        button.Draw(&g);
        return screen.ops;
    }
    // Each UpdateWidgets call is one frame. Hold reports and face fades advance once per call.
    void Updates(int n) {
        for (int i = 0; i < n; ++i) manager.UpdateWidgets();
    }
};

TEST_F(ButtonTest, PlainButtonDrawsTheBevelledFaceWithoutAFont) {
    const auto ops = DrawButton();
    const Color fill(212, 212, 212), light(255, 255, 255), dark(0, 0, 0), shadow(132, 132, 132);
    // Fill first, then the light top and left edges, the dark bottom and right edges, and a grey
    // shadow one pixel in along the bottom and right. For example, the bottom edge sits at y = 30
    // - 1 = 29 and spans the full 80 pixels.
    const std::vector<std::pair<Rect, Color>> expected = {
        {{0, 0, 80, 30}, fill},   {{0, 0, 79, 1}, light},  {{0, 0, 1, 29}, light},
        {{0, 29, 80, 1}, dark},   {{79, 0, 1, 30}, dark},  {{1, 28, 78, 1}, shadow},
        {{78, 1, 1, 28}, shadow}};
    ASSERT_EQ(ops.size(), expected.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(ops[i].rect, expected[i].first) << i;
        EXPECT_EQ(ops[i].color, expected[i].second) << i;
    }
    // With no label the button never needs a font, so none is made.
    EXPECT_EQ(button.mFont, nullptr);

    // Pressed: the light and dark edges swap and the inner shadow moves to the top left.
    manager.MouseMove(110, 110);
    // The move comes first so the button is under the mouse when the press arrives.
    manager.MouseDown(110, 110, 1);
    const auto pressed = DrawButton();
    ASSERT_EQ(pressed.size(), 7u);
    EXPECT_EQ(pressed[1].color, dark);
    EXPECT_EQ(pressed[3].color, light);
    EXPECT_EQ(pressed[5].rect, Rect(1, 1, 77, 1));
    EXPECT_EQ(pressed[6].rect, Rect(1, 1, 1, 27));
}

// The font is made on the first draw of a labelled button and reused after that, so the pointer
// stays the same.
TEST_F(ButtonTest, LabelledButtonMakesItsOwnFontOnce) {
    button.mLabel = "Go";
    DrawButton();
    Lumo::Font* made = button.mFont;
    ASSERT_NE(made, nullptr);
    DrawButton();
    EXPECT_EQ(button.mFont, made);
}

TEST_F(ButtonTest, LabelPlacementFollowsTheJustification) {
    // Centred: x = (80 - 24) / 2 = 28. For y, integer division makes 10 / 6 = 1, so (30 + 10 - 1 -
    // 1) / 2 = 19. Justification 1 right-aligns the label at 56 and 2 puts it at 0.
    button.mLabel = "abc";  // 24 pixels
    button.SetFont(&font);
    text.clear();
    DrawButton();
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].x, 28);
    EXPECT_EQ(text[0].y, (30 + 10 - 10 / 6 - 1) / 2);
    EXPECT_EQ(text[0].color, Color(0, 0, 0));
    button.mLabelJustify = 1;
    text.clear();
    DrawButton();
    EXPECT_EQ(text[0].x, 80 - 24);
    button.mLabelJustify = 2;
    text.clear();
    DrawButton();
    EXPECT_EQ(text[0].x, 0);
}

TEST_F(ButtonTest, PressAndReleaseOnTheButtonReport) {
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    manager.MouseUp(110, 110, 1);
    EXPECT_EQ(listener.Take(), (Log{"hover 7", "pressed 7 1", "released 7"}));

    manager.MouseDown(110, 110, -2);  // the right button keeps its sign for the listener
    manager.MouseMove(300, 300);
    // A release away from the button gives no "released", only the unhover from leaving it.
    manager.MouseUp(300, 300, -2);
    EXPECT_EQ(listener.Take(), (Log{"pressed 7 -2", "unhover 7"}));

    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    // Losing focus drops the press, so the later release reports nothing.
    manager.LostFocus();
    manager.MouseUp(110, 110, 1);
    EXPECT_EQ(listener.Take(), (Log{"hover 7", "pressed 7 1"}));
}

TEST_F(ButtonTest, HoldingReportsEveryUpdateWhileOverTheButton) {
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    listener.Take();
    // Ten updates while pressed over the button give ten held reports. Once the mouse has left,
    // updates report nothing more and the button no longer counts as pressed.
    Updates(10);
    EXPECT_EQ(listener.Take(), Log(10, "held 7"));
    manager.MouseMove(300, 300);
    Updates(3);
    EXPECT_EQ(listener.Take(), (Log{"unhover 7"}));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(DrawButton()[1].color, Color(255, 255, 255));  // the released look
}

TEST_F(ButtonTest, OverFaceFadesInAndDisappearsAtOnce) {
    SizedImage normal(80, 30), over(80, 30);
    button.mButtonImage = &normal;
    button.mOverImage = &over;
    // Fade-in goes up 0.1 per update, so 5 updates give 0.5. That draws the over face at alpha 0.5
    // * 255 = 127.5, shown as 127. Six more updates cap it at 1.0, where only the over face is
    // drawn. Leaving drops it to 0 on the next update.
    button.mOverAlphaFadeInSpeed = 0.1;
    manager.MouseMove(110, 110);
    Updates(5);
    EXPECT_NEAR(button.mOverAlpha, 0.5, 1e-9);
    auto ops = DrawButton();
    ASSERT_EQ(ops.size(), 2u);  // the normal face under the tinted over face
    EXPECT_EQ(ops[0].source, &normal);
    EXPECT_EQ(ops[1].source, &over);
    EXPECT_EQ(ops[1].color, Color(255, 255, 255, 127));
    Updates(6);
    EXPECT_EQ(button.mOverAlpha, 1.0);
    ops = DrawButton();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].color, Color(255, 255, 255, 255));
    manager.MouseMove(300, 300);
    Updates(1);
    EXPECT_EQ(button.mOverAlpha, 0.0);
}

TEST_F(ButtonTest, OverFaceFadesOutFromFullOpacity) {
    SizedImage normal(80, 30), over(80, 30);
    button.mButtonImage = &normal;
    button.mOverImage = &over;
    // With no fade-in speed set, hovering brings the over face straight to full, so it is 1.0 at
    // once. It then falls 0.25 per update.
    button.mOverAlphaSpeed = 0.25;
    manager.MouseMove(110, 110);
    manager.MouseMove(300, 300);
    EXPECT_EQ(button.mOverAlpha, 1.0);
    for (double expected : {0.75, 0.5, 0.25, 0.0}) {
        Updates(1);
        EXPECT_EQ(button.mOverAlpha, expected);
    }
}

TEST_F(ButtonTest, FacesForDisabledInvertedAndPressedStates) {
    // The sheet holds the normal face at x 0 and the over face at x 80. A disabled button without
    // its own image draws the normal part.
    SizedImage sheet(320, 30), disabled(80, 30), down(80, 30);
    button.mButtonImage = &sheet;
    button.mNormalRect = Rect(0, 0, 80, 30);
    button.mOverRect = Rect(80, 0, 80, 30);
    button.SetDisabled(true);
    auto ops = DrawButton();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].src, Rect(0, 0, 80, 30));  // no disabled face: the normal one
    button.mDisabledImage = &disabled;
    EXPECT_EQ(DrawButton()[0].source, &disabled);
    button.SetDisabled(false);

    button.mInverted = true;  // not pressed shows the pressed look: the over part at (1, 1)
    ops = DrawButton();
    EXPECT_EQ(ops[0].src, Rect(80, 0, 80, 30));
    EXPECT_EQ(ops[0].rect, Rect(1, 1, 80, 30));
    // A down image, once set, replaces the sheet's over part for the pressed look.
    button.mDownImage = &down;
    EXPECT_EQ(DrawButton()[0].source, &down);
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);  // pressed and inverted: the released look
    ops = DrawButton();
    EXPECT_EQ(ops[0].src, Rect(80, 0, 80, 30));
}

TEST_F(ButtonTest, HoverRepaintsOnlyWhenItChangesWhatShows) {
    // Painting clears the dirty flags, so only the hover that follows can set them again.
    manager.PaintDirtyWidgets();
    manager.mDirty = false;
    manager.MouseMove(110, 110);  // equal label colours, no over face: nothing to repaint
    EXPECT_FALSE(button.mDirty);
    manager.MouseMove(300, 300);
    EXPECT_FALSE(button.mDirty);

    // A highlight colour different from the label colour makes entering and leaving both need a
    // repaint. The listener reports hover and unhover either way.
    button.SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(200, 0, 0));
    manager.PaintDirtyWidgets();
    manager.MouseMove(110, 110);
    EXPECT_TRUE(button.mDirty);
    manager.PaintDirtyWidgets();
    manager.MouseMove(300, 300);
    EXPECT_TRUE(button.mDirty);
    EXPECT_EQ(listener.Take(), (Log{"hover 7", "unhover 7", "hover 7", "unhover 7"}));
}

// The label is centred: (100 - 60) / 2 = 20. Text y is (10 + 20) / 2 - 1 = 14. An underline size
// of 2 gives two one-pixel rows, at 17 and 18.
TEST(Hyperlink, DrawsCentredUnderlinedLabel) {
    RecordingButtonListener listener;
    Lumo::HyperlinkWidget link(3, &listener);
    std::vector<FakeFont::Drawn> text;
    FakeFont font(&text, 10);
    link.SetFont(&font);
    link.mLabel = "abcdef";  // 60 pixels
    link.mColor = Color(1, 2, 3);
    link.mUnderlineSize = 2;
    link.Resize(0, 0, 100, 20);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    link.Draw(&g);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].x, 20);
    EXPECT_EQ(text[0].y, (10 + 20) / 2 - 1);
    EXPECT_EQ(text[0].color, Color(1, 2, 3));
    ASSERT_EQ(screen.ops.size(), 2u);
    EXPECT_EQ(screen.ops[0].rect, Rect(20, 17, 60, 1));
    EXPECT_EQ(screen.ops[1].rect, Rect(20, 18, 60, 1));
    EXPECT_TRUE(link.mDoFinger);

    // The over colour while the mouse is over it; entering repaints what lies below too.
    Lumo::WidgetManager manager(nullptr);
    // A widget under the link, covering it, so the test can see that hovering the link repaints
    // what lies beneath.
    Lumo::Widget below;
    below.Resize(0, 0, 200, 200);
    manager.AddWidget(&below);
    manager.AddWidget(&link);
    link.mOverColor = Color(4, 5, 6);
    manager.PaintDirtyWidgets();
    manager.MouseMove(50, 10);
    EXPECT_TRUE(below.mDirty);
    EXPECT_EQ(listener.Take(), (Log{"hover 3"}));
    text.clear();
    link.Draw(&g);
    EXPECT_EQ(text[0].color, Color(4, 5, 6));
    // Both widgets are removed before the locals they live in are destroyed.
    manager.RemoveWidget(&link);
    manager.RemoveWidget(&below);
}

}  // namespace
