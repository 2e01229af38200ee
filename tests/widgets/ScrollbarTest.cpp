/*
 * Drives a vertical scrollbar through a widget manager and checks how it derives thumb size and
 * position from the maximum value, page size and value. It also checks how the bar disables or
 * hides itself when the content fits, and how held arrows and a held track repeat across manager
 * updates. The fixture places bar id 4 at 100,100 with size 16x216, which leaves a 184-pixel track
 * between two 16-pixel arrows. Every report goes to a listener that asserts the id and records the
 * value. Drawing is checked through a RecordingImage, whose fills give each rectangle and colour.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/ScrollListener.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/ScrollbuttonWidget.h"
#include "widgets/WidgetManager.h"

using namespace widgettest;
using Lumo::ScrollbarWidget;

namespace {

// Every report must come from the bar's id 4; values are kept in order so a test can check both
// how many reports arrived and what they said.
struct RecordingScrollListener : Lumo::ScrollListener {
    std::vector<double> values;
    void OnScrolled(int id, double value) override {
        EXPECT_EQ(id, 4);
        values.push_back(value);
    }
};

struct ScrollbarTest : ::testing::Test {
    FakeApp app;
    Lumo::WidgetManager manager{&app};
    RecordingScrollListener listener;
    ScrollbarWidget bar{4, &listener};

    // The identity mapping makes manager points equal screen points, so 100 plus a bar-relative y
    // hits that part of the bar.
    ScrollbarTest() {
        manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 720));
        manager.AddWidget(&bar);
        bar.PlaceScrollbar(100, 100, 16, 216);  // track 184 between two 16-pixel arrows
    }
    // The bar is destroyed before the manager, so it is detached first to keep the manager from
    // holding a dangling pointer.
    ~ScrollbarTest() override { manager.RemoveWidget(&bar); }
    void Updates(int n) {
        for (int i = 0; i < n; ++i) manager.UpdateWidgets();
    }
};

TEST_F(ScrollbarTest, ArrowsAreSquaresAtBothEnds) {
    // Arrow rectangles are bar-relative: the down arrow starts at 216 - 16 = 200.
    EXPECT_EQ(bar.mUpButton->GetRect(), Rect(0, 0, 16, 16));
    EXPECT_EQ(bar.mDownButton->GetRect(), Rect(0, 200, 16, 16));
    bar.SetHorizontal(true);
    // Horizontal arrows are squares with side equal to the bar's height, so the right arrow sits
    // at 200 - 12 = 188.
    bar.PlaceScrollbar(0, 0, 200, 12);
    EXPECT_TRUE(bar.mUpButton->mHorizontal);
    EXPECT_EQ(bar.mUpButton->GetRect(), Rect(0, 0, 12, 12));
    EXPECT_EQ(bar.mDownButton->GetRect(), Rect(188, 0, 12, 12));
}

TEST_F(ScrollbarTest, ThumbAtTheFarEndAtTheLastPage) {
    bar.SetMaxValue(10);
    bar.SetPageSize(4);
    bar.SetValue(6);
    // The thumb size is track times page over max, rounded: 184 * 4 / 10 = 73.6 becomes 74. At
    // value 6 = max - page, the thumb ends at the track's end, 16 + 184 - 74 = 126.
    const int thumb = int(184 * 4 / 10.0 + 0.5);  // 74
    EXPECT_EQ(bar.GetThumbSize(), thumb);
    EXPECT_EQ(bar.GetThumbPosition(), 16 + 184 - thumb);
    EXPECT_TRUE(bar.IsAtEnd());
    // Value 5, one below the last page start, still counts as at the end; 4.9 does not.
    bar.SetValue(5.0);
    EXPECT_TRUE(bar.IsAtEnd());
    bar.SetValue(4.9);
    EXPECT_FALSE(bar.IsAtEnd());
    EXPECT_FALSE(bar.mDisabled);
    bar.SetMaxValue(100000);
    // 184 * 4 / 100000 rounds to 0, so the size is held at the 8-pixel minimum.
    EXPECT_EQ(bar.GetThumbSize(), 8);  // never shorter while the content does not fit
}

TEST_F(ScrollbarTest, ContentThatFitsDisablesAndHidesTheBar) {
    bar.SetHideWhenUnneeded(true);
    bar.SetMaxValue(2);
    bar.SetPageSize(4);
    // Max 2 is below page 4: the thumb has size 0 at the track start 16, the bar and its arrows
    // are disabled, and SetHideWhenUnneeded hides them.
    EXPECT_EQ(bar.GetThumbSize(), 0);
    EXPECT_EQ(bar.GetThumbPosition(), 16);
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_TRUE(bar.mUpButton->mDisabled);
    EXPECT_FALSE(bar.mVisible);
    EXPECT_FALSE(bar.mDownButton->mVisible);
    listener.values.clear();
    // While the bar is disabled, SetValue(5) is clamped to 0, and that one call reports 0.0 twice.
    bar.SetValue(5);
    EXPECT_EQ(bar.mValue, 0.0);
    EXPECT_EQ(listener.values, (std::vector<double>{0.0, 0.0}));

    bar.SetMaxValue(20);  // scrollable again
    EXPECT_TRUE(bar.mVisible);
    EXPECT_FALSE(bar.mDisabled);

    // Exactly one page: the thumb fills the track and a drag has no room to move it.
    bar.SetMaxValue(4);
    // Max equal to the page size also disables the bar; the thumb fills all 184 pixels, so
    // SetThumbPosition cannot change the value and reports nothing.
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_EQ(bar.GetThumbPosition(), 16);
    EXPECT_EQ(bar.GetThumbSize(), 184);
    listener.values.clear();
    bar.SetThumbPosition(60);
    EXPECT_EQ(bar.mValue, 0.0);
    EXPECT_TRUE(listener.values.empty());
}

// The press at y 305 lands on the down arrow at bar y 205 and steps once at once. The 25th update
// repeats, and after that every update steps, so three more updates go from 2 to 5; after the
// release, updates change nothing.
TEST_F(ScrollbarTest, HeldArrowStepsAtThePressTheTwentyFifthUpdateAndThenEveryUpdate) {
    bar.SetMaxValue(1000);
    bar.SetPageSize(10);
    listener.values.clear();
    manager.MouseMove(105, 305);
    manager.MouseDown(105, 305, 1);  // the down arrow
    EXPECT_EQ(listener.values, (std::vector<double>{1.0}));
    Updates(24);
    EXPECT_EQ(listener.values.size(), 1u);
    Updates(1);
    EXPECT_EQ(bar.mValue, 2.0);
    Updates(3);
    EXPECT_EQ(bar.mValue, 5.0);
    manager.MouseUp(105, 305, 1);
    Updates(5);
    EXPECT_EQ(bar.mValue, 5.0);
}

TEST_F(ScrollbarTest, HeldTrackPagesUntilTheThumbReachesThePointer) {
    bar.SetMaxValue(100);
    // Thumb 184 * 10 / 100 = 18.4 rounds to 18, leaving 184 - 18 = 166 pixels for values 0..90.
    bar.SetPageSize(10);  // thumb 18 pixels over a 166-pixel range
    bar.SetValue(90);
    listener.values.clear();
    // At value 90 the thumb is at 16 + 166 = 182, so bar y 50 is before it: the press pages back
    // by 10 at once and marks region 1.
    manager.MouseDown(105, 150, 1);  // y 50 in the bar, before the thumb
    EXPECT_EQ(bar.mValue, 80.0);
    EXPECT_EQ(bar.mPressedRegion, 1);
    Updates(24);
    EXPECT_EQ(bar.mValue, 80.0);
    Updates(1);
    EXPECT_EQ(bar.mValue, 70.0);
    Updates(4);
    EXPECT_EQ(bar.mValue, 70.0);
    Updates(1);
    EXPECT_EQ(bar.mValue, 60.0);
    // Every fifth update until the thumb covers y 50: at value 20 it lies at 16 + 37 = 53,
    // at 10 at 34..51.
    Updates(5 * 5);
    // Value 10 puts the thumb at 16 + 166 * 10 / 90, about 34, so it covers y 50; the next update
    // clears the pressed region instead of paging, and later updates leave the value alone.
    EXPECT_EQ(bar.mValue, 10.0);
    EXPECT_EQ(bar.mPressedRegion, 1);
    Updates(1);
    EXPECT_EQ(bar.mPressedRegion, 0);
    EXPECT_EQ(bar.CompareWithThumb(5, 50), 0);
    Updates(10);
    EXPECT_EQ(bar.mValue, 10.0);
    manager.MouseUp(105, 150, 1);
}

TEST_F(ScrollbarTest, DraggingTheThumbMapsPixelsToValues) {
    bar.SetMaxValue(100);
    bar.SetPageSize(10);  // thumb 18, room 166 for 90 values
    // Pressing 2 pixels inside the thumb starts a drag.
    const int thumbY = 100 + bar.GetThumbPosition() + 2;
    manager.MouseDown(105, thumbY, 1);
    EXPECT_TRUE(bar.mDragging);
    // 83 pixels is half of the 166-pixel room, so the value becomes half of 90.
    manager.MouseMove(105, thumbY + 83);
    EXPECT_DOUBLE_EQ(bar.mValue, 45.0);
    // Dragging past the end clamps the value to max - page = 90.
    manager.MouseMove(105, thumbY + 500);
    EXPECT_EQ(bar.mValue, 90.0);
    manager.MouseUp(105, thumbY + 500, 1);
    EXPECT_FALSE(bar.mDragging);
}

TEST_F(ScrollbarTest, DrawsTrackThumbBoxAndArrows) {
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    bar.SetValue(0);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    bar.Draw(&g);
    const auto fills = screen.Fills();
    ASSERT_EQ(fills.size(), 9u);
    // The first fill is the up arrow's square in the track colour; the second is the thumb at 16
    // with height 18 in the darker colour; the last is the track from 34 down to 216.
    EXPECT_EQ(fills[0].rect, Rect(0, 0, 16, 16));
    EXPECT_EQ(fills[0].color, Color(145, 192, 188));
    EXPECT_EQ(fills[1].rect, Rect(0, 16, 16, 18));
    EXPECT_EQ(fills[1].color, Color(118, 149, 146));
    EXPECT_EQ(fills[8].rect, Rect(0, 34, 16, 182));

    // Content that fits: no thumb box between the two track fills.
    bar.SetMaxValue(2);
    bar.SetPageSize(4);
    screen.ops.clear();
    bar.Draw(&g);
    const auto fitting = screen.Fills();
    // With nothing to scroll, the arrow square and a single track fill from 16 to 216 are the only
    // fills.
    ASSERT_EQ(fitting.size(), 2u);
    EXPECT_EQ(fitting[0].rect, Rect(0, 0, 16, 16));
    EXPECT_EQ(fitting[1].rect, Rect(0, 16, 16, 200));
    EXPECT_EQ(fitting[1].color, Color(145, 192, 188));
}

TEST_F(ScrollbarTest, ScrollToEndGoesToTheLastPage) {
    bar.SetMaxValue(10);
    bar.SetPageSize(4);
    listener.values.clear();
    // The value becomes max - page = 6, with exactly one report.
    bar.ScrollToEnd();
    EXPECT_EQ(bar.mValue, 6.0);
    EXPECT_EQ(listener.values, (std::vector<double>{6.0}));
    EXPECT_TRUE(bar.IsAtEnd());
}

TEST_F(ScrollbarTest, ArrowsPointAlongTheBarAndSinkWhilePressed) {
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    auto arrowFills = [&](Lumo::ScrollbuttonWidget* arrow) {
        screen.ops.clear();
        arrow->Draw(&g);
        return screen.Fills();
    };
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    // An up arrow: rows widening downward from the centre, black while enabled.
    const auto upArrow = arrowFills(bar.mUpButton);
    // The up arrow is 11 fills; the last four are rows y 6..9 that grow by two pixels each around
    // x 7, from width 1 at the tip to width 7.
    ASSERT_EQ(upArrow.size(), 11u);
    EXPECT_EQ(upArrow[7].rect, Rect(7, 6, 1, 1));
    EXPECT_EQ(upArrow[10].rect, Rect(4, 9, 7, 1));
    EXPECT_EQ(upArrow[10].color, Color(0, 0, 0));

    bar.SetHorizontal(true);
    bar.PlaceScrollbar(100, 100, 200, 12);
    // Left arrow: columns widening to the right from x (12 - 4) / 2, centred on y 12 / 2 - 1.
    auto left = arrowFills(bar.mUpButton);
    // Turned horizontal on a 12-pixel square, the same rows become columns starting at x 4 around
    // y 5.
    ASSERT_EQ(left.size(), 11u);
    EXPECT_EQ(left[7].rect, Rect(4, 5, 1, 1));
    EXPECT_EQ(left[10].rect, Rect(7, 2, 1, 7));
    // Right arrow: the widest column first.
    auto right = arrowFills(bar.mDownButton);
    EXPECT_EQ(right[7].rect, Rect(7, 5, 1, 1));
    EXPECT_EQ(right[10].rect, Rect(4, 2, 1, 7));

    // Pressed: a grey outline instead of the raised edges, the arrow one pixel down-right.
    manager.MouseMove(100 + 195, 105);
    // Screen 295,105 is on the down arrow, which spans bar x 188..200, that is screen 288..300.
    manager.MouseDown(100 + 195, 105, 1);
    screen.ops.clear();
    bar.mDownButton->Draw(&g);
    // Six ops, the second a grey 11x11 outline; the tip moves from 7,5 to 8,6.
    ASSERT_EQ(screen.ops.size(), 6u);
    EXPECT_EQ(screen.ops[1].kind, "rect");
    EXPECT_EQ(screen.ops[1].rect, Rect(0, 0, 11, 11));
    EXPECT_EQ(screen.ops[1].color, Color(132, 132, 132));
    EXPECT_EQ(screen.ops[2].rect, Rect(8, 6, 1, 1));
    manager.MouseUp(100 + 195, 105, 1);

    // A disabled arrow is grey; a type that names its direction ignores the id.
    Lumo::ButtonListener quiet;
    // ARROW_UP fixes the direction, so id 5 does not choose it; disabled, the tip sits at 5,4 on
    // the 12-pixel square and is drawn grey.
    Lumo::ScrollbuttonWidget up(5, &quiet, Lumo::ScrollbuttonWidget::ARROW_UP);
    up.Resize(0, 0, 12, 12);
    up.SetDisabled(true);
    auto upFills = arrowFills(&up);
    EXPECT_EQ(upFills[7].rect, Rect(5, 4, 1, 1));
    EXPECT_EQ(upFills[7].color, Color(132, 132, 132));
}

}  // namespace
