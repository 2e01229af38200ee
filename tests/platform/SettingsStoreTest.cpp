/*
 * Tests a file-backed settings store addressed by backslash-separated key paths and value names.
 * Typed values round-trip byte for byte, numbers are four little-endian bytes, and keys and names
 * match regardless of ASCII case. Damaged files are refused on read and moved aside on the next
 * write, and concurrent writers with separate store objects keep every value. The fixture points
 * each test at a fresh directory, and its helpers read and overwrite the file's raw bytes.
 * PutU32At with Reseal forges single fields while keeping the trailing CRC-32 valid, so only the
 * forged field can cause a rejection.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kProduct = "Software\\Quellsoft\\Torvanel";
constexpr const char* kTest3D = "Software\\Quellsoft\\Torvanel\\Test3D";

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = fs::path(TORVANEL_TEST_TMP) /
               (std::string("settings-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        // The test removes the directory and never recreates the folders, so a successful first
        // write shows the store creates them itself.
        mPath = (mDir / "Quellsoft" / "Torvanel" / "settings.dat").string();
    }

    std::string FileBytes(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void SetFileBytes(const std::string& bytes) const
    {
        // Replaces the whole file. Later ReadValue calls on the same store object see the new
        // bytes, which shows the store looks at the file again on each read.
        std::ofstream(mPath, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path mDir;
    std::string mPath;
};

// Writes v little-endian at byte offset at, so 0x01020304 becomes 04 03 02 01. The caller keeps at
// + 4 within the string.
void PutU32At(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Recomputes the trailing checksum so that only the field under test is wrong.
void Reseal(std::string& bytes)
{
    // zlib's crc32 runs over every byte but the last four, which hold the stored checksum and are
    // then overwritten with the result.
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size() - 4)));
    PutU32At(bytes, bytes.size() - 4, crc);
}

}  // namespace

TEST_F(SettingsStoreTest, EveryTypeRoundTripsByteExactThroughTheFile)
{
    // Built with explicit lengths so the embedded NUL bytes are kept; the C-string constructor
    // would stop at the first one.
    const std::string binary("\x00\x01\xFF\x80\x00\x7F\x98\x00", 8);
    const std::string text("\xCF\xF0\xE8\xE2\xE5\xF2\x00tail", 11);  // Windows-1251 with a NUL
    // 70000 exceeds 65535, so a size field narrower than 32 bits could not carry this value
    // through.
    const std::string longBytes(70000, '\xAB');
    {
        plat::SettingsStore store(mPath);
        ASSERT_TRUE(store.WriteString(kProduct, "DemoJumpTime", text));
        ASSERT_TRUE(store.WriteNumber(kProduct, "PreferredX", 0xFFFFFFFFu));
        ASSERT_TRUE(store.WriteValue(kTest3D, "DisplayGUID", plat::kSettingBinary, binary));
        // Type 11 is none of the named kinds and the data is empty; the store keeps any type
        // number and zero-length data as given.
        ASSERT_TRUE(store.WriteValue(kTest3D, "Odd", 11, ""));
        // An empty value name is a value of its own under the key.
        ASSERT_TRUE(store.WriteValue(kTest3D, "", plat::kSettingBinary, longBytes));
        ASSERT_TRUE(store.WriteString(kTest3D, "\xC8\xEC\xFF", "x"));  // a Cyrillic name
    }
    // No temporary file is left behind once the writes finish.
    EXPECT_FALSE(fs::exists(mPath + ".tmp"));

    const plat::SettingsStore reloaded(mPath);
    struct Case {
        const char* key;
        std::string name;
        uint32_t type;
        std::string bytes;
    };
    const Case cases[] = {
        {kProduct, "DemoJumpTime", plat::kSettingString, text},
        {kProduct, "PreferredX", plat::kSettingNumber, "\xFF\xFF\xFF\xFF"},
        {kTest3D, "DisplayGUID", plat::kSettingBinary, binary},
        {kTest3D, "Odd", 11, ""},
        {kTest3D, "", plat::kSettingBinary, longBytes},
        {kTest3D, "\xC8\xEC\xFF", plat::kSettingString, "x"},
    };
    for (const Case& c : cases) {
        const std::optional<plat::SettingValue> value = reloaded.ReadValue(c.key, c.name);
        ASSERT_TRUE(value) << c.name;
        EXPECT_EQ(value->type, c.type) << c.name;
        EXPECT_EQ(value->bytes.size(), c.bytes.size()) << c.name;
        EXPECT_EQ(value->bytes, c.bytes) << c.name;
    }
    EXPECT_EQ(reloaded.ReadNumber(kProduct, "PreferredX"), 0xFFFFFFFFu);
}

TEST_F(SettingsStoreTest, NumbersAreFourLittleEndianBytesAndOnlyFourBytesReadAsNumber)
{
    plat::SettingsStore store(mPath);
    ASSERT_TRUE(store.WriteNumber(kProduct, "InProgress", 0x01020304u));
    EXPECT_EQ(store.ReadValue(kProduct, "InProgress")->bytes, "\x04\x03\x02\x01");
    EXPECT_EQ(store.ReadNumber(kProduct, "InProgress"), 0x01020304u);

    ASSERT_TRUE(store.WriteValue(kProduct, "Short", plat::kSettingNumber, "\x01\x00"));
    // ReadNumber goes by length, not type: a two-byte number value gives nothing, while a
    // four-byte binary value reads as 2.
    EXPECT_FALSE(store.ReadNumber(kProduct, "Short"));
    ASSERT_TRUE(store.WriteValue(kProduct, "Four", plat::kSettingBinary, std::string("\x02\0\0\0", 4)));
    EXPECT_EQ(store.ReadNumber(kProduct, "Four"), 2u);
    EXPECT_FALSE(store.ReadNumber(kProduct, "Missing"));
}

TEST_F(SettingsStoreTest, SubkeysAreSeparateAndNamesIgnoreAsciiCase)
{
    plat::SettingsStore store(mPath);
    ASSERT_TRUE(store.WriteNumber(kProduct, "Version", 1));
    ASSERT_TRUE(store.WriteNumber(kTest3D, "Version", 2));
    ASSERT_TRUE(store.WriteString(std::string(kTest3D) + "\\Deeper", "RuntimeError", "e"));

    EXPECT_EQ(store.ReadNumber(kProduct, "Version"), 1u);
    // A trailing backslash and any mix of ASCII case name the same key.
    EXPECT_EQ(store.ReadNumber("SOFTWARE\\quellsoft\\TORVANEL\\test3d\\", "VERSION"), 2u);
    // A value written under a deeper key is not visible from its parent.
    EXPECT_EQ(store.ReadValue(kTest3D, "RuntimeError"), std::nullopt);

    // Overwriting through another spelling keeps one value and takes the new type.
    ASSERT_TRUE(store.WriteString("software\\quellsoft\\torvanel", "version", "one"));
    EXPECT_EQ(store.ReadValue(kProduct, "Version")->type, plat::kSettingString);
    // A path made only of separators names no key, so the write fails.
    EXPECT_FALSE(store.WriteNumber("\\\\", "Version", 1));  // no key named at all

    // Deleting a key also removes its subkeys, which are matched by whole path components.
    ASSERT_TRUE(store.DeleteKey(kTest3D));
    EXPECT_FALSE(store.ReadValue(kTest3D, "Version"));
    EXPECT_FALSE(store.ReadValue(std::string(kTest3D) + "\\Deeper", "RuntimeError"));
    EXPECT_EQ(store.ReadValue(kProduct, "Version")->bytes, "one");
    // A second delete reports false because nothing is left.
    EXPECT_FALSE(store.DeleteKey(kTest3D));
    // "Torvanel" is not a subkey of "Torva".
    EXPECT_FALSE(store.DeleteKey("Software\\Quellsoft\\Torva"));
}

TEST_F(SettingsStoreTest, DeleteValueReportsWhetherSomethingWasDeleted)
{
    plat::SettingsStore store(mPath);
    EXPECT_FALSE(store.DeleteValue(kProduct, "PreferredY"));
    ASSERT_TRUE(store.WriteNumber(kProduct, "PreferredY", 7));
    ASSERT_TRUE(store.WriteNumber(kProduct, "PreferredX", 8));
    // The name matches regardless of case, and the following delete finds nothing.
    EXPECT_TRUE(store.DeleteValue(kProduct, "preferredy"));
    EXPECT_FALSE(store.DeleteValue(kProduct, "PreferredY"));
    // Fresh store objects show that the deletion reached the file and the other value survived.
    EXPECT_FALSE(plat::SettingsStore(mPath).ReadValue(kProduct, "PreferredY"));
    EXPECT_EQ(plat::SettingsStore(mPath).ReadNumber(kProduct, "PreferredX"), 8u);
}

TEST_F(SettingsStoreTest, DamagedFilesAreRejectedAndSetAsideOnTheNextWrite)
{
    plat::SettingsStore store(mPath);
    ASSERT_TRUE(store.WriteString("K", "V", "abc"));
    const std::string good = FileBytes(mPath);
    // "TORVSET1", key count, path length, "K", value count, name length, "V", type, size, "abc", CRC.
    ASSERT_EQ(good.size(), 8u + 4 + 4 + 1 + 4 + 4 + 1 + 4 + 4 + 3 + 4);

    // Every truncation and a flipped bit in any byte are caught.
    for (size_t length = 0; length < good.size(); ++length) {
        // Lengths 0 through 40 of the 41-byte file cover an empty file, a partial magic and a cut
        // anywhere up to the last checksum byte.
        SetFileBytes(good.substr(0, length));
        EXPECT_FALSE(store.ReadValue("K", "V")) << "truncated to " << length;
    }
    for (size_t at = 0; at < good.size(); ++at) {
        std::string bad = good;
        // Flipping bit 4 of any byte, the checksum bytes included, must make the read fail.
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        SetFileBytes(bad);
        EXPECT_FALSE(store.ReadValue("K", "V")) << "flipped byte " << at;
    }
    // Well sealed but lying about sizes and counts, or holding what this store never writes.
    struct Lie {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // In the 41-byte layout the key count sits at 8, the path length at 12, the value count at 17
    // and the value size at 30. Each lie is resealed so the CRC passes and only a size or count
    // check can refuse it. Sizes of 2 and 4 against the 3 real bytes show that bytes left over and
    // an overrun are both refused.
    const Lie lies[] = {
        {"huge value size", 30, 0xFFFFFFFFu}, {"value size one too big", 30, 4},
        {"value size one too small", 30, 2},  {"huge key count", 8, 0xFFFFFFFFu},
        {"two keys", 8, 2},                   {"huge path length", 12, 0x80000000u},
        {"huge value count", 17, 0xFFFFFFFFu}, {"no values, bytes left", 17, 0},
    };
    for (const Lie& lie : lies) {
        std::string bad = good;
        PutU32At(bad, lie.at, lie.value);
        Reseal(bad);
        SetFileBytes(bad);
        EXPECT_FALSE(store.ReadValue("K", "V")) << lie.what;
    }
    std::string emptyPath = good;
    emptyPath[16] = '\\';  // the key path "\" names no key
    Reseal(emptyPath);
    SetFileBytes(emptyPath);
    EXPECT_FALSE(store.ReadValue("K", "V"));

    // A write replaces the damaged file, which is kept aside, by a sound one.
    SetFileBytes(good.substr(0, 20));
    ASSERT_TRUE(store.WriteNumber("K", "W", 5));
    // The damaged bytes are kept unchanged beside the file with a .bad suffix. The new file holds
    // only the new value, so the old V is gone.
    EXPECT_EQ(FileBytes(mPath + ".bad"), good.substr(0, 20));
    EXPECT_EQ(store.ReadNumber("K", "W"), 5u);
    EXPECT_FALSE(store.ReadValue("K", "V"));
}

TEST_F(SettingsStoreTest, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kWrites = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            plat::SettingsStore store(mPath);  // its own store, as another process would have
            for (int i = 0; i < kWrites; ++i)
                EXPECT_TRUE(store.WriteNumber(kProduct, "V" + std::to_string(t * kWrites + i), i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const plat::SettingsStore store(mPath);
    // Thread t wrote names V(t*25) through V(t*25+24) with values 0 to 24, so name n must hold n %
    // 25. A lost update would leave some name missing.
    for (int n = 0; n < kThreads * kWrites; ++n)
        EXPECT_EQ(store.ReadNumber(kProduct, "V" + std::to_string(n)), uint32_t(n % kWrites)) << n;
}

TEST(SettingsStore, DefaultFileLivesUnderTheConfigFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // DefaultFilePath builds the path from XDG_CONFIG_HOME at call time. The variable is restored
    // afterwards because the environment is shared by every later test in the process.
    EXPECT_EQ(plat::SettingsStore::DefaultFilePath(), "/cfg/Quellsoft/Torvanel/settings.dat");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // An empty path gives a store whose writes fail.
    EXPECT_FALSE(plat::SettingsStore("").WriteNumber(kProduct, "X", 1));
}
