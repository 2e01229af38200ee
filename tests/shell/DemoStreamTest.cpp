/*
 * Tests how DemoStream packs recorded input and synchronised results into a bit stream and reads
 * them back, and how demo files are saved and loaded. Recording tests compare the stream bit by
 * bit with strings built by Bits, Field and the header helpers. Replay tests copy a recording's
 * bytes into a fresh stream with PlaybackOf, then poll NextDueCommand update by update or call the
 * matching Replay method. The file tests write bytes by hand into a per-test folder and check the
 * exact layout and the message for each broken file.
 */
#include "shell/DemoStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Lumo::DemoCommand;
using Lumo::DemoStream;

// The stream's bits, least significant first, as a string of '0' and '1'.
std::string Bits(const DemoStream& demo, int from = 0)
{
    // Bit i sits in byte i / 8 at position i % 8, so the string reads in stream order; passing
    // from skips the bits an earlier command wrote.
    std::string bits;
    const uint8_t* data = demo.mDemoData.GetData();
    for (int i = from; i < demo.mDemoData.GetDataBitSize(); ++i)
        bits += ((data[i / 8] >> (i % 8)) & 1) ? '1' : '0';
    return bits;
}

// n bits of value, least significant first.
std::string Field(uint32_t value, int n)
{
    // For example, Field(6, 4) gives "0110".
    std::string bits;
    for (int i = 0; i < n; ++i)
        bits += ((value >> i) & 1) ? '1' : '0';
    return bits;
}

// A long header is 10 bits: a 4-bit update delta, a 0 flag, then a 5-bit code; a short header is 6
// bits, with a 1 flag and a 1-bit code.
std::string LongHeader(uint32_t delta, int code) { return Field(delta, 4) + "0" + Field(code, 5); }
std::string ShortHeader(uint32_t delta, int code) { return Field(delta, 4) + "1" + Field(code, 1); }

// A playback stream over what a recording wrote.
DemoStream PlaybackOf(const DemoStream& recorded)
{
    // Only whole bytes are copied, so the playback stream also holds the zero padding of the last
    // byte; the reader must not take that padding for commands.
    DemoStream playback;
    playback.mDemoData.SetData(recorded.mDemoData.GetData(), recorded.mDemoData.GetDataLength());
    return playback;
}

TEST(DemoStreamTiming, GapOf40UpdatesIsTwoIdleCommandsAndADeltaOf10)
{
    DemoStream demo;
    demo.RecordKey(0, true, 65);
    const int afterFirst = demo.mDemoData.GetDataBitSize();
    // A 4-bit delta reaches at most 15, so a 40-update gap becomes idle commands of 15 and 15 plus
    // a delta of 10 on the key itself.
    demo.RecordKey(40, true, 66);
    EXPECT_EQ(Bits(demo, afterFirst), LongHeader(15, 31) + LongHeader(15, 31) + LongHeader(10, 3) + Field(66, 8));
    EXPECT_EQ(demo.mLastDemoUpdateCount, 40);
    // The four commands are the first key, the two idle fillers and the second key.
    EXPECT_EQ(demo.mDemoCmdCount, 4u);

    // Played back, the idle commands replay as nothing and the key arrives at update 40.
    DemoStream playback = PlaybackOf(demo);
    DemoCommand command;
    ASSERT_TRUE(playback.NextDueCommand(0, command));
    EXPECT_EQ(command.value, 65);
    std::vector<int> codes;
    // Each entry packs code * 100 + update, so 3115 is an idle command (code 31) due at update 15,
    // and 340 is the key (code 3) due at update 40.
    for (uint32_t update = 0; update <= 40; ++update)
        while (playback.NextDueCommand(update, command))
            codes.push_back(command.code * 100 + static_cast<int>(update));
    EXPECT_EQ(codes, (std::vector<int>{3115, 3130, 340}));
}

TEST(DemoStreamTiming, SecondCommandAtTheSameUpdateHasDeltaZero)
{
    DemoStream demo;
    demo.RecordKey(7, true, 1);
    const int afterFirst = demo.mDemoData.GetDataBitSize();
    // The key-up command has code 4 and a delta of 0, since it comes at the same update as the
    // key-down.
    demo.RecordKey(7, false, 1);
    EXPECT_EQ(Bits(demo, afterFirst), LongHeader(0, 4) + Field(1, 8));
}

TEST(DemoStreamMouse, SmallAndLargeMovesAndARightDoubleClick)
{
    DemoStream demo;
    demo.mDemoLastMouseX = 100;
    demo.mDemoLastMouseY = 100;
    // A move of dx = 31 and dy = -30 fits in two 6-bit signed fields, so the short form takes 6 +
    // 6 + 6 = 18 bits.
    demo.RecordMouse(0, 131, 70, false, false, 0);
    EXPECT_EQ(Bits(demo), ShortHeader(0, 0) + Field(31, 6) + Field(static_cast<uint32_t>(-30), 6));
    EXPECT_EQ(Bits(demo).size(), 18u);

    DemoStream large;
    large.mDemoLastMouseX = 100;
    large.mDemoLastMouseY = 100;
    // dx = 32 lies outside the 6-bit range of -32..31, so the long form stores the absolute
    // position in two 12-bit fields instead.
    large.RecordMouse(0, 132, 100, false, false, 0);
    EXPECT_EQ(Bits(large), LongHeader(0, 0) + Field(132, 12) + Field(100, 12));

    // No move, only the button: down = 1, then -2 as the 3-bit pattern 110 (read low bit first: 0 1 1).
    DemoStream click;
    click.RecordMouse(0, 0, 0, true, true, Lumo::kDemoButtonRightDouble);
    EXPECT_EQ(Bits(click), ShortHeader(0, 1) + "1" + "011");
}

TEST(DemoStreamMouse, NegativePositionsWrapIntoTwelveBits)
{
    DemoStream demo;
    // dy is 200, too large for the short form, so the absolute x is stored in 12 bits: -5 & 0xFFF
    // = 4096 - 5 = 4091.
    demo.RecordMouse(0, -5, 200, false, false, 0);
    DemoStream playback = PlaybackOf(demo);
    DemoCommand command;
    ASSERT_TRUE(playback.NextDueCommand(0, command));
    EXPECT_EQ(command.x, 4091);
    EXPECT_EQ(command.y, 200);
}

TEST(DemoStreamReplay, EveryAsynchronousCommandComesBackAtItsUpdate)
{
    DemoStream demo;
    // The display record is read by ReplayDisplay rather than by NextDueCommand, so it adds
    // nothing to the list of seen commands below.
    demo.RecordDisplay(0, true, 60);
    demo.RecordMouse(3, 10, 20, false, false, 0);
    // A move and a button in one call come back as two commands, the move first, as seen[1] and
    // seen[2].
    demo.RecordMouse(3, 12, 18, true, true, Lumo::kDemoButtonLeft);
    // The position is unchanged from the previous call, so only the button command is written.
    demo.RecordMouse(5, 12, 18, true, false, Lumo::kDemoButtonMiddle);
    demo.RecordKey(20, true, 0x41);
    demo.RecordKey(20, false, 0x41);
    demo.RecordChar(21, 0xE0);
    demo.RecordWheel(22, -3);
    demo.RecordActivate(22, false);
    demo.RecordMinimized(23, true);
    demo.RecordMouseInWindow(24, true);
    demo.RecordMouseInWindow(24, false);
    demo.RecordLoadingDone(25);
    // The 35-update gap from 25 to 60 is filled with idle commands, which the loop below filters
    // out.
    demo.RecordClose(60);

    DemoStream playback = PlaybackOf(demo);
    bool windowed = false;
    int rate = 0;
    playback.ReplayDisplay(0, windowed, rate);
    EXPECT_TRUE(windowed);
    EXPECT_EQ(rate, 60);

    struct Seen {
        uint32_t update;
        DemoCommand command;
    };
    std::vector<Seen> seen;
    DemoCommand command;
    // Each update drains every command due at it; long idle commands are dropped, leaving 1 + 2 +
    // 1 + 10 = 14 real commands.
    for (uint32_t update = 0; update <= 70; ++update)
        while (playback.NextDueCommand(update, command))
            if (command.code != Lumo::kDemoIdle || command.isShort)
                seen.push_back({update, command});
    ASSERT_EQ(seen.size(), 14u);
    EXPECT_EQ(seen[0].update, 3u);
    EXPECT_TRUE(seen[0].command.isShort);
    EXPECT_EQ(seen[0].command.x, 10);
    EXPECT_EQ(seen[0].command.y, 20);
    EXPECT_EQ(seen[1].command.x, 12);  // the small move before the button
    EXPECT_EQ(seen[1].command.y, 18);
    EXPECT_EQ(seen[2].command.button, Lumo::kDemoButtonLeft);
    EXPECT_TRUE(seen[2].command.down);
    EXPECT_EQ(seen[3].update, 5u);
    EXPECT_EQ(seen[3].command.button, Lumo::kDemoButtonMiddle);
    EXPECT_FALSE(seen[3].command.down);
    EXPECT_EQ(seen[4].command.code, Lumo::kDemoKeyDown);
    EXPECT_EQ(seen[4].command.value, 0x41);
    EXPECT_EQ(seen[5].command.code, Lumo::kDemoKeyUp);
    EXPECT_EQ(seen[6].command.code, Lumo::kDemoChar);
    EXPECT_EQ(seen[6].command.value, 0xE0);
    EXPECT_EQ(seen[7].command.value, -3);
    EXPECT_EQ(seen[8].command.code, Lumo::kDemoActivate);
    EXPECT_EQ(seen[8].command.value, 0);
    EXPECT_EQ(seen[9].command.code, Lumo::kDemoMinimize);
    EXPECT_EQ(seen[9].command.value, 1);
    EXPECT_EQ(seen[10].command.code, Lumo::kDemoMouseEnter);
    EXPECT_EQ(seen[11].command.code, Lumo::kDemoMouseLeave);
    EXPECT_EQ(seen[12].command.code, Lumo::kDemoLoadingDone);
    EXPECT_EQ(seen[12].update, 25u);
    EXPECT_EQ(seen[13].command.code, Lumo::kDemoClose);
    EXPECT_EQ(seen[13].update, 60u);
    // The stream is exhausted: the pending state stays at the last update and nothing more
    // is read, not even the zero padding of the last byte.
    EXPECT_FALSE(playback.NextDueCommand(60, command));
    EXPECT_FALSE(playback.HasMoreCommands());
}

TEST(DemoStreamReplay, UnusedCodesReplayAsNothingAndAWideCharacterTakesSixteenBits)
{
    // Streams no recording writes but a reader must take: codes that carry no payload,
    // and a character command with the wide flag set.
    DemoStream demo;
    // Each of these headers is given update 1 and carries no payload, so the reader hands back a
    // bare code and goes on to the next header.
    for (int code : {10, 13, 14, 16, 19, 20, 22, 24, 30})
        demo.WriteLongHeader(1, code);
    demo.WriteLongHeader(2, Lumo::kDemoChar);
    // A character command with its first bit set takes a 16-bit value instead of the usual 8 bits.
    demo.mDemoData.WriteBits(1, 1);
    demo.mDemoData.WriteBits(0x0439, 16);
    demo.RecordKey(2, true, 0x20);

    DemoStream playback = PlaybackOf(demo);
    std::vector<int> codes;
    DemoCommand command;
    for (uint32_t update = 0; update <= 2; ++update) {
        while (playback.NextDueCommand(update, command)) {
            codes.push_back(command.code);
            if (command.code == Lumo::kDemoChar) {
                EXPECT_EQ(command.value, 0x0439);
            }
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{10, 13, 14, 16, 19, 20, 22, 24, 30, Lumo::kDemoChar, Lumo::kDemoKeyDown}));
    // command keeps the fields of the last command taken, here the key-down.
    EXPECT_EQ(command.value, 0x20);
}

TEST(DemoStreamSync, SettingsOfEveryTypeFilesBuffersAndWritesReplayAsRecorded)
{
    DemoStream demo;
    const std::vector<Lumo::DemoRegistryValue> values = {
        {1, "Torvanel"}, {4, std::string("\x2A\0\0\0", 4)}, {3, std::string("\0\xFF\x10", 3)}, {1, ""}};
    for (const auto& value : values)
        demo.RecordRegistryRead(2, value);
    // A read that found nothing is recorded as absent and replays as an empty optional.
    demo.RecordRegistryRead(2, std::nullopt);
    demo.RecordRegistryWrite(3, true);
    demo.RecordRegistryWrite(3, false);
    demo.RecordFileRead(4, std::string("file\0bytes", 10));
    demo.RecordFileRead(4, std::nullopt);
    demo.RecordSyncBuffer(5, "sync");

    DemoStream playback = PlaybackOf(demo);
    // Registry reads at the same update replay in the order they were recorded.
    for (const auto& value : values) {
        const auto read = playback.ReplayRegistryRead(2);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->type, value.type);
        EXPECT_EQ(read->bytes, value.bytes);
    }
    EXPECT_FALSE(playback.ReplayRegistryRead(2));
    EXPECT_TRUE(playback.ReplayRegistryWrite(3));
    EXPECT_FALSE(playback.ReplayRegistryWrite(3));
    EXPECT_EQ(playback.ReplayFileRead(4), std::string("file\0bytes", 10));
    EXPECT_FALSE(playback.ReplayFileRead(4));
    EXPECT_EQ(playback.ReplaySyncBuffer(5), "sync");
    // The last update count follows the last record that was replayed, here the sync buffer at
    // update 5.
    EXPECT_EQ(playback.mLastDemoUpdateCount, 5);
}

TEST(DemoStreamSync, ARecordedLengthBeyondTheStreamIsNotTrusted)
{
    DemoStream demo;
    demo.WriteLongHeader(0, Lumo::kDemoFileRead);
    demo.mDemoData.WriteBits(1, 1);
    // The present flag is set and the length field claims about 2^31 bytes, far more than the
    // stream holds.
    demo.mDemoData.WriteBits(0x7FFFFFF0, 32);
    DemoStream playback = PlaybackOf(demo);
    EXPECT_FALSE(playback.ReplayFileRead(0));
    // Reading stops at the bad length, so nothing after it is treated as a command.
    EXPECT_FALSE(playback.HasMoreCommands());
}

TEST(DemoStreamSync, HttpResultIsTakenOnlyByItsOwnTransferWhenDue)
{
    DemoStream demo;
    demo.RecordHttpResult(4, 77, 0, "body");
    DemoStream playback = PlaybackOf(demo);
    int result = -1;
    std::string content;
    // Not due yet: nothing is taken.
    EXPECT_FALSE(playback.ReplayHttpResult(3, 77, result, content));
    // Another transfer's record is left in the stream.
    EXPECT_FALSE(playback.ReplayHttpResult(4, 78, result, content));
    // The header was read while checking the two calls above and is kept pending, so neither call
    // consumed the record.
    EXPECT_FALSE(playback.mDemoNeedHeader);
    ASSERT_TRUE(playback.ReplayHttpResult(4, 77, result, content));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(content, "body");
    // Once the record is taken, the next read starts again with a header.
    EXPECT_TRUE(playback.mDemoNeedHeader);
}

class DemoFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own folder, named after the test and emptied first, so files left
        // over from earlier runs cannot affect it.
        mFolder = std::filesystem::path(TORVANEL_TEST_TMP) / (std::string("demofile-") + info->name());
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
    }
    std::string PathOf(const std::string& name) const { return (mFolder / name).string(); }
    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(mFolder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Load(const std::string& name, DemoStream& demo, uint32_t& seed) const
    {
        std::string error;
        if (!demo.Load(PathOf(name), "1.0.0.1", seed, error))
            return error;
        return "ok";
    }

    std::filesystem::path mFolder;
};

// These build little-endian fields, low byte first.
std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }

TEST_F(DemoFileTest, SavedFileHasTheLayoutAndLoadsBackWithMarkers)
{
    DemoStream demo;
    demo.mDemoMarkers = {{"Start", 10}, {"Boss", 500}};
    demo.RecordKey(3, true, 13);
    // The arguments after the path are the seed, the version text and the end update count.
    ASSERT_TRUE(demo.Save(PathOf("a.dmo"), 0xDEADBEEF, "1.0.0.1", 1234));

    std::ifstream in(PathOf("a.dmo"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The marker block holds a 32-bit count, then per marker a 16-bit name length, the name and a
    // 32-bit update count.
    const std::string markerBlock = Le32(2) + Le16(5) + "Start" + Le32(10) + Le16(4) + "Boss" + Le32(500);
    // The layout is the magic, format version 2, the seed, the length-prefixed version text, the
    // marker block's size and the block, the end update count, and then the raw stream bytes.
    const std::string expected = std::string("\x78\xEF\xBE\x42", 4) + Le32(2) + Le32(0xDEADBEEF) + Le16(7) +
                                 "1.0.0.1" + Le32(static_cast<uint32_t>(markerBlock.size())) + markerBlock +
                                 Le32(1234) +
                                 std::string(reinterpret_cast<const char*>(demo.mDemoData.GetData()),
                                             static_cast<size_t>(demo.mDemoData.GetDataLength()));
    EXPECT_EQ(bytes, expected);

    DemoStream loaded;
    uint32_t seed = 0;
    ASSERT_EQ(Load("a.dmo", loaded, seed), "ok");
    EXPECT_EQ(seed, 0xDEADBEEFu);
    EXPECT_EQ(loaded.mDemoEndUpdateCount, 1234);
    ASSERT_EQ(loaded.mDemoMarkers.size(), 2u);
    EXPECT_EQ(loaded.mDemoMarkers[1].name, "Boss");
    EXPECT_EQ(loaded.mDemoMarkers[1].updateCount, 500);
    DemoCommand command;
    // The loop stops at the first due command, which is the key at update 3.
    for (uint32_t update = 0; update <= 3; ++update)
        if (loaded.NextDueCommand(update, command))
            break;
    EXPECT_EQ(command.code, Lumo::kDemoKeyDown);
    EXPECT_EQ(command.value, 13);
}

TEST_F(DemoFileTest, VersionOneFileHasNoMarkerBlock)
{
    // A format version 1 file goes straight from the version text to the end update count, with no
    // marker block.
    const std::string header = std::string("\x78\xEF\xBE\x42", 4) + Le32(1) + Le32(99) + Le16(7) + "1.0.0.1";
    WriteFile("v1.dmo", header + Le32(50) + std::string("\x03", 1));
    DemoStream demo;
    uint32_t seed = 0;
    ASSERT_EQ(Load("v1.dmo", demo, seed), "ok");
    EXPECT_TRUE(demo.mDemoMarkers.empty());
    EXPECT_EQ(demo.mDemoEndUpdateCount, 50);
    EXPECT_EQ(demo.mDemoData.GetDataLength(), 1);
}

TEST_F(DemoFileTest, BrokenFilesAreRefusedWithTheirMessages)
{
    const std::string magic("\x78\xEF\xBE\x42", 4);
    const std::string head = magic + Le32(2) + Le32(1) + Le16(7) + "1.0.0.1";
    // An empty marker block has a size of 4 that covers only its zero count.
    const std::string emptyMarkers = Le32(4) + Le32(0);
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"magic", std::string("\x78\xEF\xBE\x43", 4) + head.substr(4) + emptyMarkers + Le32(1) + "x",
         "Invalid demo file."},
        {"other-version", magic + Le32(2) + Le32(1) + Le16(3) + "0.9" + emptyMarkers + Le32(1) + "x",
         "This demo file appears to be for '0.9'"},
        {"no-stream", head + emptyMarkers + Le32(1), "Invalid demo file."},
        {"marker-block-too-long", head + Le32(9) + Le32(0) + Le32(1) + "x", "Invalid demo file."},
        {"fewer-markers-than-count", head + Le32(4) + Le32(3) + Le32(1) + "xyz", "Invalid demo file."},
        {"version-text-over-255", magic + Le32(2) + Le32(1) + Le16(300) + std::string(300, 'v') + emptyMarkers +
                                      Le32(1) + "x",
         "Invalid demo file."},
        {"truncated", magic + Le32(2), "Invalid demo file."},
    };
    for (const Case& c : cases) {
        WriteFile(std::string(c.name) + ".dmo", c.bytes);
        DemoStream demo;
        uint32_t seed = 0;
        EXPECT_EQ(Load(std::string(c.name) + ".dmo", demo, seed), c.message) << c.name;
    }
    DemoStream demo;
    uint32_t seed = 0;
    // A missing file gives the not-found message with its full path rather than "Invalid demo
    // file.".
    EXPECT_EQ(Load("missing.dmo", demo, seed), "Demo file not found: " + PathOf("missing.dmo"));
}

}  // namespace

TEST(DemoStreamSync, ADueSynchronisedResultIsLeftForItsOperation)
{
    // The settings written at exit follow the last update's input in the stream.
    DemoStream demo;
    demo.RecordKey(9, true, 0x41);
    demo.RecordRegistryWrite(9, true);
    demo.RecordRegistryWrite(9, false);
    // The idle record at update 9 follows the two write results.
    demo.RecordIdle(9);

    DemoStream playback = PlaybackOf(demo);
    DemoCommand command;
    for (uint32_t update = 0; update < 9; ++update)
        EXPECT_FALSE(playback.NextDueCommand(update, command));
    ASSERT_TRUE(playback.NextDueCommand(9, command));
    EXPECT_EQ(command.code, Lumo::kDemoKeyDown);
    // The write results are no input: the loop stands at the last update until the writes
    // take them, in order.
    EXPECT_FALSE(playback.NextDueCommand(9, command));
    EXPECT_EQ(playback.mLastDemoUpdateCount, 9);
    EXPECT_TRUE(playback.ReplayRegistryWrite(9));
    EXPECT_FALSE(playback.ReplayRegistryWrite(9));
    // Once both writes have taken their results, the idle record behind them becomes readable.
    ASSERT_TRUE(playback.NextDueCommand(9, command));
    EXPECT_EQ(command.code, Lumo::kDemoIdle);
    EXPECT_EQ(playback.mLastDemoUpdateCount, 9);
}
