/*
 * Checks RegistrySettings: values under subkeys of SOFTWARE, four-byte integers, and demo sync. A
 * recording run writes each read and write outcome to the demo stream. A playback run repeats the
 * same calls in the same order and takes its results from the stream, not from its own store. The
 * last test checks the InProgress flag that LoadSettingsFromRegistry and SaveSettingsToRegistry
 * maintain.
 */
#include "shell/RegistrySettings.h"

#include "resources/Buffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Lumo::DemoStream;
using Lumo::DemoSync;
using Lumo::RegistrySettings;

// Gives each test its own emptied folder, plus a default DemoSync for calls that involve no demo
// stream.
class RegistrySettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        mFolder = std::filesystem::path(TORVANEL_TEST_TMP) / (std::string("registry-") + info->name());
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
    }
    std::string PathOf(const std::string& name) const { return (mFolder / name).string(); }

    std::filesystem::path mFolder;
    DemoSync mNoDemo;
};

// Without SetRegistryKey every call fails, nothing enters the stream and no settings file is
// created.
TEST_F(RegistrySettingsTest, WithoutAKeyNothingIsReadOrWritten)
{
    RegistrySettings settings(PathOf("settings.dat"));
    DemoStream demo;
    DemoSync recording{&demo, true, false, false, 0};
    int32_t value = 7;
    EXPECT_FALSE(settings.WriteRegInt(recording, "PreferredX", 3));
    EXPECT_FALSE(settings.ReadRegInt(recording, "PreferredX", value));
    EXPECT_EQ(value, 7);
    settings.EraseRegValue("PreferredX");
    EXPECT_EQ(demo.mDemoData.GetDataLength(), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("settings.dat")));
}

TEST_F(RegistrySettingsTest, NamesWithBackslashesNameSubkeysAndTrailingSeparatorIsDropped)
{
    RegistrySettings settings(PathOf("settings.dat"));
    // The trailing backslash is dropped, and the key is placed under SOFTWARE.
    settings.SetRegistryKey("Quellsoft\\Torvanel\\");
    // The part before the last backslash names a subkey: "Test3D\RuntimeError" is value
    // RuntimeError in key Test3D.
    ASSERT_TRUE(settings.WriteRegString(mNoDemo, "Test3D\\RuntimeError", "lost device"));
    ASSERT_TRUE(settings.WriteRegInt(mNoDemo, "A\\B\\Deep", 5));
    const auto error = settings.Store().ReadValue("SOFTWARE\\Quellsoft\\Torvanel\\Test3D", "RuntimeError");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->type, plat::kSettingString);
    EXPECT_EQ(error->bytes, "lost device");  // no terminator
    EXPECT_EQ(settings.Store().ReadNumber("SOFTWARE\\Quellsoft\\Torvanel\\A\\B", "Deep"), 5u);
}

TEST_F(RegistrySettingsTest, IntegersNeedExactlyFourBytes)
{
    RegistrySettings settings(PathOf("settings.dat"));
    settings.SetRegistryKey("Prod");
    // The number is stored as only two bytes, so the integer read below refuses it and leaves the
    // 9 unchanged.
    ASSERT_TRUE(settings.WriteRegValue(mNoDemo, "Short", plat::kSettingNumber, std::string("\x01\x00", 2)));
    ASSERT_TRUE(settings.WriteRegInt(mNoDemo, "Neg", -2));
    ASSERT_TRUE(settings.WriteRegBool(mNoDemo, "Flag", true));
    int32_t value = 9;
    EXPECT_FALSE(settings.ReadRegInt(mNoDemo, "Short", value));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(settings.ReadRegInt(mNoDemo, "Neg", value));
    EXPECT_EQ(value, -2);
    bool flag = false;
    EXPECT_TRUE(settings.ReadRegBool(mNoDemo, "Flag", flag));
    EXPECT_TRUE(flag);
    settings.EraseRegValue("Flag");
    EXPECT_FALSE(settings.ReadRegBool(mNoDemo, "Flag", flag));
}

TEST_F(RegistrySettingsTest, EveryValueTypeAndFileReadReplaysFromTheDemoWithoutTouchingTheStore)
{
    std::ofstream(PathOf("level.txt"), std::ios::binary) << "level data";

    // The recording run.
    RegistrySettings recordStore(PathOf("record.dat"));
    recordStore.SetRegistryKey("Prod");
    DemoStream demo;
    DemoSync recording{&demo, true, false, false, 0};
    ASSERT_TRUE(recordStore.WriteRegString(recording, "Name", "Ivan"));
    // Set between calls so that playback can be checked to carry the update count from the stream
    // (12 at the end).
    recording.updateCount = 12;
    ASSERT_TRUE(recordStore.WriteRegInt(recording, "Number", 1234567));
    ASSERT_TRUE(recordStore.WriteRegValue(recording, "Blob", plat::kSettingBinary, std::string("\0\x7F\xFF", 3)));
    uint32_t type = 0;
    std::string bytes;
    ASSERT_TRUE(recordStore.ReadRegValue(recording, "Name", type, bytes, 100));
    int32_t number = 0;
    ASSERT_TRUE(recordStore.ReadRegInt(recording, "Number", number));
    ASSERT_TRUE(recordStore.ReadRegValue(recording, "Blob", type, bytes, 100));
    // A failed read is recorded too, so in playback it fails although the play store has
    // "Missing".
    EXPECT_FALSE(recordStore.ReadRegInt(recording, "Missing", number));
    Lumo::Buffer file;
    ASSERT_TRUE(RegistrySettings::ReadFileToBuffer(recording, PathOf("level.txt"), file, false));
    EXPECT_FALSE(RegistrySettings::ReadFileToBuffer(recording, PathOf("nofile.txt"), file, false));
    // Unsynchronised reads leave no trace in the stream.
    const int before = demo.mDemoData.GetDataBitSize();
    ASSERT_TRUE(RegistrySettings::ReadFileToBuffer(recording, PathOf("level.txt"), file, true));
    EXPECT_EQ(demo.mDemoData.GetDataBitSize(), before);

    // The playback run: another store, in which "Missing" now exists and the file is gone.
    std::filesystem::remove(PathOf("level.txt"));
    RegistrySettings playStore(PathOf("play.dat"));
    playStore.SetRegistryKey("Prod");
    // Written with no demo, so this value really reaches the play store.
    ASSERT_TRUE(playStore.WriteRegInt(mNoDemo, "Missing", 1));
    DemoStream played;
    played.mDemoData.SetData(demo.mDemoData.GetData(), demo.mDemoData.GetDataLength());
    DemoSync playback{&played, false, true, false, 0};
    EXPECT_TRUE(playStore.WriteRegString(playback, "Name", "Ivan"));
    playback.updateCount = 12;
    EXPECT_TRUE(playStore.WriteRegInt(playback, "Number", 1234567));
    // Succeeds although "x" differs from the recorded bytes, because the playback outcome does not
    // come from this write.
    EXPECT_TRUE(playStore.WriteRegValue(playback, "Blob", plat::kSettingBinary, "x"));
    ASSERT_TRUE(playStore.ReadRegValue(playback, "Name", type, bytes, 100));
    EXPECT_EQ(type, plat::kSettingString);
    EXPECT_EQ(bytes, "Ivan");
    number = 0;
    ASSERT_TRUE(playStore.ReadRegInt(playback, "Number", number));
    EXPECT_EQ(number, 1234567);
    // Too small a capacity skips the recorded bytes and fails, but keeps the stream in step.
    EXPECT_FALSE(playStore.ReadRegValue(playback, "Blob", type, bytes, 2));
    EXPECT_EQ(type, plat::kSettingBinary);
    EXPECT_FALSE(playStore.ReadRegInt(playback, "Missing", number));
    Lumo::Buffer replayed;
    // The file is gone, yet its 10 bytes, "level data", come back from the stream.
    ASSERT_TRUE(RegistrySettings::ReadFileToBuffer(playback, PathOf("level.txt"), replayed, false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(replayed.GetData()), 10), "level data");
    EXPECT_FALSE(RegistrySettings::ReadFileToBuffer(playback, PathOf("nofile.txt"), replayed, false));
    EXPECT_EQ(played.mLastDemoUpdateCount, 12);
    // Playback wrote nothing to its store.
    EXPECT_FALSE(playStore.Store().ReadValue("SOFTWARE\\Prod", "Name"));

    // After the exit was confirmed, writes succeed and reads fail without reading the stream.
    playback.exitConfirmed = true;
    const int position = played.mDemoData.GetReadBitPos();
    EXPECT_TRUE(playStore.WriteRegInt(playback, "Number", 1));
    EXPECT_FALSE(playStore.ReadRegInt(playback, "Number", number));
    EXPECT_FALSE(RegistrySettings::ReadFileToBuffer(playback, PathOf("level.txt"), replayed, false));
    // After the exit is confirmed, the read position stays where it was.
    EXPECT_EQ(played.mDemoData.GetReadBitPos(), position);
}

TEST_F(RegistrySettingsTest, SyncBufferStringAndBoolReplayTheRecordedValues)
{
    DemoStream demo;
    DemoSync recording{&demo, true, false, false, 0};
    std::string adapter = "Mesa";
    bool verdict = true;
    // Recording leaves the values as they are and only writes them to the stream.
    Lumo::ReplaySyncString(recording, adapter);
    Lumo::ReplaySyncBool(recording, verdict);
    EXPECT_EQ(adapter, "Mesa");

    DemoStream played;
    played.mDemoData.SetData(demo.mDemoData.GetData(), demo.mDemoData.GetDataLength());
    DemoSync playback{&played, false, true, false, 0};
    std::string otherAdapter = "Other";
    bool otherVerdict = false;
    // Playback overwrites the caller's values with the recorded ones.
    Lumo::ReplaySyncString(playback, otherAdapter);
    Lumo::ReplaySyncBool(playback, otherVerdict);
    EXPECT_EQ(otherAdapter, "Mesa");
    EXPECT_TRUE(otherVerdict);

    // Once the exit was confirmed the value stays as it is and the stream is not read.
    playback.exitConfirmed = true;
    const int position = played.mDemoData.GetReadBitPos();
    std::string kept = "Kept";
    Lumo::ReplaySyncString(playback, kept);
    EXPECT_EQ(kept, "Kept");
    EXPECT_EQ(played.mDemoData.GetReadBitPos(), position);
}

}  // namespace

#include "shell/LumoAppBase.h"
#include "DemoScratch.h"

namespace {

using AppSettings = UserDataScratch;

TEST_F(AppSettings, InProgressHoldsOneDuringARunAndZeroAfterIt)
{
    {
        Lumo::LumoAppBase app;
        // The trailing backslash is dropped, so the key written here and the key without it below
        // are the same, as the restored values show.
        app.mRegistryKey = "Quellsoft\\SettingsTest\\";
        app.LoadSettingsFromRegistry();
        EXPECT_TRUE(app.mSaveSettingsAtShutdown);
        int32_t inProgress = -1;
        ASSERT_TRUE(app.ReadRegInt("InProgress", inProgress));
        // Loading sets InProgress to 1, and saving sets it back to 0.
        EXPECT_EQ(inProgress, 1);
        app.mPreferredX = 40;
        app.mPreferredY = -7;
        app.mWaitForVSync = true;
        app.SaveSettingsToRegistry();
        ASSERT_TRUE(app.ReadRegInt("InProgress", inProgress));
        EXPECT_EQ(inProgress, 0);
    }
    Lumo::LumoAppBase next;
    next.mRegistryKey = "Quellsoft\\SettingsTest";
    // As a screen saver the load still restores the values but leaves InProgress at 0.
    next.mIsScreensaver = true;
    next.LoadSettingsFromRegistry();
    EXPECT_EQ(next.mPreferredX, 40);
    EXPECT_EQ(next.mPreferredY, -7);
    EXPECT_TRUE(next.mWaitForVSync);
    // A screen saver leaves the flag of the last run as it was.
    int32_t inProgress = -1;
    ASSERT_TRUE(next.ReadRegInt("InProgress", inProgress));
    EXPECT_EQ(inProgress, 0);
}

}  // namespace
