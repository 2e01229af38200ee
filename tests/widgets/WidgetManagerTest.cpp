/*
 * Drives a WidgetManager through mouse, key and focus calls and checks the exact order of the
 * calls each ProbeWidget logs. The fixture owns its probes through unique pointers and adds each
 * one to the manager or to a given parent, so later probes sit on top. Take hands back the log and
 * empties it, so each check sees only the calls since the last Take. The tests cover hover, signed
 * click counts choosing the button, capture while buttons are held, popups and disabled widgets,
 * the modal stack, and key routing with Tab and Ctrl+Tab. They also cover the wheel, mouse
 * mapping, cursors and removal, plus base Widget helpers for colours, layout, digit strips and
 * text.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ProbeWidget.h"
#include "WidgetTestSupport.h"
#include "widgets/WidgetManager.h"

using namespace widgettest;
using Lumo::Widget;
using Lumo::WidgetManager;

namespace {

using Log = std::vector<std::string>;

struct ManagerTest : ::testing::Test {
    FakeApp app;
    WidgetManager manager{&app};
    Log log;
    std::vector<std::unique_ptr<ProbeWidget>> owned;

    // The identity mapping makes the points given to the manager equal widget coordinates.
    ManagerTest() { manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 720)); }
    ProbeWidget* Add(const std::string& name, int x, int y, int w, int h,
                     Lumo::WidgetContainer* parent = nullptr) {
        owned.push_back(std::make_unique<ProbeWidget>(name, &log, x, y, w, h));
        (parent ? parent : &manager)->AddWidget(owned.back().get());
        return owned.back().get();
    }
    // Swaps the log with an empty one, so the next check starts clean.
    Log Take() { return std::exchange(log, {}); }
};

TEST_F(ManagerTest, HoverFollowsTheMouseWithLocalPoints) {
    Add("A", 10, 10, 20, 20);
    Add("B", 25, 10, 20, 20);  // on top of A where they overlap
    manager.MouseMove(12, 15);
    // Local points subtract the widget's origin: 12 - 10 = 2 and 15 - 10 = 5.
    EXPECT_EQ(Take(), (Log{"A enter", "A move 2,5"}));
    manager.MouseMove(12, 15);  // same point: nothing
    EXPECT_TRUE(Take().empty());
    manager.MouseMove(27, 15);
    EXPECT_EQ(Take(), (Log{"A leave", "B enter", "B move 2,5"}));
    // Leaving the window ends the hover with a leave and enters nothing.
    manager.MouseLeftWindow();
    EXPECT_EQ(Take(), (Log{"B leave"}));
}

TEST_F(ManagerTest, SignedClickCountsSelectTheButton) {
    Add("A", 0, 0, 50, 50);
    // A positive count means the left button, bit 1, and a negative count the right button, bit 2.
    // Count 3 means the middle button, bit 4, with count 1. The logged count is the size of the
    // count, so -2 logs as c2.
    struct Case {
        int count;
        const char* buttonAndCount;
        int bit;
    } cases[] = {{1, "b0 c1", 1}, {2, "b0 c2", 1}, {-1, "b1 c1", 2}, {-2, "b1 c2", 2},
                 {3, "b2 c1", 4}};
    manager.MouseMove(5, 5);
    for (const Case& c : cases) {
        Take();
        manager.MouseDown(5, 5, c.count);
        EXPECT_EQ(manager.mDownButtons, c.bit) << c.count;
        EXPECT_EQ(manager.mActualDownButtons, c.bit) << c.count;
        manager.MouseUp(5, 5, c.count);
        EXPECT_EQ(Take(), (Log{std::string("A down 5,5 ") + c.buttonAndCount,
                               std::string("A up 5,5 ") + c.buttonAndCount}));
        EXPECT_EQ(manager.mDownButtons, 0);
        EXPECT_EQ(manager.mActualDownButtons, 0);
    }
}

TEST_F(ManagerTest, CaptureStaysWithTheWidgetWhileAnyOfItsButtonsIsHeld) {
    ProbeWidget* a = Add("A", 0, 0, 50, 50);
    Add("B", 100, 0, 50, 50);
    manager.MouseMove(10, 10);
    manager.MouseDown(10, 10, 1);
    EXPECT_TRUE(a->mIsDown);
    Take();
    // With the left button held, A keeps the mouse: it gets a drag and then leaves, and B is not
    // entered.
    manager.MouseMove(110, 10);  // a drag: B is not hovered, A is no longer over
    EXPECT_EQ(Take(), (Log{"A drag 110,10", "A leave"}));
    // The press goes to A with the point computed for the widget under the mouse.
    manager.MouseDown(110, 10, -1);
    // The right press first hovers B at its local 10,10, yet goes to the capturing A with that
    // same point.
    EXPECT_EQ(Take(), (Log{"B enter", "B move 10,10", "A down 10,10 b1 c1"}));
    // Releasing the left button keeps A captured because the right one is still held.
    manager.MouseUp(110, 10, 1);
    EXPECT_EQ(manager.mLastDownWidget, a);
    EXPECT_EQ(Take(), (Log{"A up 110,10 b0 c1"}));
    manager.MouseMove(20, 20);
    // Moving back over A logs B leave and A's drag before A enter.
    EXPECT_EQ(Take(), (Log{"B leave", "A drag 20,20", "A enter"}));
    manager.MouseUp(20, 20, -1);
    // Releasing the last held button ends the capture.
    EXPECT_EQ(manager.mLastDownWidget, nullptr);
    EXPECT_EQ(Take(), (Log{"A up 20,20 b1 c1"}));
}

TEST_F(ManagerTest, NestedCaptureDragIsScreenRelativeButUpIsParentRelative) {
    ProbeWidget* panel = Add("P", 100, 100, 100, 100);
    Add("c", 10, 10, 20, 20, panel);
    manager.MouseDown(115, 115, 1);
    Take();
    manager.MouseMove(120, 121);
    // c's screen origin is 110,110, so the drag at 120,121 logs 10,11, while the release subtracts
    // only c's own 10,10 and logs 110,111.
    EXPECT_EQ(Take(), (Log{"c drag 10,11"}));
    manager.MouseUp(120, 121, 1);
    EXPECT_EQ(Take()[0], "c up 110,111 b0 c1");
}

TEST_F(ManagerTest, PressOutsideThePopupRemovesItFirst) {
    ProbeWidget* below = Add("B", 0, 0, 100, 100);
    ProbeWidget* popup = Add("P", 10, 10, 30, 30);
    manager.mPopupCommandWidget = popup;
    manager.MouseDown(15, 15, 1);
    EXPECT_EQ(manager.mLastDownWidget, popup);
    manager.MouseUp(15, 15, 1);
    // The press outside the popup removes it from the tree and clears the pointer before
    // delivering the press to B below.
    manager.MouseDown(60, 60, 1);
    EXPECT_FALSE(manager.HasWidget(popup));
    EXPECT_EQ(manager.mPopupCommandWidget, nullptr);
    EXPECT_EQ(manager.mLastDownWidget, below);
}

TEST_F(ManagerTest, DisabledWidgetTakesNoHoverAndHidesTheOneBelow) {
    Add("B", 0, 0, 100, 100);
    ProbeWidget* top = Add("T", 0, 0, 50, 50);
    top->SetDisabled(true);
    manager.MouseMove(10, 10);
    manager.MouseDown(10, 10, 1);
    manager.MouseUp(10, 10, 1);
    // B lies under the point but gets nothing, because the disabled T hides it.
    EXPECT_TRUE(Take().empty());
    // Enabled under the resting mouse: hovered at once.
    top->SetDisabled(false);
    // Enabling T hovers it at the last point at once.
    EXPECT_EQ(Take(), (Log{"T enter", "T move 10,10"}));
}

TEST_F(ManagerTest, MouseInsetsShrinkTheHitArea) {
    ProbeWidget* w = Add("W", 0, 0, 20, 20);
    w->mMouseInsets = {4, 4, 4, 4};
    // With insets of 4 the hit area is x and y 4..15, so 3 and 16 miss.
    EXPECT_EQ(manager.FindWidgetAt(3, 10), nullptr);
    EXPECT_EQ(manager.FindWidgetAt(4, 4), w);
    EXPECT_EQ(manager.FindWidgetAt(15, 15), w);
    EXPECT_EQ(manager.FindWidgetAt(16, 10), nullptr);
}

TEST_F(ManagerTest, ModalWidgetTakesHoverCaptureAndFocusAndGivesFocusBack) {
    ProbeWidget* field = Add("F", 0, 0, 100, 100);
    // A press gives the focus to a widget that wants it.
    field->mWantsFocus = true;
    manager.MouseDown(10, 10, 1);
    manager.MouseMove(11, 11);
    EXPECT_EQ(manager.mFocusWidget, field);
    ProbeWidget* dialog = Add("D", 200, 200, 50, 50);
    Take();
    manager.PushModalWidget(dialog);
    // Pushing the modal widget takes the hover, the capture and the focus: F gets leave, a release
    // at the last point 11,11, and lostfocus.
    EXPECT_EQ(Take(), (Log{"F leave", "F up 11,11 b0 c1", "F lostfocus"}));
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    manager.MouseDown(10, 10, 1);  // below the modal widget: nobody
    EXPECT_TRUE(Take().empty());
    manager.MouseUp(10, 10, 1);

    // Popping a widget that is not on top changes nothing.
    manager.PopModalWidget(field);  // not on top: nothing
    EXPECT_EQ(manager.mBaseModalWidget, dialog);
    manager.PopModalWidget(dialog);
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
    // Popping the dialog gives the focus back to F and hovers F again at 10,10.
    EXPECT_EQ(manager.mFocusWidget, field);
    // The field is under the mouse again: it takes the hover back at once.
    EXPECT_EQ(Take(), (Log{"F gotfocus", "F enter", "F move 10,10"}));
}

// A link that asks a question on its release and waits for the answer: the question is a
// modal widget, answered with the mouse elsewhere, then taken away before the release ends.
struct AskingLink : ProbeWidget {
    using ProbeWidget::ProbeWidget;
    // Runs after the release is logged, so the modal round happens inside the release.
    std::function<void()> ask;
    void MouseUp(int x, int y, int button, int count) override {
        ProbeWidget::MouseUp(x, y, button, count);
        if (ask) ask();
    }
};

TEST_F(ManagerTest, AModalWidgetGoneGivesTheHoverToTheWidgetUnderTheLastPoint) {
    ProbeWidget* other = Add("O", 0, 100, 100, 20);
    owned.push_back(std::make_unique<AskingLink>("L", &log, 0, 0, 100, 20));
    auto* link = static_cast<AskingLink*>(owned.back().get());
    manager.AddWidget(link);
    ProbeWidget* question = Add("Q", 200, 100, 50, 50);
    // Removed at once, so the question is in the tree only while ask runs.
    manager.RemoveWidget(question);
    const struct {
        const char* name;
        int answerX, answerY;  // where the answer leaves the mouse
        ProbeWidget* lit;      // under that point once the question is gone
    } cases[] = {{"over the other widget", 50, 110, other}, {"over nothing", 50, 300, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds and pushes the question, moves the mouse to the answer point, then removes and pops
        // it, all within the link's release.
        link->ask = [&] {
            manager.AddWidget(question);
            manager.PushModalWidget(question);
            manager.MouseMove(c.answerX, c.answerY);  // the question's own loop takes the mouse in
            manager.RemoveWidget(question);
            manager.PopModalWidget(question);
        };
        manager.MouseMove(10, 10);
        manager.MouseDown(10, 10, 1);
        manager.MouseUp(10, 10, 1);
        // After the release the hover belongs to whatever is under the answer point, or to
        // nothing, and the manager's last point is that answer point.
        EXPECT_FALSE(link->mIsOver);
        EXPECT_EQ(manager.mOverWidget, c.lit);
        EXPECT_EQ(other->mIsOver, c.lit == other);
        EXPECT_EQ(manager.mLastMouseX, c.answerX);
        EXPECT_EQ(manager.mLastMouseY, c.answerY);
    }
    // A release that asks nothing still ends with the hover at its own point.
    link->ask = nullptr;
    // The release at 50,110 lands on O, so O is hovered.
    manager.MouseDown(10, 10, 1);
    manager.MouseUp(50, 110, 1);
    EXPECT_EQ(manager.mOverWidget, other);
}

TEST_F(ManagerTest, PopUnwindsLevelsWhoseModalWidgetLeftTheTree) {
    ProbeWidget* first = Add("1", 0, 0, 10, 10);
    ProbeWidget* second = Add("2", 0, 0, 10, 10);
    manager.PushModalWidget(first);
    manager.PushModalWidget(second);
    // Removing the first widget while the second is stacked above it means popping the second
    // empties the whole stack.
    manager.RemoveWidget(first);  // the second entry forgets it as its previous level
    manager.PopModalWidget(second);
    EXPECT_TRUE(manager.mModalStack.empty());
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
}

TEST_F(ManagerTest, KeysGoToTheFocusWidgetAndCtrlTabToTheDefaultTabWidget) {
    ProbeWidget* focus = Add("F", 0, 0, 10, 10);
    ProbeWidget* tab = Add("T", 0, 0, 10, 10);
    manager.mDefaultTab = tab;
    manager.SetFocus(focus);
    Take();
    // '\xC6' reaches F as "char 198".
    manager.KeyChar('\xC6');
    manager.KeyDown(17);
    manager.KeyDown(9);
    manager.KeyChar(9);
    manager.KeyUp(9);
    manager.KeyUp(17);
    // Ctrl (17) with Tab (9): both key-downs still reach F, but the tab character goes to the
    // default tab widget T. The Tab key-up is logged by nobody, and the Ctrl key-up reaches F.
    EXPECT_EQ(Take(), (Log{"F char 198", "F keydown 17", "F keydown 9", "T char 9",
                           "F keyup 17"}));
    manager.KeyDown(255);
    EXPECT_EQ(Take(), (Log{"F keydown 255"}));

    manager.KeyDown(65);
    manager.KeyDown(17);
    Take();
    manager.LostFocus();
    // LostFocus sends key-ups for the held keys, 17 before 65, then lostfocus, and keeps
    // mFocusWidget so that GotFocus tells the same widget.
    EXPECT_EQ(Take(), (Log{"F keyup 17", "F keyup 65", "F lostfocus"}));
    EXPECT_EQ(manager.mFocusWidget, focus);
    manager.GotFocus();
    EXPECT_EQ(Take(), (Log{"F gotfocus"}));
}

TEST_F(ManagerTest, TabMovesFocusAlongTheTabLinks) {
    ProbeWidget* a = Add("A", 0, 0, 10, 10);
    ProbeWidget* b = Add("B", 0, 0, 10, 10);
    a->mTabNext = b;
    manager.SetFocus(a);
    // 16 is Shift: Shift+Tab follows mTabPrev, and Tab alone follows mTabNext.
    manager.KeyDown(16);
    manager.KeyDown(9);  // Shift+Tab without a previous widget: the focus stays
    EXPECT_EQ(manager.mFocusWidget, a);
    manager.KeyUp(16);
    manager.KeyDown(9);
    EXPECT_EQ(manager.mFocusWidget, b);
    b->mTabPrev = a;
    manager.KeyDown(16);
    manager.KeyDown(9);
    EXPECT_EQ(manager.mFocusWidget, a);
}

TEST_F(ManagerTest, WheelGoesToTheFocusWidget) {
    ProbeWidget* a = Add("A", 0, 0, 10, 10);
    // With no focus widget the wheel goes to nobody.
    manager.MouseWheel(120);
    manager.SetFocus(a);
    Take();
    manager.MouseWheel(-120);
    EXPECT_EQ(Take(), (Log{"A wheel -120"}));
}

TEST_F(ManagerTest, MapMousePositionScalesAndPassesThroughWithoutAMapping) {
    int x = 960, y = 540;
    WidgetManager unmapped(&app);
    // Without a mapping the point passes through unchanged; a zero-sized window rectangle also
    // leaves it alone.
    unmapped.MapMousePosition(x, y);
    EXPECT_EQ(x, 960);
    EXPECT_EQ(y, 540);
    unmapped.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 0, 0));  // minimised
    unmapped.MapMousePosition(x, y);
    EXPECT_EQ(x, 960);

    manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1920, 1080));
    // 960 * 1280 / 1920 = 640 and 540 * 720 / 1080 = 360.
    manager.MapMousePosition(x, y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 360);
    // Letterboxed: truncation toward zero left of the picture too.
    manager.SetMouseMapping(Rect(10, 0, 1260, 720), Rect(100, 0, 1260, 720));
    x = 99;
    y = 0;
    manager.MapMousePosition(x, y);
    // 99 - 100 = -1 scales to -1 and adds 10, giving 9.
    EXPECT_EQ(x, 9);
    EXPECT_EQ(manager.mWidth, 1280);
}

TEST_F(ManagerTest, HandCursorFollowsHoverOfFingerWidgets) {
    ProbeWidget* a = Add("A", 0, 0, 10, 10);
    a->mDoFinger = true;
    manager.MouseMove(5, 5);
    manager.MouseMove(50, 50);
    // A finger widget sets cursor 1 on enter and 0 on leave.
    EXPECT_EQ(app.cursors, (std::vector<int>{1, 0}));
}

TEST_F(ManagerTest, RemovingAWidgetDropsHoverCaptureAndFocus) {
    ProbeWidget* a = Add("A", 0, 0, 10, 10);
    manager.MouseDown(5, 5, 1);
    manager.SetFocus(a);
    Take();
    manager.RemoveWidget(a);
    // Removal gives A a leave, a release at its capture point and lostfocus, and clears the hover,
    // the capture, the focus and the held buttons.
    EXPECT_EQ(Take(), (Log{"A leave", "A up 5,5 b0 c1", "A lostfocus"}));
    EXPECT_EQ(manager.mOverWidget, nullptr);
    EXPECT_EQ(manager.mLastDownWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    EXPECT_EQ(manager.mDownButtons, 0);
}

TEST(WidgetBase, ColourTableGrowsWithOpaqueBlack) {
    Widget w;
    const int rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Each row of three becomes a colour, so row 1 {4,5,6} is Color(4,5,6).
    w.SetColors(rows, 3);
    // An index past the table returns opaque black, or the given default.
    EXPECT_EQ(w.GetColor(7), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColor(7, Color(1, 1, 1, 1)), Color(1, 1, 1, 1));
    w.SetColor(7, Color(9, 9, 9));
    // Setting index 7 grows the table to 8 entries and pads the gap with opaque black.
    ASSERT_EQ(w.mColors.size(), 8u);
    EXPECT_EQ(w.mColors[1], Color(4, 5, 6));
    EXPECT_EQ(w.mColors[5], Color(0, 0, 0, 255));
}

TEST_F(ManagerTest, ResizeToTheSameRectangleMarksNothing) {
    ProbeWidget* a = Add("A", 0, 0, 10, 10);
    manager.MouseMove(5, 5);
    a->mDirty = false;
    manager.mDirty = false;
    Take();
    // The same rectangle marks nothing and sends no events; moving away marks the widget dirty and
    // ends the hover.
    a->Resize(0, 0, 10, 10);
    EXPECT_FALSE(a->mDirty);
    EXPECT_FALSE(manager.mDirty);
    EXPECT_TRUE(Take().empty());
    a->Resize(20, 0, 10, 10);  // moves away from the mouse
    EXPECT_TRUE(a->mDirty);
    EXPECT_EQ(Take(), (Log{"A leave"}));
}

TEST(WidgetLayout, FlagsApplyLowestFirst) {
    Widget parent;
    parent.mX = 300;
    parent.mY = 200;
    parent.mWidth = 200;
    parent.mHeight = 100;
    Widget child;
    parent.AddWidget(&child);
    child.mWidth = 40;
    child.mHeight = 10;
    // With the parent as reference, left and top are in the parent's own space, so the offsets
    // 10,20 become the position.
    child.Layout(Lumo::LAY_SameLeft | Lumo::LAY_SameTop, &parent, 10, 20, 0, 0);
    EXPECT_EQ(child.GetRect(), Rect(10, 20, 40, 10));
    // SameWidth is applied before centring: width 200 - 100 = 100, then x (200 - 100) / 2 = 50.
    child.Layout(Lumo::LAY_SameWidth | Lumo::LAY_CenterHorizontal, &parent, 0, 0, -100, 0);
    EXPECT_EQ(child.GetRect(), Rect(50, 20, 100, 10));

    Widget sibling;
    sibling.Resize(10, 10, 30, 30);
    Widget w;
    w.Resize(0, 0, 5, 5);
    // RightOf gives 10 + 30 + 2 = 42 and Below gives 43; GrowToBottom then sets the height to 40 +
    // 7 - 43 = 4.
    w.Layout(Lumo::LAY_RightOf | Lumo::LAY_Below | Lumo::LAY_GrowToBottom, &sibling, 2, 3, 0, 7);
    // Below sets y = 43 first, then the height grows to the reference's bottom (40) + 7.
    EXPECT_EQ(w.GetRect(), Rect(42, 43, 5, 4));
    parent.RemoveWidget(&child);
}

TEST(WidgetDigits, DigitStripCellsAndCounts) {
    Widget w;
    // Zero still has one digit.
    EXPECT_EQ(w.CountDigits(0), 1);
    EXPECT_EQ(w.CountDigits(9), 1);
    EXPECT_EQ(w.CountDigits(10), 2);
    EXPECT_EQ(w.CountDigits(999999999), 9);

    RecordingImage screen;
    SizedImage strip(100, 16);
    Lumo::Graphics g(&screen);
    // The 100-pixel strip holds ten 10-pixel cells, so digit d comes from x d * 10, and each cell
    // is placed 10 + 2 pixels after the last.
    w.DrawNumberFromDigitStrip(&g, 405, 50, 60, &strip, 2);
    ASSERT_EQ(screen.ops.size(), 3u);
    // Each digit's cell shows through a clip at x, x + 12, x + 24.
    EXPECT_EQ(screen.ops[0].rect, Rect(50, 60, 10, 16));
    EXPECT_EQ(screen.ops[0].src, Rect(40, 0, 10, 16));
    EXPECT_EQ(screen.ops[1].rect, Rect(62, 60, 10, 16));
    EXPECT_EQ(screen.ops[1].src, Rect(0, 0, 10, 16));
    EXPECT_EQ(screen.ops[2].src, Rect(50, 0, 10, 16));
    EXPECT_EQ(screen.ops[2].rect.mX, 74);
    screen.ops.clear();
    // A negative number draws nothing.
    w.DrawNumberFromDigitStrip(&g, -5, 50, 60, &strip, 2);
    EXPECT_TRUE(screen.ops.empty());
}

TEST_F(ManagerTest, ReleasingTheCaptureReleasesEveryHeldButtonInOrder) {
    ProbeWidget* a = Add("A", 10, 10, 50, 50);
    // Middle, left and right are held in that order, with the last point 30,25.
    manager.MouseDown(20, 20, 3);
    manager.MouseDown(30, 20, 1);
    manager.MouseDown(30, 25, -1);
    Take();
    // The releases come left, right, middle, whatever the press order, each at 30 - 10, 25 - 10 =
    // 20,15 with count 1.
    manager.ReleaseMouseCapture();
    // Left, right, middle, each at the last point less the widget's position.
    EXPECT_EQ(Take(), (Log{"A up 20,15 b0 c1", "A up 20,15 b1 c1", "A up 20,15 b2 c1"}));
    EXPECT_EQ(manager.mLastDownWidget, nullptr);
    EXPECT_EQ(manager.mDownButtons, 0);
    EXPECT_FALSE(a->mIsDown);
    manager.ReleaseMouseCapture();  // nothing held: nothing
    EXPECT_TRUE(Take().empty());
}

TEST_F(ManagerTest, HidingOrRemovingTheHoveredPopupUpdatesTheManager) {
    ProbeWidget* below = Add("B", 0, 0, 100, 100);
    ProbeWidget* popup = Add("P", 10, 10, 30, 30);
    manager.mPopupCommandWidget = popup;
    manager.MouseMove(15, 15);
    Take();
    // Hiding the hovered popup moves the hover to B below at once.
    popup->SetVisible(false);  // the widget below shows and takes the hover
    EXPECT_EQ(Take(), (Log{"P leave", "B enter", "B move 15,15"}));
    // Removing the popup clears the popup pointer and keeps B hovered.
    manager.RemoveWidget(popup);
    EXPECT_EQ(manager.mPopupCommandWidget, nullptr);
    EXPECT_EQ(manager.mOverWidget, below);
}

TEST(WidgetText, CentredLinesAndTaggedTextsFromAWidget) {
    Widget w;
    w.Resize(0, 0, 100, 40);
    std::vector<FakeFont::Drawn> text;
    FakeFont font(&text);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    g.SetFont(&font);

    // The shadow first, at the offset; the rectangle covers both.
    const Rect area = w.DrawCenteredLine(&g, 30, "abc", Color(1, 1, 1), Color(2, 2, 2),
                                         Lumo::Point{2, -3});
    // This FakeFont makes "abc" 24 wide, so the centred x is (100 - 24) / 2 = 38; the shadow at
    // offset 2,-3 is drawn first, at 40,27.
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].x, 40);
    EXPECT_EQ(text[0].y, 27);
    EXPECT_EQ(text[0].color, Color(2, 2, 2));
    EXPECT_EQ(text[1].x, 38);
    EXPECT_EQ(text[1].y, 30);
    EXPECT_EQ(text[1].color, Color(1, 1, 1));
    // The rectangle joins the text, with top 30 - 10 and height 14, and the shadow, which adds 2
    // to the width and 3 above.
    EXPECT_EQ(area, Rect(38, 30 - 10 - 3, 24 + 2, 14 + 3));
    EXPECT_EQ(w.DrawCenteredLine(&g, 30, "abc"), Rect(38, 20, 24, 14));

    // Colour tags in widget texts are interpreted whatever the context's switch says.
    g.mWriteColoredString = false;
    text.clear();
    w.DrawWrappedText(&g, Rect(0, 0, 200, 0), "^FF0000^ab", -1, -1);
    w.DrawTaggedText(&g, "^00FF00^cd", 0, 20, 200, -1, true, 0, 10);
    // Empty draws are dropped so that only the two coloured runs are compared.
    std::erase_if(text, [](const FakeFont::Drawn& d) { return d.text.empty(); });
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].text, "ab");
    EXPECT_EQ(text[0].color, Color(255, 0, 0));
    EXPECT_EQ(text[1].text, "cd");
    EXPECT_EQ(text[1].color, Color(0, 255, 0));
    // Both calls honour the tags, and the context's switch is still false afterwards.
    EXPECT_FALSE(g.mWriteColoredString);
}

}  // namespace
