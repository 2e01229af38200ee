/*
 * Checks a slider and a checkbox under a widget manager, and what each draws. The slider fixture
 * uses a 30x10 track image that it draws as three 10-pixel cels, a 20x16 thumb and id 8, resized
 * to 220x20. That leaves 200 pixels of travel, which turns pointer movement into values between 0
 * and 1. Track clicks report only on release, and drags report each change. The fake app records
 * cursor changes. The checkbox tests check click toggling with reports and the hand cursor. They
 * also check the default white frame with a yellow cross, drawn into a real memory image, and
 * which image or sheet part is drawn for each state.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "graphics/MemoryImage.h"
#include "widgets/Checkbox.h"
#include "widgets/CheckboxListener.h"
#include "widgets/Slider.h"
#include "widgets/SliderListener.h"
#include "widgets/WidgetManager.h"

using namespace widgettest;

namespace {

struct RecordingSliderListener : Lumo::SliderListener {
    std::vector<double> values;
    void OnSliderMoved(int id, double value) override {
        // Every report must come from the slider's id 8; values are kept in order to check the
        // count of reports.
        EXPECT_EQ(id, 8);
        values.push_back(value);
    }
};

struct SliderTest : ::testing::Test {
    FakeApp app;
    Lumo::WidgetManager manager{&app};
    RecordingSliderListener listener;
    SizedImage track{30, 10};
    SizedImage thumb{20, 16};
    // Its images are the fixture's own members, so they outlive the slider that uses them.
    Lumo::Slider slider{&track, &thumb, 8, &listener};

    SliderTest() {
        manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 720));
        slider.Resize(0, 0, 220, 20);  // 200 pixels of travel
        manager.AddWidget(&slider);
    }
    ~SliderTest() override { manager.RemoveWidget(&slider); }
};

TEST_F(SliderTest, SetValueClampsAndTellsNobody) {
    // Out-of-range values are clamped to 0 and 1, and SetValue itself never reports.
    slider.SetValue(-0.5);
    EXPECT_EQ(slider.mVal, 0.0);
    slider.SetValue(1.5);
    EXPECT_EQ(slider.mVal, 1.0);
    EXPECT_TRUE(listener.values.empty());
}

TEST_F(SliderTest, ClickOnTheTrackJumpsAndReportsAtTheRelease) {
    slider.SetValue(1.0);
    // The press at x 55 moves the value to 0.25 at once, but the listener hears of it only at
    // MouseUp.
    manager.MouseDown(55, 10, 1);  // w / 4
    EXPECT_EQ(slider.mVal, 0.25);
    EXPECT_TRUE(listener.values.empty());
    manager.MouseUp(55, 10, 1);
    EXPECT_EQ(listener.values, (std::vector<double>{0.25}));
}

TEST_F(SliderTest, DraggingTheThumbReportsEachChange) {
    // At value 0 the thumb spans x 0..20, so hovering at 5 sets cursor 2.
    manager.MouseMove(5, 10);
    EXPECT_EQ(app.cursors.back(), 2);  // over the thumb
    manager.MouseDown(5, 10, 1);
    // Moves to 5, 30 and 55: the value follows the distance from the press over the 200 pixels of
    // travel, 25 / 200 = 0.125 and then 50 / 200 = 0.25, with no report for the unchanged first
    // point.
    for (int x = 5; x <= 55; x += 25) manager.MouseMove(x, 10);
    manager.MouseMove(55, 12);  // no change in value: no report
    manager.MouseUp(55, 12, 1);
    // The release reports the final 0.25 again, which is the third entry.
    EXPECT_EQ(listener.values, (std::vector<double>{0.125, 0.25, 0.25}));
    EXPECT_EQ(app.cursors.back(), 0);
}

TEST_F(SliderTest, TrackNoWiderThanTheThumbGivesZero) {
    // Width 20 equals the thumb's width, leaving no travel, so a drag gives 0.
    slider.Resize(0, 0, 20, 20);
    slider.SetValue(0.5);
    manager.MouseDown(3, 10, 1);
    manager.MouseMove(15, 10);
    EXPECT_EQ(slider.mVal, 0.0);
    manager.MouseUp(15, 10, 1);
}

TEST_F(SliderTest, DrawsTheTrackCelsAndTheThumb) {
    // At 0.5 the thumb is at 200 * 0.5 = 100 and y (20 - 16) / 2 = 2; the track is centred at y
    // (20 - 10) / 2 = 5.
    slider.SetValue(0.5);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    slider.Draw(&g);
    // Left end, middle cels clipped to (10, 0, 200, 10), right end, thumb.
    ASSERT_GE(screen.ops.size(), 4u);
    EXPECT_EQ(screen.ops.front().rect, Rect(0, 5, 10, 10));
    EXPECT_EQ(screen.ops.front().src, Rect(0, 0, 10, 10));
    EXPECT_EQ(screen.ops[1].src, Rect(10, 0, 10, 10));
    // One left cel, 20 middle cels of 10 pixels covering 10..210, the right cel, and the thumb.
    EXPECT_EQ(screen.ops.size(), 1u + 20u + 1u + 1u);
    EXPECT_EQ(screen.ops[screen.ops.size() - 2].rect, Rect(210, 5, 10, 10));
    EXPECT_EQ(screen.ops.back().rect, Rect(100, 2, 20, 16));

    Lumo::Slider vertical(&track, &thumb, 8, &listener);
    vertical.mHorizontal = false;
    // A track image 3 high is split into three cels of height 1, stacked down the slider.
    track.mHeight = 3;  // cels of height 1 stacked
    vertical.Resize(0, 0, 40, 100);
    vertical.SetValue(1.0);
    screen.ops.clear();
    vertical.Draw(&g);
    // At 1.0 the vertical thumb sits at 100 - 16 = 84, centred at x (40 - 20) / 2 = 10.
    EXPECT_EQ(screen.ops.back().rect, Rect(10, 84, 20, 16));
    track.mHeight = 2;  // too small for three cels: no track
    screen.ops.clear();
    vertical.Draw(&g);
    // Only the thumb is drawn.
    EXPECT_EQ(screen.ops.size(), 1u);
}

struct RecordingCheckboxListener : Lumo::CheckboxListener {
    std::vector<bool> states;
    void OnCheckboxToggled(int, bool checked) override { states.push_back(checked); }
};

TEST(Checkbox, ClicksToggleAndReport) {
    FakeApp app;
    Lumo::WidgetManager manager(&app);
    RecordingCheckboxListener listener;
    // No images, so the checkbox draws its own frame; id 2.
    Lumo::Checkbox box(nullptr, nullptr, 2, &listener);
    box.Resize(0, 0, 10, 10);
    manager.AddWidget(&box);
    // Two clicks give checked and then unchecked, with each change reported.
    for (int i = 0; i < 2; ++i) {
        manager.MouseDown(5, 5, 1);
        manager.MouseUp(5, 5, 1);
    }
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(listener.states, (std::vector<bool>{true, false}));
    // The false second argument keeps the listener silent, so still two reports.
    box.SetChecked(true, false);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(listener.states.size(), 2u);
    manager.MouseMove(5, 5);
    // The hand is set once on hover.
    EXPECT_EQ(app.cursors, (std::vector<int>{1}));  // the hand
    manager.RemoveWidget(&box);
}

TEST(Checkbox, PlainBoxIsAWhiteFrameOnGreyWithAYellowCross) {
    Lumo::MemoryImage screen;
    screen.Create(12, 12);
    Lumo::Graphics g(&screen);
    Lumo::Checkbox box(nullptr, nullptr, 2, nullptr);
    box.Resize(0, 0, 12, 12);
    box.Draw(&g);
    // Pixel index is y * 12 + x: the corners are the white frame and 1,1 is the grey inside.
    const uint32_t* pixels = screen.GetPixels();
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[12 * 11 + 11], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[12 * 1 + 1], 0xFF505050u);
    box.SetChecked(true, false);
    box.Draw(&g);
    pixels = screen.GetPixels();
    // The software line keeps 255 as 254.
    EXPECT_EQ(pixels[12 * 1 + 1], 0xFFFEFE00u);
    // The cross covers 1,1 and the centre 5,5, while 2,5 off both strokes stays grey.
    EXPECT_EQ(pixels[12 * 5 + 5], 0xFFFEFE00u);
    EXPECT_EQ(pixels[12 * 1 + 11], 0xFFFEFE00u);  // the second stroke starts on the frame
    EXPECT_EQ(pixels[12 * 5 + 2], 0xFF505050u);
}

TEST(Checkbox, ImagesOrSheetPartsShowTheState) {
    SizedImage unchecked(10, 10), checked(10, 10), sheet(20, 10);
    RecordingImage screen;
    Lumo::Graphics g(&screen);
    Lumo::Checkbox box(&unchecked, &checked, 1, nullptr);
    box.SetChecked(true, false);
    box.Draw(&g);
    // With both images, the checked state draws the checked image.
    EXPECT_EQ(screen.ops.back().source, &checked);

    Lumo::Checkbox fromSheet(&sheet, nullptr, 1, nullptr);
    fromSheet.mUncheckedRect = Rect(0, 0, 10, 10);
    fromSheet.mCheckedRect = Rect(10, 0, 10, 10);
    fromSheet.SetChecked(true, false);
    screen.ops.clear();
    fromSheet.Draw(&g);
    // A sheet with no checked image is cut by mCheckedRect when checked.
    EXPECT_EQ(screen.ops.back().src, Rect(10, 0, 10, 10));

    Lumo::Checkbox oneImage(&unchecked, nullptr, 1, nullptr);
    screen.ops.clear();
    oneImage.Draw(&g);
    // With only the unchecked image and no sheet rectangles, Draw issues nothing even while
    // unchecked.
    EXPECT_TRUE(screen.ops.empty());
}

}  // namespace
