/*
 * Tests the demo playback dialogs: which markers are offered and how they are labelled, how a
 * typed time becomes a target update, how the marker list handles clicks, what the jump dialog
 * preselects, and the sound-mute toggle. The JumpDialog fixture stores "2:00" as the last jump
 * time before each test. Its tests then drive ShowJumpToTime with window messages queued in
 * advance, and check both the fast-forward target and the time written back to the settings store.
 */
#include "shell/DemoDialogs.h"

#include "platform/WindowMessages.h"
#include "shell/LumoAppBase.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"

#include <gtest/gtest.h>

#include "DemoScratch.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace Lumo;

namespace {

TEST(DemoJump, MarkersAheadAreListedWithTheirTimeBeforeTheEnd)
{
    // 10 ms updates: 3723 seconds are 372300 updates.
    const std::vector<DemoMarker> markers = {{"Start", 100}, {"Harbour", 27700}, {"Convoy", 400000}};
    // The marker at 100 is not ahead of update 100, so it is left out. Labels give the time before
    // the end: (400000 - 27700) * 10 ms is 3723 s, shown as 01:02:03.
    const auto choices = MarkerChoices(markers, 100, 400000, 10);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].text, "Harbour (01:02:03)");
    EXPECT_EQ(choices[0].updateCount, 27700);
    EXPECT_EQ(choices[1].text, "Convoy (00:00:00)");
}

TEST(DemoJump, TypedTimesCountBackFromTheEndPlusOneSecond)
{
    const struct {
        const char* text;
        int32_t target;
    } cases[] = {
        {"1:00", 60000 - 61 * 100},
        {"0", 60000 - 100},
        {"", 60000 - 100},
        {"abc", 60000 - 100},
        {"0:30", 60000 - 31 * 100},
        {"0:1:2", 60000 - 63 * 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JumpTimeTarget(c.text, 60000, 10), c.target) << c.text;
}

TEST(DemoJump, ATimeOutsideTheRecordingJumpsToItsStartOrItsEnd)
{
    // A 30-second recording.
    const struct {
        const char* text;
        int32_t target;
    } cases[] = {
        {"5:00", 0},
        {"0:29", 0},
        {"0:28", 100},
        {"99999:99999:99999:99999:99999:99999", 0},
        {"-5", 3000},
        {"-99999:99999:99999:99999:99999:99999:99999:99999:99999:99999:99999:99999", 3000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JumpTimeTarget(c.text, 3000, 10), c.target) << c.text;
}

TEST(DemoJump, ADoubleClickOnAMarkerAheadChoosesIt)
{
    const std::vector<DemoMarker> markers = {{"A", 300}, {"B", 900}};
    MarkerListDialog dialog(MarkerChoices(markers, 0, 1000, 10), 0);
    ASSERT_EQ(dialog.mList->GetLineCount(), 2);
    dialog.OnListClicked(100, 1, 1);
    EXPECT_EQ(dialog.mTarget, 0u);
    EXPECT_EQ(dialog.mResult, Dialog::NoResult);
    dialog.OnListClicked(100, 1, 2);
    EXPECT_EQ(dialog.mTarget, 900u);
    EXPECT_EQ(dialog.mResult, Dialog::IdYes);

    // A marker the playback has passed since the list was made is refused.
    MarkerListDialog late(MarkerChoices(markers, 0, 1000, 10), 500);
    // Playback stands at 500, past A at 300, so even a double click on A is refused.
    late.OnListClicked(100, 0, 2);
    EXPECT_EQ(late.mTarget, 0u);
    EXPECT_EQ(late.mResult, Dialog::NoResult);
}

TEST(DemoJump, TheJumpDialogShowsTheLastTimeSelected)
{
    JumpToTimeDialog dialog("1:30");
    EXPECT_EQ(dialog.TypedTime(), "1:30");
    // The whole text is selected, so that the first typed character replaces it, which
    // TypeTimeAndConfirm relies on.
    EXPECT_EQ(dialog.mEdit->mHilitePos, 0);
    EXPECT_EQ(dialog.mEdit->mCursorPos, 4);
}

TEST(DemoJump, PressingTheSoundKeyTwiceRestoresBothVolumes)
{
    LumoAppBase app;
    app.mMusicVolume = 0.6;
    app.mEffectsVolume = 0.4;
    app.SetMusicLevel(0.6);
    app.SetEffectsLevel(0.4);
    app.ToggleSoundMute();
    EXPECT_EQ(app.GetMusicLevel(), 0.0);
    EXPECT_EQ(app.GetEffectsLevel(), 0.0);
    // The second toggle brings back the levels from before muting, not zero or a default.
    app.ToggleSoundMute();
    EXPECT_EQ(app.GetMusicLevel(), 0.6);
    EXPECT_EQ(app.GetEffectsLevel(), 0.4);
}

// An application whose settings remember "2:00" as the last jump, in a 60000-update demo.
class JumpDialog : public UserDataScratch {
protected:
    void SetUp() override
    {
        UserDataScratch::SetUp();
        plat::ClearWindowMessages();
        app = std::make_unique<LumoAppBase>();
        app->mRegistryKey = "DemoDialogsTest";
        app->mRegistry.SetRegistryKey(app->mRegistryKey);
        // Stored with its trailing NUL as 5 bytes, the same form the dialog writes back.
        app->mRegistry.Store().WriteValue(kKey, "DemoJumpTime", plat::kSettingString, std::string("2:00\0", 5));
        app->mDemo.mDemoEndUpdateCount = 60000;
    }
    void TearDown() override { plat::ClearWindowMessages(); }

    // Types a time over the selected last one, then OK of the 440 by 180 dialog centred on
    // the 1280 by 720 screen.
    static void TypeTimeAndConfirm(const std::string& time)
    {
        for (char c : time)
            plat::PostWindowMessage({0, plat::WM_CHAR, uintptr_t(c), 0});
        // The dialog's left edge is (1280 - 440) / 2 = 420 and its top is (720 - 180) / 2 = 270,
        // so the point is 120 in from the left and 36 above the bottom edge at 450.
        plat::PostWindowMessage({0, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakeLParam(540, 414)});
        plat::PostWindowMessage({0, plat::WM_LBUTTONUP, 0, plat::MakeLParam(540, 414)});
    }

    static constexpr const char* kKey = "SOFTWARE\\DemoDialogsTest";
    std::unique_ptr<LumoAppBase> app;
};

TEST_F(JumpDialog, ClosingTheWindowEndsItWithoutAJump)
{
    plat::PostWindowMessage({0, plat::WM_CLOSE, 0, 0});
    // Closing returns IdNo and sets no fast-forward target.
    EXPECT_EQ(app->ShowJumpToTime(), Dialog::IdNo);
    EXPECT_EQ(app->mDemoFastForwardTo, 0u);
    EXPECT_EQ(app->DialogCounter(), 0);
    // The close is left for the window procedure.
    plat::WindowMessage message;
    ASSERT_TRUE(plat::PeekWindowMessage(message));
    EXPECT_EQ(message.message, plat::WM_CLOSE);
}

TEST_F(JumpDialog, ATypedTimeIsKeptAndJumpedTo)
{
    TypeTimeAndConfirm("1:00");
    EXPECT_EQ(app->ShowJumpToTime(), Dialog::IdYes);
    // 60000 - 61 * 100: one minute plus one second before the end.
    EXPECT_EQ(app->mDemoFastForwardTo, 53900u);
    const auto kept = app->mRegistry.Store().ReadValue(kKey, "DemoJumpTime");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->bytes, std::string("1:00\0", 5));
}

TEST_F(JumpDialog, ATimeBeforeTheStartOfAShortDemoJumpsNowhere)
{
    app->mDemo.mDemoEndUpdateCount = 3000;  // 30 seconds
    TypeTimeAndConfirm("5:00");
    EXPECT_EQ(app->ShowJumpToTime(), Dialog::IdYes);
    // The dialog still confirms with IdYes, but the target is clamped to update 0.
    EXPECT_EQ(app->mDemoFastForwardTo, 0u);
}

}  // namespace
