/*
 * Drives a focused EditWidget through the manager's key, char and mouse events. The tests check
 * the resulting text, cursor and selection anchor (mHilitePos, -1 when there is none), along with
 * undo, clipboard, listener vetoes, width limits, scrolling, caret blinking, drawing and the
 * text-input rect reported to the app. The fixture field is 208 wide with 4 pixels of inset each
 * side, and FakeFont gives 8 pixels a character, so character i starts at x 10 + 4 + 8 * i. The
 * helpers wrap Control and Shift in KeyDown and KeyUp pairs, so the modifier is held while the key
 * or char arrives.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/EditListener.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

using namespace widgettest;
using Lumo::EditWidget;

namespace {

using Log = std::vector<std::string>;

// Key codes as KeyDown receives them. Letter keys use their uppercase character codes, as the 'A',
// 'Y' and 'Z' test shows.
constexpr int kBackspace = 0x08, kEnter = 0x0D, kShift = 0x10, kControl = 0x11, kEnd = 0x23,
              kHome = 0x24, kLeft = 0x25, kRight = 0x27, kDelete = 0x2E;

// Logs every key offered and each entered text. Each refuse field vetoes one key, one char or one
// exact resulting text, so tests can check what a refusal undoes.
struct RecordingEditListener : Lumo::EditListener {
    Log log;
    std::string refuseText;  // AcceptText refuses this text
    char refuseChar = 0;
    int refuseKey = -1;
    void OnTextEntered(int id, const std::string& text) override {
        log.push_back("entered " + std::to_string(id) + " " + text);
    }
    bool AcceptKey(int, int key) override {
        log.push_back("key " + std::to_string(key));
        return key != refuseKey;
    }
    bool AcceptChar(int, char c) override { return c != refuseChar; }
    bool AcceptText(int, const std::string& text) override {
        return refuseText.empty() || text != refuseText;
    }
};

struct EditTest : ::testing::Test {
    FakeApp app;
    Lumo::WidgetManager manager{&app};
    RecordingEditListener listener;
    EditWidget edit{3, &listener};
    std::vector<FakeFont::Drawn> text;
    FakeFont font{&text};  // 8 pixels a character

    EditTest() {
        manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 720));
        edit.SetFont(&font);
        edit.Resize(10, 10, 208, 20);  // 200 pixels of text room
        manager.AddWidget(&edit);
        manager.SetFocus(&edit);
    }
    ~EditTest() override { manager.RemoveWidget(&edit); }
    void Type(const std::string& chars) {
        for (char c : chars) manager.KeyChar(c);
    }
    void Key(int key) {
        manager.KeyDown(key);
        manager.KeyUp(key);
    }
    void Ctrl(char c) {
        manager.KeyDown(kControl);
        manager.KeyChar(c);
        manager.KeyUp(kControl);
    }
    void CtrlKey(int key) {
        manager.KeyDown(kControl);
        Key(key);
        manager.KeyUp(kControl);
    }
    void ShiftKey(int key) {
        manager.KeyDown(kShift);
        Key(key);
        manager.KeyUp(kShift);
    }
    // Overrides whatever cursor and selection SetText left, placing the cursor directly with
    // nothing selected.
    void Place(const std::string& s, int cursor) {
        edit.SetText(s, true);
        edit.mCursorPos = cursor;
        edit.mHilitePos = -1;
    }
};

TEST_F(EditTest, TypingInsertsAtTheCursorAndMaxCharsCutsTheEnd) {
    Type("abc");
    EXPECT_EQ(edit.mString, "abc");
    EXPECT_EQ(edit.mCursorPos, 3);
    edit.mMaxChars = 3;
    // Inserting into a full field keeps the insertion and drops the last character, so 'axbc' is
    // cut to 'axb'.
    Place("abc", 1);
    Type("x");
    EXPECT_EQ(edit.mString, "axb");
    EXPECT_EQ(edit.mCursorPos, 2);
}

TEST_F(EditTest, CharactersOutsideTheAcceptedRangeAreRefused) {
    app.extendedChars = false;
    // 0x1F is below the accepted range and 0x7F is inside it. Without extended chars, a byte above
    // 0x7F is refused.
    Type(std::string("\x1F\x7F\xC6", 3));
    EXPECT_EQ(edit.mString, "\x7F");
    app.extendedChars = true;
    Type("\xC6");
    EXPECT_EQ(edit.mString, "\x7F\xC6");
    font.zeroWidth = "q";  // a character the font cannot show
    edit.SetFont(&font);
    // A character the font draws zero wide is refused, and so is the char the listener refuses.
    Type("q");
    listener.refuseChar = 'r';
    Type("r");
    EXPECT_EQ(edit.mString, "\x7F\xC6");

    // Without a font nothing can be measured, so nothing is typed.
    EditWidget bare(4, &listener);
    bare.HandleKey(0, 'a');
    EXPECT_EQ(bare.mString, "");
}

TEST_F(EditTest, UndoSwapsWithTheSavedStep) {
    Type("abc");
    // Undo swaps the text with the saved step, so a second undo redoes.
    Ctrl(26);
    EXPECT_EQ(edit.mString, "");
    Ctrl(26);
    EXPECT_EQ(edit.mString, "abc");
    EXPECT_EQ(edit.mCursorPos, 3);
    // The three backspaces form one step and are undone together.
    for (int i = 0; i < 3; ++i) Key(kBackspace);
    EXPECT_EQ(edit.mString, "");
    Ctrl(26);
    EXPECT_EQ(edit.mString, "abc");
}

TEST_F(EditTest, BackspacesRightAfterTypingContinueTheStep) {
    Type("ab");
    Key(kLeft);
    Key(kRight);
    Type("cd");
    // Moving away and back, then typing at the same spot and backspacing right after, all stay in
    // the typing step, so one undo empties the field.
    Key(kBackspace);
    EXPECT_EQ(edit.mString, "abc");
    Ctrl(26);
    EXPECT_EQ(edit.mString, "");

    Place("hello", 2);
    Type("X");  // an edit elsewhere starts a new step
    // Deletes after typing start their own step: undo restores 'll' but keeps the X.
    Key(kDelete);
    Key(kDelete);
    EXPECT_EQ(edit.mString, "heXo");
    Ctrl(26);
    EXPECT_EQ(edit.mString, "heXllo");
}

TEST_F(EditTest, CopyKeepsTheSelectionAndCutRemovesIt) {
    Place("hello", 1);
    edit.mHilitePos = 4;
    // Selection 1..4 is 'ell'. Copy leaves the text and the selection alone.
    Ctrl(3);
    EXPECT_EQ(app.clipboard, (Log{"ell"}));
    EXPECT_EQ(edit.mHilitePos, 4);
    EXPECT_EQ(edit.mString, "hello");
    // Cut leaves the cursor at the start of the selection, with nothing selected.
    Ctrl(24);
    EXPECT_EQ(app.clipboard.back(), "ell");
    EXPECT_EQ(edit.mString, "ho");
    EXPECT_EQ(edit.mCursorPos, 1);
    EXPECT_EQ(edit.mHilitePos, -1);
    Ctrl(26);  // the cut is undone with its selection
    EXPECT_EQ(edit.mString, "hello");
    EXPECT_EQ(edit.mHilitePos, 4);
    edit.mHilitePos = -1;
    Ctrl(3);  // no selection: nothing
    EXPECT_EQ(app.clipboard.size(), 2u);

    edit.mPasswordChar = '*';
    Place("secret", 0);
    edit.mHilitePos = 3;
    // With a password char set, the clipboard gets one mask char per selected character.
    Ctrl(3);
    EXPECT_EQ(app.clipboard.back(), "***");
}

TEST_F(EditTest, WordMovesSkipWordsAndSeparators) {
    Place("ab cd", 0);
    // From 0 the move skips 'ab' and the space to the next word at 3, then goes on to the end at
    // 5.
    CtrlKey(kRight);
    EXPECT_EQ(edit.mCursorPos, 3);
    CtrlKey(kRight);
    EXPECT_EQ(edit.mCursorPos, 5);
    CtrlKey(kLeft);
    EXPECT_EQ(edit.mCursorPos, 3);
    CtrlKey(kLeft);
    EXPECT_EQ(edit.mCursorPos, 0);
    Place("a_1 \xC6\xC6 b", 8);  // letters of 0x80..0xFF are not word characters
    // From 8 the move stops at the start of 'b'. Then the spaces and the two high bytes are
    // skipped as separators, while '_' and '1' count as word characters, so the next move reaches
    // 0.
    CtrlKey(kLeft);
    EXPECT_EQ(edit.mCursorPos, 7);
    CtrlKey(kLeft);
    EXPECT_EQ(edit.mCursorPos, 0);
}

TEST_F(EditTest, ShiftSelectsAndPlainArrowsCollapseTheSelection) {
    Place("hello", 1);
    ShiftKey(kRight);
    ShiftKey(kRight);
    EXPECT_EQ(edit.mHilitePos, 1);
    EXPECT_EQ(edit.mCursorPos, 3);
    // A plain Left with a selection puts the cursor at the selection's start and clears the
    // selection.
    Key(kLeft);
    EXPECT_EQ(edit.mCursorPos, 1);
    EXPECT_EQ(edit.mHilitePos, -1);
    // Shift+End selects 1..5, and typing then replaces that selection.
    ShiftKey(kEnd);
    Type("X");  // replaces the selection
    EXPECT_EQ(edit.mString, "hX");
    Key(kHome);
    EXPECT_EQ(edit.mCursorPos, 0);
}

TEST_F(EditTest, KeysReachTheListenerExceptLettersAToY) {
    Key('A');
    Key('Y');
    Key('Z');
    Key(kLeft);
    // 'A' and 'Y' are kept from the listener, while 'Z' (90) and Left (37) reach it.
    EXPECT_EQ(listener.log, (Log{"key 90", "key 37"}));
    Type("hi");
    // Enter reports the text with the field's id, 3.
    Key(kEnter);
    EXPECT_EQ(listener.log.back(), "entered 3 hi");
    listener.refuseKey = kBackspace;
    // A key the listener refuses is not applied.
    Key(kBackspace);
    EXPECT_EQ(edit.mString, "hi");
}

TEST_F(EditTest, RefusedTextRestoresTheStateBeforeTheKey) {
    Place("abc", 3);
    edit.mHilitePos = 1;
    listener.refuseText = "aX";
    // X would replace 'bc' and give 'aX', which the listener refuses, so the string, cursor and
    // selection all come back.
    Type("X");
    EXPECT_EQ(edit.mString, "abc");
    EXPECT_EQ(edit.mCursorPos, 3);
    EXPECT_EQ(edit.mHilitePos, 1);
}

TEST_F(EditTest, SetTextSelectsEverything) {
    // SetText with false selects the whole text, so the next char replaces all of it.
    edit.SetText("abc", false);
    EXPECT_EQ(edit.mCursorPos, 3);
    EXPECT_EQ(edit.mHilitePos, 0);
    Type("z");
    EXPECT_EQ(edit.mString, "z");
}

TEST_F(EditTest, PixelLimitDropsTheLastCharacters) {
    edit.mMaxPixels = 20;
    // At 8 pixels a char, 'ab' is 16, within 20, and 'abc' would be 24.
    Type("abcd");
    EXPECT_EQ(edit.mString, "ab");
    FakeFont wide(nullptr, 12);
    // The extra limit measures with a 12-pixel font, so 'abc' is 36, over 30, and 'c' is refused.
    edit.AddWidthLimit(&wide, 30);
    Type("c");
    EXPECT_EQ(edit.mString, "ab");
    edit.ClearWidthLimits();
    edit.AddWidthLimit(&wide, -1);  // takes the field's limit
    Place("", 0);
    Type("xyz");
    // 'x' is 12 wide, and 'xy' at 24 is over the field's limit of 20.
    EXPECT_EQ(edit.mString, "x");
}

TEST_F(EditTest, LongTextScrollsToKeepTheCursorInView) {
    Type(std::string(30, 'm'));  // 240 pixels in a 200-pixel room
    EXPECT_EQ(edit.mCursorPos, 30);
    // Scrolling keeps the cursor in view: the characters from mLeftPos to the cursor take less
    // than 200 pixels.
    EXPECT_GT(edit.mLeftPos, 0);
    EXPECT_LT((30 - edit.mLeftPos) * 8, 200);
    Key(kHome);
    EXPECT_EQ(edit.mLeftPos, 0);

    // A last character wider than the field cannot be shown whole: the scroll still ends.
    FakeFont huge(nullptr, 500);
    edit.SetFont(&huge);
    Place("ab", 2);
    edit.ScrollToCursor(false);
    // Each 500-pixel char is wider than the field, so scrolling stops with only the last char
    // shown, at 1.
    EXPECT_EQ(edit.mLeftPos, 1);
}

TEST_F(EditTest, CaretBlinksEveryFortyOneUpdates) {
    EXPECT_TRUE(edit.mShowingCursor);
    for (int i = 0; i < 40; ++i) manager.UpdateWidgets();
    EXPECT_TRUE(edit.mShowingCursor);
    manager.UpdateWidgets();
    // The caret toggles on the 41st update.
    EXPECT_FALSE(edit.mShowingCursor);
    for (int i = 0; i < 41; ++i) manager.UpdateWidgets();
    EXPECT_TRUE(edit.mShowingCursor);
    manager.SetFocus(nullptr);
    // Losing focus hides the caret.
    EXPECT_FALSE(edit.mShowingCursor);
}

TEST_F(EditTest, MouseClicksPlaceTheCursorAndDoubleClicksSelectAWord) {
    Place("one two", 0);
    // Character i spans 8i..8i+8 from x 4 of the text; the cursor goes past the middle + 5.
    manager.MouseDown(10 + 4 + 8 + 9, 15, 1);
    manager.MouseUp(10 + 4 + 8 + 9, 15, 1);
    // x 31 is 17 into the text, which passes character 1's middle, 12, by 5, so the cursor lands
    // at 2.
    EXPECT_EQ(edit.mCursorPos, 2);
    EXPECT_EQ(edit.mHilitePos, -1);
    manager.MouseDown(10 + 40, 15, 2);
    // A double click 36 into the text falls in 'two' and selects it, 4..7, on the press; the
    // release keeps that selection.
    EXPECT_EQ(edit.mHilitePos, 4);
    EXPECT_EQ(edit.mCursorPos, 7);
    manager.MouseUp(10 + 40, 15, 2);
    EXPECT_EQ(edit.mHilitePos, 4);
    EXPECT_EQ(edit.mCursorPos, 7);
    // Dragging selects from the press.
    manager.MouseDown(10, 15, 1);
    manager.MouseMove(10 + 30, 15);
    manager.MouseUp(10 + 30, 15, 1);
    EXPECT_EQ(edit.mHilitePos, 0);
    // The press at x 10 is before the text, giving position 0. The drag to 26 into the text stops
    // at 3, short of character 3's middle plus 5, which is 33.
    EXPECT_EQ(edit.mCursorPos, 3);
    manager.MouseMove(500, 500);
    // The app shows cursor 3 while the pointer is over the field and cursor 0 once it leaves.
    EXPECT_EQ(app.cursors, (std::vector<int>{3, 0}));
}

TEST_F(EditTest, DrawsTextThenTheInvertedCaretOrSelection) {
    Place("abcd", 2);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    text.clear();
    edit.Draw(&g);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].x, 4);
    // The text is centred vertically: the line top is (20 - 14) / 2 = 3 down, and the baseline
    // adds the ascent of 10.
    EXPECT_EQ(text[0].y, (20 - 14) / 2 + 10);
    EXPECT_EQ(text[1].clip, Rect(4 + 16, 3, 2, 14));  // the two-pixel caret
    EXPECT_EQ(text[1].color, Color(255, 255, 255));
    edit.mHilitePos = 0;
    text.clear();
    edit.Draw(&g);
    // With selection 0..2, the inverted redraw covers the two chars, 16 pixels.
    EXPECT_EQ(text[1].clip, Rect(4, 3, 16, 14));
    edit.mHilitePos = -1;
    edit.mShowingCursor = false;
    text.clear();
    edit.Draw(&g);
    // A hidden caret gives a zero-width clip.
    EXPECT_EQ(text[1].clip.mWidth, 0);
    EXPECT_EQ(screen.ops.back().kind, "rect");
    // The border outline is the last op, one pixel short of 208 by 20.
    EXPECT_EQ(screen.ops.back().rect, Rect(0, 0, 207, 19));
}

TEST_F(EditTest, TranslucentBackgroundRepaintsWhatLiesBelow) {
    Lumo::Widget below;
    below.Resize(0, 0, 300, 300);
    manager.AddWidget(&below);
    manager.BringToBack(&below);
    below.mDirty = false;
    edit.mDirty = false;
    edit.MarkDirty();
    // With an opaque background, marking the field dirty repaints only the field.
    EXPECT_FALSE(below.mDirty);
    edit.SetColor(EditWidget::COLOR_BKG, Color(255, 255, 255, 128));
    edit.mDirty = false;
    edit.MarkDirty();
    // A translucent background marks the widget beneath dirty too.
    EXPECT_TRUE(below.mDirty);
    manager.RemoveWidget(&below);
}

// The system learns where typing goes (an input method opens its window there): the field's
// place, kept 10 pixels inside the screen, in window pixels; once per move, and again at
// each focus.
TEST_F(EditTest, TellsTheSystemWhereTypingGoes) {
    EXPECT_EQ(app.textInputRects, std::vector<Rect>{Rect(10, 10, 208, 20)});
    struct Case { int x, y, windowWidth; Rect told; };
    // Here -50, 5 is pulled in to 10, 10, and 1275, 719 to 1280 - 10, 720 - 10. At 1920 wide every
    // value scales by 1.5, so 300 becomes 450 and 208 becomes 312.
    const Case cases[] = {
        {300, 200, 1280, Rect(300, 200, 208, 20)},
        {-50, 5, 1280, Rect(10, 10, 208, 20)},
        {1275, 719, 1280, Rect(1270, 710, 208, 20)},
        {300, 200, 1920, Rect(450, 300, 312, 30)},
    };
    for (const Case& c : cases) {
        // The window keeps a 16:9 shape, so a width of 1920 gives a height of 1080.
        manager.SetMouseMapping(Rect(0, 0, 1280, 720),
                                Rect(0, 0, c.windowWidth, c.windowWidth * 9 / 16));
        edit.Resize(c.x, c.y, 208, 20);
        app.textInputRects.clear();
        // Three updates give a single report, once per move.
        for (int i = 0; i < 3; ++i) manager.UpdateWidgets();
        EXPECT_EQ(app.textInputRects, std::vector<Rect>{c.told}) << c.x << "," << c.y;
    }
    manager.SetFocus(nullptr);
    app.textInputRects.clear();
    manager.SetFocus(&edit);
    // Focusing again reports the last place.
    EXPECT_EQ(app.textInputRects, std::vector<Rect>{Rect(450, 300, 312, 30)});
}

}  // namespace
