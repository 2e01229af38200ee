/*
 * Exercises ListWidget: sorted insertion, columns chained through mNext and mPrev that share rows,
 * sorting by keys built from the whole chain, hover and click reports to each column's listener,
 * scrollbar sync, drawing and z-order. Chain links the two columns in both directions by hand.
 * After that, a row added, removed, recoloured or selected through any column changes all of them,
 * with '-' filling the other columns. FakeFont is 8 pixels a character and 14 high, and rows start
 * 4 pixels below the list's top.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/ListListener.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"

using namespace widgettest;
using Lumo::ListWidget;

namespace {

using Log = std::vector<std::string>;

struct RecordingListListener : Lumo::ListListener {
    Log log;
    void OnListClicked(int id, int index, int count) override {
        log.push_back("clicked " + std::to_string(id) + " " + std::to_string(index) + " " +
                      std::to_string(count));
    }
    void OnListClosed(int id) override { log.push_back("closed " + std::to_string(id)); }
    void OnListHighlightChanged(int id, int oldIndex, int newIndex) override {
        log.push_back("hilite " + std::to_string(id) + " " + std::to_string(oldIndex) + " " +
                      std::to_string(newIndex));
    }
};

// Copies the lines, so an expectation compares a snapshot.
std::vector<std::string> Lines(ListWidget& list) { return list.mLines; }

struct ListTest : ::testing::Test {
    FakeApp app;
    Lumo::WidgetManager manager{&app};
    RecordingListListener listener;
    std::vector<FakeFont::Drawn> text;
    FakeFont font{&text};  // 14 pixels high
    ListWidget list{1, &font, &listener};

    ListTest() { manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 720)); }
    // Chains a second column after the list.
    void Chain(ListWidget& next) {
        list.mNext = &next;
        next.mPrev = &list;
    }
};

TEST_F(ListTest, SortedInsertionFindsTheFirstGreaterLine) {
    list.InsertLine("b", false);
    list.InsertLine("d", false);
    ListWidget copy(2, &font, nullptr);
    for (const char* line : {"b", "d"}) copy.InsertLine(line, false);
    // Sorted insertion puts a line before the first greater one: 'c' at 1, 'e' past the end at 3,
    // 'a' at 0.
    EXPECT_EQ(list.InsertLine("c", true), 1);
    EXPECT_EQ(list.InsertLine("e", true), 3);  // appended
    EXPECT_EQ(list.InsertLine("a", true), 0);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Bytes compare unsigned here, so 0xC0 goes after 'd'.
    EXPECT_EQ(copy.InsertLine("\xC0", true), 2);  // 0xC0 sorts after ASCII letters
    // An equal line goes after its equals, since the first line greater than 'd' is at 2.
    EXPECT_EQ(copy.InsertLine("d", true), 2);
    EXPECT_EQ(copy.InsertLine("dd", true), 3);  // "d" is a proper prefix: below "dd"
    // Each inserted line gets a colour entry, black by default.
    EXPECT_EQ(list.mLineColors.size(), 5u);
    EXPECT_EQ(list.mLineColors[0], Color(0, 0, 0));
}

TEST_F(ListTest, ChainedListsShareRows) {
    ListWidget second(2, &font, nullptr);
    Chain(second);
    list.InsertLine("x", false);
    // The new row is at index 1 because the first insert already added row 0 to both columns.
    EXPECT_EQ(second.InsertLine("y", false), 1);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"x", "-"}));
    EXPECT_EQ(Lines(second), (std::vector<std::string>{"-", "y"}));
    second.SetLineColor(1, Color(1, 2, 3));
    // Row colours are shared across the chain.
    EXPECT_EQ(list.mLineColors[1], Color(1, 2, 3));
    second.SetLineColor(5, Color(9, 9, 9));  // out of range: nothing
    second.RemoveLine(0);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"-"}));
    // Selecting through the second column sets the first column's index.
    second.SetSelect(0);
    EXPECT_EQ(list.mSelectIdx, 0);
}

TEST_F(ListTest, SortKeysPadNumbersToTheMinimumWidth) {
    for (const char* line : {"100", "9", "10"}) list.InsertLine(line, false);
    list.Sort(true);
    // Without padding, numbers sort as text.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"10", "100", "9"}));
    list.mMaxNumericPlaces = 3;
    list.Sort(true);
    // Three places pad the keys to '009', '010' and '100'.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"9", "10", "100"}));
    list.Sort(false);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"100", "10", "9"}));
}

TEST_F(ListTest, SortMovesEveryColumnByTheKeysOfTheChain) {
    ListWidget scores(2, &font, nullptr);
    Chain(scores);
    list.InsertLine("bob", false);
    scores.SetLineText(0, "5");
    list.InsertLine("amy", false);
    scores.SetLineText(1, "7");
    list.InsertLine("bob", false);
    scores.SetLineText(2, "1");
    list.SetLineColor(1, Color(9, 9, 9));
    list.Sort(true);  // keys "bob5", "amy7", "bob1"
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"amy", "bob", "bob"}));
    // Ascending keys are amy7, bob1 and bob5, and the scores column moves row for row.
    EXPECT_EQ(Lines(scores), (std::vector<std::string>{"7", "1", "5"}));
    // The colour set on amy's row (1) follows it to row 0.
    EXPECT_EQ(scores.mLineColors[0], Color(9, 9, 9));
    list.mSortFromChild = true;  // keys "5bob", "7amy", "1bob"
    list.Sort(false);
    // Descending order gives 7amy, 5bob, 1bob.
    EXPECT_EQ(Lines(scores), (std::vector<std::string>{"7", "5", "1"}));
}

TEST_F(ListTest, HoverHilitesTheRowInEveryColumn) {
    RecordingListListener otherListener;
    ListWidget second(2, &font, &otherListener);
    Chain(second);
    for (const char* line : {"a", "b", "c", "d"}) list.InsertLine(line, false);
    list.Resize(0, 0, 100, 200);
    second.Resize(100, 0, 100, 200);
    manager.AddWidget(&list);
    manager.AddWidget(&second);
    // Rows start at y 4 and are 14 high, so row 2 spans 32..46. Hovering the second column hilites
    // the row in both, and each listener reports with its own id.
    manager.MouseMove(150, 4 + 2 * 14 + 3);  // row 2 of the second column
    EXPECT_EQ(list.mHiliteIdx, 2);
    EXPECT_EQ(listener.log, (Log{"hilite 1 -1 2"}));
    EXPECT_EQ(otherListener.log, (Log{"hilite 2 -1 2"}));
    // The app shows cursor 1 over a row and cursor 0 once the pointer is off the rows.
    EXPECT_EQ(app.cursors.back(), 1);
    manager.MouseMove(150, 4 + 2 * 14 + 5);  // the same row: nothing
    EXPECT_EQ(listener.log.size(), 1u);

    manager.MouseDown(150, 35, 2);
    // The third number is the click count, 2 for this double click.
    EXPECT_EQ(otherListener.log.back(), "clicked 2 2 2");
    EXPECT_EQ(listener.log.size(), 1u);  // only the list under the mouse reports
    manager.MouseUp(150, 35, 2);

    manager.MouseMove(150, 300);
    // Below the last row the hilite goes back to -1, and that change is reported.
    EXPECT_EQ(list.mHiliteIdx, -1);
    EXPECT_EQ(listener.log.back(), "hilite 1 2 -1");
    EXPECT_EQ(app.cursors.back(), 0);
    manager.RemoveWidget(&list);
    // Removal from the manager reports the closing.
    EXPECT_EQ(listener.log.back(), "closed 1");
    manager.RemoveWidget(&second);
}

TEST_F(ListTest, StaleHiliteIsNotReportedAndAccessorsCheckTheirIndex) {
    for (const char* line : {"a", "b", "c"}) list.InsertLine(line, false);
    list.Resize(0, 0, 100, 100);
    manager.AddWidget(&list);
    manager.MouseMove(10, 4 + 2 * 14 + 1);
    ASSERT_EQ(list.mHiliteIdx, 2);
    list.RemoveLine(2);
    listener.log.clear();
    // y 33 is in row 2, which no longer exists, so the click on the stale hilite reports nothing.
    manager.MouseDown(10, 33, 1);
    manager.MouseUp(10, 33, 1);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(list.GetStringAt(7), "");
    EXPECT_EQ(list.GetStringAt(-1), "");
    list.SetLineText(9, "x");
    list.RemoveLine(9);
    list.RemoveLine(-1);
    // Out-of-range indexes, 9 and -1, are ignored, leaving 2 lines.
    EXPECT_EQ(list.GetLineCount(), 2);
    EXPECT_EQ(list.GetSortKey(5), "");
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    list.Draw(&g);  // the stale hilite draws nothing past the lines
    manager.RemoveWidget(&list);
}

TEST_F(ListTest, ScrollbarFollowsLinesPageAndWheel) {
    ListWidget second(2, &font, nullptr);
    Chain(second);
    Lumo::ScrollbarWidget bar(3, &list);
    list.mScrollbar = &bar;
    bar.PlaceScrollbar(200, 0, 16, 200);
    list.Resize(0, 0, 100, 5 * 14 + 8);
    // A height of 78 less 8 of insets holds 5 rows of 14, and the bar gets the same page.
    EXPECT_EQ(list.mPageSize, 5.0);
    EXPECT_EQ(bar.mPageSize, 5.0);
    for (int i = 0; i < 20; ++i) list.InsertLine(std::to_string(i), false);
    EXPECT_EQ(bar.mMaxValue, 20.0);

    // Only the sign of the wheel delta counts: -120 and -1 both move down 5 rows, +1 goes back to
    // 0, and 0 changes nothing.
    list.MouseWheel(-120);
    EXPECT_EQ(list.mPosition, 5.0);
    EXPECT_EQ(second.mPosition, 5.0);  // the bar scrolls the whole chain
    list.MouseWheel(1);
    EXPECT_EQ(list.mPosition, 0.0);
    list.MouseWheel(-1);
    list.MouseWheel(0);
    EXPECT_EQ(bar.mValue, 5.0);

    // RemoveAll empties every column and resets the position and the bar.
    list.RemoveAll();
    EXPECT_EQ(bar.mMaxValue, 0.0);
    EXPECT_EQ(list.mPosition, 0.0);
    EXPECT_EQ(second.GetLineCount(), 0);
    list.Resize(0, 0, 100, 14 + 8);
    // 22 - 8 = 14 leaves room for one row.
    EXPECT_EQ(list.mPageSize, 1.0);
}

TEST_F(ListTest, DrawsVisibleRowsWithSelectBarAndHiliteColours) {
    for (const char* line : {"a", "b", "c", "d", "e", "f"}) list.InsertLine(line, false);
    list.Resize(0, 0, 100, 3 * 14 + 8);  // page 3
    list.mPosition = 1.5;
    list.mSelectIdx = 2;
    list.mHiliteIdx = 3;
    list.mJustify = 1;
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    text.clear();
    list.Draw(&g);
    // Rows 1 to 5 (trunc(1.5) + trunc(3) + 1), each at trunc((i - 1.5) * 14) + 4.
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text[0].text, "b");
    // Row 'b' at position 1.5 starts half a row above the top: 10 + int(-7) + 4 = 7. Justification
    // 1 centres it at (100 - 8) / 2 = 46.
    EXPECT_EQ(text[0].y, 10 + int((1 - 1.5) * 14) + 4);
    EXPECT_EQ(text[0].x, (100 - 8) / 2);
    EXPECT_EQ(text[1].color, Color(255, 255, 255));  // selected
    EXPECT_EQ(text[2].color, Color(0, 192, 0));      // hilited
    EXPECT_EQ(text[3].color, Color(0, 0, 0));
    // The clip is the area inside the 4-pixel inset, 92 wide and 3 rows of 14 high.
    EXPECT_EQ(text[0].clip, Rect(4, 4, 92, 42));
    const auto fills = screen.Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, Rect(0, 0, 100, 50));
    // The select bar behind row 2 is 14 high at y int(0.5 * 14) + 4 = 11 and spans the full width.
    EXPECT_EQ(fills[1].rect, Rect(0, int((2 - 1.5) * 14) + 4, 100, 14));
    EXPECT_EQ(fills[1].color, Color(0, 0, 128));
    EXPECT_EQ(screen.ops.back().kind, "rect");
    // The outline is drawn last, one pixel short of 100 by 50.
    EXPECT_EQ(screen.ops.back().rect, Rect(0, 0, 99, 49));
}

TEST_F(ListTest, NextColumnAndScrollbarStayAboveTheListWhenItMoves) {
    ListWidget second(2, &font, nullptr);
    Chain(second);
    Lumo::ScrollbarWidget bar(3, &list);
    list.mScrollbar = &bar;
    Lumo::Widget other;
    for (Lumo::Widget* w : std::initializer_list<Lumo::Widget*>{&list, &second, &bar, &other})
        manager.AddWidget(w);
    manager.BringToFront(&list);
    const std::vector<Lumo::Widget*> order(manager.mWidgets.begin(), manager.mWidgets.end());
    // The next column is placed just above the list first, then the scrollbar.
    EXPECT_EQ(order, (std::vector<Lumo::Widget*>{&other, &list, &bar, &second}));
    for (Lumo::Widget* w : order) manager.RemoveWidget(w);
}

TEST_F(ListTest, NestedListReportsItsClosingOnce) {
    Lumo::Widget panel;
    panel.AddWidget(&list);
    manager.AddWidget(&panel);
    // Removing the parent panel reports the nested list's closing once and detaches the list from
    // the manager.
    manager.RemoveWidget(&panel);
    EXPECT_EQ(listener.log, (Log{"closed 1"}));
    EXPECT_EQ(list.mWidgetManager, nullptr);
    // The list is taken back out of the panel before the panel, a local, is destroyed.
    panel.RemoveWidget(&list);
}

TEST_F(ListTest, ListWithoutAFontTakesTheFontHeightLater) {
    ListWidget late(3, nullptr, nullptr);
    // Without a font the item height stays -1.
    EXPECT_EQ(late.mItemHeight, -1);
    late.mFont = &font;
    late.InsertLine("x", false);
    // After mFont is set, measuring uses the font: one row of 14 plus 8.
    EXPECT_EQ(late.MeasureContentHeight(), 14 + 8);
    // The width is 8 for 'x' plus 16.
    EXPECT_EQ(late.MeasureContentWidth(), 8 + 16);
}

}  // namespace
