/*
 * Tests PlayerProfile against the data folder that the DataFolder fixture provides: the 56-byte
 * record and the empty .las marker written by Save, the player that a default-constructed profile
 * picks and loads at start, clamping of stored values, the handling of damaged files and failed
 * writes, and the rules for validating, case-folding, renaming and listing names. SettingsApp
 * records, as text, the settings calls that the profile makes on the application. The tests
 * construct it before the profile, and the profile takes settings from it without being passed it.
 * Messages land in plat's debug capture, which the tests clear and then count or compare.
 */
#include "game/PlayerProfile.h"

#include "ProfileFixture.h"
#include "game/Localization.h"
#include "platform/Cp1251.h"
#include "shell/LumoAppBase.h"

#include <climits>
#include <limits>
#include <csignal>
#include <sys/resource.h>

using namespace Lumo;
using profiletest::DataFolder;
using profiletest::Record;
namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::string>;

std::string Cp(const char* utf8) { return plat::Utf8ToCp1251(utf8); }

// Resumes one byte after each hit, so overlapping occurrences are each counted.
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class PlayerProfileTest : public DataFolder {};

// What Load hands to the application.
class SettingsApp : public LumoAppBase {
public:
    using LumoAppBase::SwitchScreenMode;
    // std::to_string prints doubles with six decimals and bools as 0 or 1, so a music level of
    // 0.75 is logged as "music 0.750000".
    void SetMusicLevel(double volume) override { calls.push_back("music " + std::to_string(volume)); }
    void SetEffectsLevel(double volume) override { calls.push_back("sfx " + std::to_string(volume)); }
    void SwitchScreenMode(bool wantWindowed, bool is3D, bool force) override
    {
        calls.push_back("screen " + std::to_string(wantWindowed) + std::to_string(is3D) + std::to_string(force));
    }
    std::vector<std::string> calls;
};

// Expects the starting career together with full screen and full volumes, the settings a profile
// takes when no SettingsApp exists.
void ExpectDefaults(const PlayerProfile& p)
{
    EXPECT_EQ(p.mRank, 0);
    EXPECT_TRUE(p.mShowHelp);
    EXPECT_EQ(p.mLevel, 0);
    EXPECT_EQ(p.mLives, 3);
    EXPECT_EQ(p.mPlaySeconds, 0);
    EXPECT_EQ(p.mTotalScore, 0);
    EXPECT_EQ(p.mShipsDown, 0);
    EXPECT_EQ(p.mShipsInjured, 0);
    EXPECT_TRUE(p.mFullScreen);
    EXPECT_EQ(p.mSfxVolume, 1.0);
    EXPECT_EQ(p.mMusicVolume, 1.0);
}

// The caption that CorruptProfileMessageFor gives for language code 3; tests count it in the debug
// capture to see the corrupt-profile message.
const std::string kCorruptCaption = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xEE\xF4\xE8\xEB\xFF";

}  // namespace

TEST_F(PlayerProfileTest, SaveWritesTheRecordByteForByteAndLeavesOneMarker)
{
    // Markers of other names must be gone after Save, leaving only the saver's own marker.
    Write("Old.las", "");
    Write("Other.las", "");
    PlayerProfile p;
    p.SetName("Bob");
    p.mRank = 5;
    p.mShowHelp = false;
    p.mLevel = 37;
    p.mLives = 2;
    p.mPlaySeconds = 3725;
    p.mTotalScore = 1234560;
    p.mShipsDown = 47;
    p.mShipsInjured = 300;
    p.mFullScreen = false;
    p.mSfxVolume = 0.5;
    p.mMusicVolume = 0.25;
    ASSERT_TRUE(p.Save());

    // Packed little-endian layout of 56 bytes: a 10-byte name; rank 5; a help byte of 0; level 37
    // = 0x25; lives 2; seconds 3725 = 0x0E8D; score 1234560 = 0x12D680; ships down 47 = 0x2F;
    // ships injured 300 = 0x012C; a full-screen byte of 0; then the doubles 0.5 and 0.25.
    const char kExpected[] =
        "Bob\0\0\0\0\0\0\0" "\x05\0\0\0" "\0" "\x25\0\0\0" "\x02\0\0\0" "\x8D\x0E\0\0"
        "\x80\xD6\x12\0" "\x2F\0\0\0" "\x2C\x01\0\0" "\0" "\0\0\0\0\0\0\xE0\x3F"
        "\0\0\0\0\0\0\xD0\x3F";
    // sizeof counts the literal's own terminator, which is why the check below compares only 56
    // bytes.
    static_assert(sizeof(kExpected) == 57);
    EXPECT_EQ(Read("Bob.sav"), std::string(kExpected, 56));
    EXPECT_EQ(Entries(), (Files{"Bob.las", "Bob.sav"}));
    EXPECT_EQ(Read("Bob.las"), "");
}

TEST_F(PlayerProfileTest, SavedProfileLoadsBackBitForBitAtTheNextStart)
{
    PlayerProfile p;
    p.SetName("Eve");
    p.mRank = 11;
    p.mShowHelp = false;
    p.mLevel = 119;
    p.mLives = -2;
    // Negative lives and the extremes of the counters are written and read back unchanged; the
    // next test shows that only rank and level are adjusted on load.
    p.mPlaySeconds = INT_MAX;
    p.mTotalScore = INT_MIN;
    p.mShipsDown = 123456;
    p.mShipsInjured = 7;
    p.mFullScreen = false;
    p.mSfxVolume = 0.1;
    // A third has no exact binary form, so the exact equality below shows the double's bits are
    // stored as they are.
    p.mMusicVolume = 1.0 / 3.0;
    ASSERT_TRUE(p.Save());

    // A profile constructed without arguments loads on its own: the marker left by Save names the
    // player, so mLoaded and mKeepStats are set without a call to Load.
    PlayerProfile next;
    EXPECT_TRUE(next.mLoaded);
    EXPECT_TRUE(next.mKeepStats);
    EXPECT_STREQ(next.mName, "Eve");
    EXPECT_EQ(next.mRank, 11);
    EXPECT_FALSE(next.mShowHelp);
    EXPECT_EQ(next.mLevel, 119);
    EXPECT_EQ(next.mLives, -2);
    EXPECT_EQ(next.mPlaySeconds, INT_MAX);
    EXPECT_EQ(next.mTotalScore, INT_MIN);
    EXPECT_EQ(next.mShipsDown, 123456);
    EXPECT_EQ(next.mShipsInjured, 7);
    EXPECT_FALSE(next.mFullScreen);
    EXPECT_EQ(next.mSfxVolume, 0.1);
    EXPECT_EQ(next.mMusicVolume, 1.0 / 3.0);
    EXPECT_EQ(plat::DebugCaptured(), "");
}

TEST_F(PlayerProfileTest, RankAndLevelFromTheFileAreBroughtIntoRange)
{
    struct Case {
        int32_t rank, level, wantRank, wantLevel;
    };
    // A rank above 11 becomes 11 and one below 0 becomes 0, while a level outside 0..119 resets to
    // 0 instead of being clamped: rank 12 gives 11, but level 120 gives 0.
    const Case cases[] = {
        {11, 119, 11, 119}, {0, 0, 0, 0},       {12, 120, 11, 0},
        {-1, -1, 0, 0},     {INT_MAX, INT_MIN, 11, 0}, {5, INT_MAX, 5, 0},
    };
    for (const Case& c : cases) {
        Record record;
        record.rank = c.rank;
        record.level = c.level;
        Write("Bob.sav", record.Bytes());
        PlayerProfile p;
        ASSERT_TRUE(p.Load("Bob")) << c.rank << " " << c.level;
        EXPECT_EQ(p.mRank, c.wantRank) << c.rank;
        EXPECT_EQ(p.mLevel, c.wantLevel) << c.level;
        // Lives pass through unchanged while rank and level are adjusted.
        EXPECT_EQ(p.mLives, record.lives);
    }
}

TEST_F(PlayerProfileTest, StoredNameReplacesTheFileNameOnlyWhenItIsAPlayerName)
{
    struct Case {
        std::string stored, want;
    };
    const Case cases[] = {
        {"Eve", "Eve"},
        {"ABCDEFGHI", "ABCDEFGHI"},
        {"ABCDEFGHIJ", "Bob"},  // ten bytes: no terminator
        {"../x", "Bob"},
        {"", "Bob"},
        {".", "Bob"},
    };
    // The stored name replaces the one taken from the file name only if it ends within its ten
    // bytes and passes IsValidProfileName.
    for (const Case& c : cases) {
        Record record;
        record.name = c.stored;
        Write("Bob.sav", record.Bytes());
        PlayerProfile p;
        ASSERT_TRUE(p.Load("Bob")) << c.stored;
        EXPECT_STREQ(p.mName, c.want.c_str()) << c.stored;
    }
}

TEST_F(PlayerProfileTest, ProfileStoringAnotherNameIsSavedUnderThatName)
{
    // The stored name takes precedence over the file name, so Save writes under it and moves the
    // marker there; the old .sav stays, and its bytes are copied unchanged.
    Record record;
    record.name = "Eve";
    Write("Bob.sav", record.Bytes());
    Write("Bob.las", "");
    PlayerProfile p;
    ASSERT_TRUE(p.mLoaded);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Entries(), (Files{"Bob.sav", "Eve.las", "Eve.sav"}));
    EXPECT_EQ(Read("Eve.sav"), record.Bytes());
}

TEST_F(PlayerProfileTest, ProfileOfTheWrongLengthIsDeletedReportedAndReplacedByDefaults)
{
    // 0 and 55 cut the record short, while 57 adds one 0x01 byte; either way the length is not 56.
    for (const size_t length : {size_t(0), size_t(55), size_t(57)}) {
        plat::DebugClearCaptured();
        std::string bytes = Record().Bytes();
        bytes.resize(length, '\x01');
        Write("Bob.sav", bytes);
        Write("Bob.las", "");
        PlayerProfile p;
        // The damaged file is deleted but its marker is kept, exactly one message is shown, and
        // the default player takes over.
        EXPECT_FALSE(p.mLoaded) << length;
        EXPECT_FALSE(Exists("Bob.sav")) << length;
        EXPECT_EQ(Entries(), Files{"Bob.las"}) << length;
        EXPECT_EQ(Count(plat::DebugCaptured(), kCorruptCaption), 1) << length;
        EXPECT_STREQ(p.mName, Localization::GetCString(156));
        ExpectDefaults(p);
    }
}

// A marker whose file is gone names nobody: no message, and the player who is there is
// taken; a damaged file (of the wrong length) is reported and deleted, and the next player
// taken. Only when no profile can be read do the defaults follow.
TEST_F(PlayerProfileTest, MarkerWithoutItsProfileGivesWayToThePlayersThere)
{
    Record eve;
    eve.name = "Eve";
    struct Case {
        const char* what;
        Files before;
        const char* loaded;  // null: the defaults
        int messages;
        Files after;
    };
    const Case cases[] = {
        {"marker of a gone player", {"Bob.las", "Eve.sav"}, "Eve", 0, {"Bob.las", "Eve.sav"}},
        {"no marker", {"Eve.sav"}, "Eve", 0, {"Eve.sav"}},
        {"marker alone", {"Bob.las"}, nullptr, 0, {"Bob.las"}},
        {"damaged last player", {"Bob.las", "Bob.sav", "Eve.sav"}, "Eve", 1, {"Bob.las", "Eve.sav"}},
        {"every player damaged", {"Bob.las", "Bob.sav"}, nullptr, 1, {"Bob.las"}},
    };
    for (const Case& c : cases) {
        // Each case rebuilds the folder so that files from an earlier case can't leak in.
        fs::remove_all(root);
        fs::create_directories(folder);
        plat::DebugClearCaptured();
        for (const std::string& file : c.before) {
            // Other .sav files get five bytes, a wrong length that counts as damaged; markers are
            // empty.
            if (file == "Eve.sav") Write(file, eve.Bytes());
            else Write(file, file.ends_with(".sav") ? "short" : "");
        }
        PlayerProfile p;
        EXPECT_EQ(p.mLoaded, c.loaded != nullptr) << c.what;
        if (c.loaded) {
            EXPECT_STREQ(p.mName, c.loaded) << c.what;
            // Matching the stored level shows the file's contents were read, not just the name
            // taken from its file name.
            EXPECT_EQ(p.mLevel, eve.level) << c.what;
        } else {
            EXPECT_STREQ(p.mName, Localization::GetCString(156)) << c.what;
            ExpectDefaults(p);
        }
        EXPECT_EQ(Count(plat::DebugCaptured(), kCorruptCaption), c.messages) << c.what;
        EXPECT_EQ(Entries(), c.after) << c.what;
    }
}

TEST_F(PlayerProfileTest, FirstStartInAnEmptyFolderGivesTheDefaultPlayerAndWritesNothing)
{
    PlayerProfile p;
    EXPECT_FALSE(p.mLoaded);
    EXPECT_FALSE(p.mKeepStats);
    EXPECT_STREQ(p.mName, Localization::GetCString(156));
    EXPECT_EQ(std::string(p.mName), Cp("Игрок"));
    ExpectDefaults(p);
    EXPECT_EQ(plat::DebugCaptured(), "");
    EXPECT_TRUE(Entries().empty());
}

TEST_F(PlayerProfileTest, DefaultsKeepTheCareerOnceItWasRead)
{
    PlayerProfile p;
    // With mKeepStats set, SetDefaults resets the name and settings but keeps rank, level and
    // score.
    p.mKeepStats = true;
    p.mRank = 4;
    p.mLevel = 30;
    p.mTotalScore = 900;
    p.mFullScreen = false;
    p.mSfxVolume = 0.2;
    p.SetDefaults("Eve");
    EXPECT_STREQ(p.mName, "Eve");
    EXPECT_EQ(p.mRank, 4);
    EXPECT_EQ(p.mLevel, 30);
    EXPECT_EQ(p.mTotalScore, 900);
    // With no application present, the settings reset to full screen and full volume.
    EXPECT_TRUE(p.mFullScreen);
    EXPECT_EQ(p.mSfxVolume, 1.0);
}

// A save that cannot be completed (here: the file size limit cuts a write short) leaves the
// previous profile whole, and no temporary file behind.
TEST_F(PlayerProfileTest, FailedSaveKeepsThePreviousProfile)
{
    struct Case {
        rlim_t limit;
        const char* trace;
    };
    // The total score occupies bytes 27 to 30 and the music volume bytes 48 to 55, so limits 30
    // and 50 each cut that field's write; limit 0 stops the very first write. Each failing write
    // emits its own trace line.
    const Case cases[] = {
        {0, "can't write player name\n"},
        {30, "can't write total score\n"},
        {50, "can't write music volume setting\n"},
    };
    for (const Case& c : cases) {
        Record before;
        Write("Bob.sav", before.Bytes());
        Write("Bob.las", "");
        PlayerProfile p;
        ASSERT_TRUE(p.mLoaded);
        p.mTotalScore = 999999;
        p.mLevel = 18;
        plat::DebugClearCaptured();

        struct rlimit old;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending
        // the test process.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit cut = old;
        cut.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
        const bool saved = p.Save();
        // The limit and the handler are restored before the files are read back, so later reads
        // and tests run with the old limit.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);

        EXPECT_FALSE(saved) << c.limit;
        EXPECT_EQ(plat::DebugCaptured(), c.trace);
        // The old file keeps its bytes and the folder holds only the two original files, so the
        // failed save leaves nothing behind.
        EXPECT_EQ(Read("Bob.sav"), before.Bytes()) << c.limit;
        EXPECT_EQ(Entries(), (Files{"Bob.las", "Bob.sav"})) << c.limit;
        PlayerProfile next;
        EXPECT_TRUE(next.mLoaded);
        EXPECT_EQ(next.mTotalScore, before.totalScore);
    }
}

// A volume that is no number or lies outside 0..1 never reaches the application.
TEST_F(PlayerProfileTest, VolumesOutOfRangeAreBroughtIntoRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double stored;
        double loaded;
    };
    // NaN and +inf load as 1.0 and -inf as 0.0; finite values are clamped to 0..1.
    const Case cases[] = {{nan, 1.0}, {inf, 1.0}, {-inf, 0.0}, {1.5, 1.0}, {-0.25, 0.0}, {0.0, 0.0}, {0.4, 0.4}};
    for (const Case& c : cases) {
        SettingsApp app;
        Record record;
        record.sfxVolume = c.stored;
        record.musicVolume = c.stored;
        Write("Bob.sav", record.Bytes());
        PlayerProfile p;
        // Drops the calls made while the constructor loaded the only profile, so only Load's calls
        // are checked.
        app.calls.clear();
        ASSERT_TRUE(p.Load("Bob")) << c.stored;
        EXPECT_EQ(p.mSfxVolume, c.loaded) << c.stored;
        EXPECT_EQ(p.mMusicVolume, c.loaded) << c.stored;
        // Load sets music before effects, so the order of the calls is fixed.
        EXPECT_EQ(app.calls.front(), "music " + std::to_string(c.loaded)) << c.stored;
        EXPECT_EQ(app.calls.at(1), "sfx " + std::to_string(c.loaded)) << c.stored;
    }
}

// A new player's settings are those the application runs with, so the file says what the
// game does; without an application, full screen and full volumes.
TEST_F(PlayerProfileTest, DefaultsTakeTheSettingsTheApplicationRunsWith)
{
    SettingsApp app;
    // At construction, a new player's settings are read from the application: running windowed
    // gives mFullScreen false.
    app.mIsWindowed = true;
    app.mMusicVolume = 0.85;
    app.mEffectsVolume = 0.35;
    PlayerProfile p;
    EXPECT_FALSE(p.mFullScreen);
    EXPECT_EQ(p.mMusicVolume, 0.85);
    EXPECT_EQ(p.mSfxVolume, 0.35);
    app.mIsWindowed = false;
    app.mEffectsVolume = 0.5;
    p.Select("Eve");
    // Fields follow the order of the written record; full-screen 1 and effects 0.5 are the
    // application's values at the time of Select, not at construction.
    Record eve{"Eve", 0, 1, 0, 3, 0, 0, 0, 0, 1, 0.5, 0.85};
    EXPECT_EQ(Read("Eve.sav"), eve.Bytes());
}

// The marker goes with the player it names: renamed with the file, deleted with it.
TEST_F(PlayerProfileTest, AnotherPlayersMarkerFollowsTheFile)
{
    Record eve;
    eve.name = "Eve";
    Write("Eve.sav", eve.Bytes());
    Write("Eve.las", "");
    Write("Bob.sav", Record().Bytes());
    // The static RenameStored moves the .sav file and moves the marker with it when one exists.
    ASSERT_TRUE(PlayerProfile::RenameStored("Eve", "Evie"));
    EXPECT_EQ(Entries(), (Files{"Bob.sav", "Evie.las", "Evie.sav"}));
    ASSERT_TRUE(PlayerProfile::RenameStored("Bob", "Robert"));
    EXPECT_EQ(Entries(), (Files{"Evie.las", "Evie.sav", "Robert.sav"}));

    PlayerProfile::Remove("Robert");
    EXPECT_EQ(Entries(), (Files{"Evie.las", "Evie.sav"}));
    // Remove matches the name regardless of letter case and deletes both the .sav and the marker.
    PlayerProfile::Remove("EVIE");
    EXPECT_TRUE(Entries().empty());
}

TEST_F(PlayerProfileTest, LoadHandsTheSettingsToTheApplication)
{
    SettingsApp app;
    Record record;
    record.fullScreen = 0;
    record.sfxVolume = 0.5;
    record.musicVolume = 0.75;
    Write("Bob.sav", record.Bytes());
    PlayerProfile p;  // takes Bob, the one player there
    app.calls.clear();
    ASSERT_TRUE(p.Load("Bob"));
    // "screen 110" means windowed true, 3D true and force false, which follows from the record's
    // full-screen byte being 0.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"music 0.750000", "sfx 0.500000", "screen 110"}));
}

TEST_F(PlayerProfileTest, NamesThatAreNoPlayerNamesAreNeverWritten)
{
    // Each name is rejected, whether by path separators, a leading dot or a control byte.
    const char* const names[] = {"../evil", "..", ".", ".hidden", "a/b", "a\\b", "tab\tx"};
    for (const char* name : names) {
        PlayerProfile p;
        p.SetName(name);
        EXPECT_FALSE(p.Save()) << name;
        // Select returns true even for these names, yet the walk below finds that it wrote
        // nothing.
        EXPECT_TRUE(p.Select(name));
        EXPECT_FALSE(p.Rename("Bob", name)) << name;
    }
    std::vector<std::string> written;
    // Walks root rather than only the data folder, so a file written one level up through
    // "../evil" would also be found.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) written.push_back(entry.path());
    EXPECT_TRUE(written.empty()) << written.front();
}

TEST_F(PlayerProfileTest, NameFieldHoldsNineBytesAndItsTerminator)
{
    PlayerProfile p;
    // SetName keeps at most nine bytes, leaving the tenth for the terminator.
    p.SetName("ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(p.mName, "ABCDEFGHI");
    p.SetName("Al");
    // The whole ten-byte field is zero-filled after the name, so no bytes of the longer earlier
    // name remain.
    EXPECT_EQ(std::string(p.mName, sizeof p.mName), std::string("Al\0\0\0\0\0\0\0\0", 10));
}

TEST_F(PlayerProfileTest, NamesDifferingInLetterCaseAreOnePlayer)
{
    Record record;
    record.name = Cp("игрок");
    Write("игрок.sav", record.Bytes());
    PlayerProfile p;
    // Load finds the file saved under the lower-case spelling when asked in upper case, and keeps
    // the stored spelling as the name.
    ASSERT_TRUE(p.Load(Cp("ИГРОК")));
    EXPECT_EQ(std::string(p.mName), Cp("игрок"));

    // Saved under a new spelling, the player keeps one file.
    p.SetName(Cp("Игрок"));
    // Save replaces the file of the old spelling instead of adding a second one.
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Entries(), (Files{"Игрок.las", "Игрок.sav"}));

    // Selecting the player under another spelling starts that player's career anew.
    p.Select(Cp("ИГРОК"));
    EXPECT_EQ(Entries(), (Files{"ИГРОК.las", "ИГРОК.sav"}));
    // A fresh career in the same field order as the written record: help on, three lives, full
    // screen and full volumes.
    Record defaults{Cp("ИГРОК"), 0, 1, 0, 3, 0, 0, 0, 0, 1, 1.0, 1.0};
    EXPECT_EQ(Read("ИГРОК.sav"), defaults.Bytes());
}

TEST_F(PlayerProfileTest, RenameOntoAnotherPlayerFailsAndChangesNothing)
{
    Record eve;
    eve.name = "Eve";
    Write("Eve.sav", eve.Bytes());
    PlayerProfile p;
    p.Select("Bob");
    const std::string bob = Read("Bob.sav");
    // Every spelling of an existing player is refused, and both files and the profile's name stay
    // as they were.
    for (const char* target : {"Eve", "EVE", "eve"}) {
        EXPECT_FALSE(p.Rename("Bob", target)) << target;
        EXPECT_STREQ(p.mName, "Bob");
        EXPECT_EQ(Read("Bob.sav"), bob);
        EXPECT_EQ(Read("Eve.sav"), eve.Bytes());
        EXPECT_EQ(Entries(), (Files{"Bob.las", "Bob.sav", "Eve.sav"}));
    }
    // A source name with no file fails too.
    EXPECT_FALSE(p.Rename("Nobody", "Zed"));
    EXPECT_STREQ(p.mName, "Bob");
}

TEST_F(PlayerProfileTest, RenameMovesTheProfileAndTheMarker)
{
    PlayerProfile p;
    p.Select("Bob");
    ASSERT_TRUE(p.Rename("Bob", "Bobby"));
    EXPECT_STREQ(p.mName, "Bobby");
    EXPECT_EQ(Entries(), (Files{"Bobby.las", "Bobby.sav"}));
    ASSERT_TRUE(p.Rename("bobby", "BOBBY"));  // only the letter case changes
    EXPECT_EQ(Entries(), (Files{"BOBBY.las", "BOBBY.sav"}));
    // The name stored inside the file changes along with the file name.
    EXPECT_EQ(Read("BOBBY.sav").substr(0, 6), std::string("BOBBY\0", 6));
}

TEST_F(PlayerProfileTest, ListHoldsAtMostTenPlayersAndOnlyPlayerNames)
{
    // None of these may appear in the list: the loop below requires every listed name to be valid
    // and to start with P or to match bob.
    fs::create_directory(folder + "dir.sav");
    for (const char* odd : {"ABCDEFGHIJ.sav", "日本.sav", ".hidden.sav", ".sav", "a.sav.tmp", "x.las"})
        Write(odd, Record().Bytes());
    Write("bob.sav", Record().Bytes());
    Write("BOB.sav", Record().Bytes());
    // Twelve P profiles plus the bob files exceed kMaxProfiles, so the list stops at the cap;
    // which entries are kept is not fixed, so the checks look at the kind of name rather than
    // specific names.
    for (int i = 0; i < 12; ++i) Write("P" + std::to_string(i) + ".sav", Record().Bytes());

    PlayerProfile::ListProfiles();
    ASSERT_EQ(gProfileCount, kMaxProfiles);
    int bobs = 0;
    for (int i = 0; i < gProfileCount; ++i) {
        const std::string name(gProfileNames[i]);
        EXPECT_TRUE(IsValidProfileName(name)) << name;
        EXPECT_TRUE(name[0] == 'P' || SameProfileName(name, "bob")) << name;
        bobs += SameProfileName(name, "bob");
    }
    // bob and BOB are the same player, so at most one of the two may be listed.
    EXPECT_LE(bobs, 1);
}

TEST_F(PlayerProfileTest, ListNamesEveryProfileFileWithoutItsExtension)
{
    fs::create_directory(folder + "dir.sav");
    Write("Eve.sav", Record().Bytes());
    Write("Игрок.sav", Record().Bytes());
    PlayerProfile::ListProfiles();
    // The directory ending in .sav is not counted.
    ASSERT_EQ(gProfileCount, 2);
    std::vector<std::string> names{gProfileNames[0], gProfileNames[1]};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Eve", Cp("Игрок")}));

    // With the folder gone, the count drops to zero instead of keeping the previous listing.
    fs::remove_all(root);
    PlayerProfile::ListProfiles();
    EXPECT_EQ(gProfileCount, 0);
}

TEST_F(PlayerProfileTest, LastPlayerIsFoundOnlyUnderAPlayerName)
{
    PlayerProfile p;
    std::string name;
    // An over-long name, a bare extension and a directory named like a marker are all passed over.
    Write("ABCDEFGHIJKL.las", "");
    Write(".las", "");
    fs::create_directory(folder + "Dir.las");
    EXPECT_FALSE(p.FindLastPlayer(name));
    Write("Eve.las", "");
    ASSERT_TRUE(p.FindLastPlayer(name));
    EXPECT_EQ(name, "Eve");
}

TEST(ProfileNames, WhatMayNameAPlayer)
{
    struct Case {
        std::string name;
        bool valid;
    };
    // Valid names have one to nine bytes and no leading dot; slash, backslash, control bytes, 0x7F
    // and 0x98 are rejected, while a dot inside the name and Cyrillic letters are allowed.
    const Case cases[] = {
        {"Bob", true},         {"ABCDEFGHI", true},  {"a.b", true},      {Cp("Игрок"), true},
        {"", false},           {"ABCDEFGHIJ", false}, {".", false},      {"..", false},
        {".hidden", false},    {"a/b", false},        {"a\\b", false},   {"tab\t", false},
        {"del\x7F", false},    {"\x98", false},       {"\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidProfileName(c.name), c.valid) << c.name;
}

TEST(ProfileNames, LetterCaseIsFoldedInLatinAndCyrillic)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Folding covers the extra Cyrillic letters Ё, Ґ, Ї and Ў, digits compare as themselves, and е
    // and ё stay different letters.
    const Case cases[] = {
        {"bob", "BOB", true},       {"Игрок", "иГРОК", true}, {"Ёж", "ёЖ", true},
        {"Ґанок", "ґАНОК", true},   {"Їжак", "їЖАК", true},   {"Ўол", "ўОЛ", true},
        {"bob", "bobs", false},     {"bob", "bod", false},    {"е", "ё", false},
        {"a1", "A1", true},
    };
    for (const Case& c : cases) EXPECT_EQ(SameProfileName(Cp(c.a), Cp(c.b)), c.same) << c.a << " " << c.b;
}

TEST(ProfileNames, CorruptProfileMessageFollowsTheLanguage)
{
    struct Case {
        int code;
        std::string caption;
    };
    // Codes 1 and 2 get their own caption but the English text; codes 4 and 99 get both the
    // caption and the text in English.
    const Case cases[] = {{0, "PROFILE ERROR"}, {1, "DATA ERROR"}, {2, "DATA ERROR"},
                          {3, kCorruptCaption}, {4, "PROFILE ERROR"}, {99, "PROFILE ERROR"}};
    for (const Case& c : cases) {
        const CorruptProfileMessage m = CorruptProfileMessageFor(c.code);
        EXPECT_EQ(m.caption, c.caption) << c.code;
        EXPECT_EQ(m.text, c.code == 3 ? Cp("Профиль игрока поврежден и будет удален.")
                                      : "Player profile is corrupt and will be deleted.");
    }
}
