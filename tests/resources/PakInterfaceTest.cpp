/*
 * Tests PakInterface: name normalization, mounting scrambled archives made by PakBuilder, the file
 * calls over archive entries with fallback to the folder, and the search calls. Before each
 * fixture test, four entries are written into main.pak in a scratch folder and mounted. The
 * helpers read a handle to exhaustion and tag the result with its source, so each check shows both
 * where data came from and what it was. The mount tests patch or cut a valid plain archive and
 * expect a damaged one to add none of its records, not even the valid first one.
 */
#include "resources/PakInterface.h"

#include "PakBuilder.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

using paktest::PakFile;

// Expected rules: ASCII letters go upper case, each run of '/' or '\\' becomes one backslash,
// leading "." components and the working-directory prefix are dropped, and ".." removes its
// parent. Worked cases: "a\\..\\..\\b" gives "B", a leading "..\\x" stays, an inner "." stays, and
// a path outside the working directory keeps its leading separator.
TEST(PakNormalizeName, SeparatorsCaseAndDots)
{
    std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::string in, out;
    } cases[] = {
        {"images/tile.png", "IMAGES\\TILE.PNG"},
        {"IMAGES\\TILE.PNG", "IMAGES\\TILE.PNG"},
        {"images//\\/tile.png", "IMAGES\\TILE.PNG"},
        {"Images/sub\\..\\Tile.PNG", "IMAGES\\TILE.PNG"},
        {"./images/tile.png", "IMAGES\\TILE.PNG"},
        {".\\.//images/tile.png", "IMAGES\\TILE.PNG"},
        {cwd + "/Images/tile.png", "IMAGES\\TILE.PNG"},
        {cwd + "\\/Images/tile.png", "IMAGES\\TILE.PNG"},
        {"/elsewhere/a.txt", "\\ELSEWHERE\\A.TXT"},
        {"a..b\\c.d", "A..B\\C.D"},
        {"images\\.\\x", "IMAGES\\.\\X"},
        {"..\\x", "..\\X"},
        {"a\\..\\..\\b", "B"},
        {"a\\..foo", "A\\..FOO"},
        {"\xE0\xFF.txt", "\xE0\xFF.TXT"},  // only ASCII letters change case
    };
    for (const Case& c : cases)
        EXPECT_EQ(PakInterface::NormalizeName(c.in), c.out) << c.in;
}

class PakArchiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The time stamp has distinct bytes in both 32-bit halves, so the search test can see that
        // each half lands in the right place.
        paktest::WritePak(folder.Path("main.pak"), {
            {"images\\Tile.png", "TILEDATA0123", 0x0102030405060708ULL},
            {"data\\lines.txt", "a\r\nb"},
            {"data\\Ten.bin", "0123456789"},
            {"images\\sub\\deep.png", "deep"},
        });
        // Mounted by bare name, which the test expects to resolve inside the scratch folder where
        // it was written.
        ASSERT_TRUE(pak.MountPak("main.pak"));
    }

    // The 5-byte buffer forces several Read calls per entry, so the position carried between calls
    // is exercised; Read returning 0 ends the loop.
    std::string ReadAll(PakFileHandle* h)
    {
        std::string out;
        char buf[5];
        while (size_t n = pak.Read(buf, 1, sizeof buf, h))
            out.append(buf, n);
        return out;
    }

    // Returns "<null>" when Open fails, otherwise "pak:" or "folder:" plus the full contents, and
    // checks that Close returns 0.
    std::string Contents(const std::string& name, const char* mode = "rb")
    {
        PakFileHandle* h = pak.Open(name.c_str(), mode);
        if (!h)
            return "<null>";
        std::string out = (h->entry ? "pak:" : "folder:") + ReadAll(h);
        EXPECT_EQ(pak.Close(h), 0);
        return out;
    }

    // Members are built in declaration order and destroyed in reverse, so pak goes away before the
    // scratch folder.
    ScratchFolder folder{"pak"};
    PakInterface pak;
};

TEST_F(PakArchiveTest, EveryFormOfANameReachesTheEntry)
{
    std::string cwd = std::filesystem::current_path().string();
    // Every spelling normalizes to "IMAGES\\TILE.PNG", the entry stored as "images\\Tile.png".
    for (const std::string& name : std::vector<std::string>{"images/tile.png", "IMAGES\\TILE.PNG", "images//\\Tile.png",
                             "Images/sub\\..\\tile.png", "./images/tile.png", cwd + "/IMAGES/tile.png"})
        EXPECT_EQ(Contents(name), "pak:TILEDATA0123") << name;
}

TEST_F(PakArchiveTest, ReadModesUseTheArchiveOthersTheFolder)
{
    // Mode letters are matched regardless of case; every read-only mode, text or binary, reaches
    // the archive.
    for (const char* mode : {"r", "rb", "rt", "RB", "Rt"})
        EXPECT_EQ(Contents("images\\tile.png", mode), "pak:TILEDATA0123") << mode;

    // Writing reaches the folder, into the existing folder whatever its letter case.
    std::filesystem::create_directories(folder.Path("Images"));
    // The write goes to the folder, into the existing "Images" directory although the name says
    // "IMAGES".
    PakFileHandle* h = pak.Open("IMAGES\\tile.png", "wb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->entry, nullptr);
    fputs("written", h->file);
    pak.Close(h);
    EXPECT_EQ(folder.Read("Images/tile.png"), "written");
    // A read-only open still prefers the archive over the new folder file, while "r+" goes to the
    // folder; for a name that exists only in the archive, "r+" finds nothing and returns null.
    EXPECT_EQ(Contents("images\\tile.png"), "pak:TILEDATA0123");
    EXPECT_EQ(Contents("IMAGES\\TILE.PNG", "r+"), "folder:written");
    EXPECT_EQ(Contents("data\\lines.txt", "r+"), "<null>");
}

TEST_F(PakArchiveTest, NamesTheArchiveLacksComeFromTheFolder)
{
    folder.Write("Sounds/Boom.WAV", "boom");
    EXPECT_EQ(Contents("sounds\\boom.wav"), "folder:boom");
    EXPECT_EQ(Contents("sounds/missing.wav"), "<null>");
    // The archive itself is not one of its entries.
    EXPECT_EQ(Contents("main.pak").substr(0, 7), "folder:");
}

// Seek returns 0 even when it clamps, and the position stays within 0 to the entry size of 10: -5
// from the start gives 0, 30 gives 10, and +10 from the end stays at 10.
TEST_F(PakArchiveTest, SeekClampsToTheEntry)
{
    struct Case {
        long offset;
        int origin;
        long expected;
    } cases[] = {
        {-5, SEEK_SET, 0}, {4, SEEK_SET, 4}, {10, SEEK_END, 10}, {0, SEEK_END, 10},
        {-3, SEEK_END, 7}, {30, SEEK_SET, 10},
    };
    PakFileHandle* h = pak.Open("data\\ten.bin", "rb");
    ASSERT_NE(h, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(pak.Seek(h, c.offset, c.origin), 0);
        EXPECT_EQ(pak.Tell(h), c.expected) << c.offset << " from " << c.origin;
    }
    pak.Seek(h, 6, SEEK_SET);
    // SEEK_CUR works from the current position: 6 - 2 = 4, and 4 + 100 clamps to 10.
    pak.Seek(h, -2, SEEK_CUR);
    EXPECT_EQ(pak.Tell(h), 4);
    pak.Seek(h, 100, SEEK_CUR);
    EXPECT_EQ(pak.Tell(h), 10);
    pak.Close(h);
}

TEST_F(PakArchiveTest, ReadReturnsWholeElementsAndStopsAtTheEnd)
{
    PakFileHandle* h = pak.Open("data\\ten.bin", "rb");
    ASSERT_NE(h, nullptr);
    char buf[40] = {};
    pak.Seek(h, 4, SEEK_SET);
    EXPECT_EQ(pak.AtEnd(h), 0);
    // Starting at 4 with element size 4 and count 10, 6 bytes remain, so the call copies all 6
    // bytes, moves to 10 and reports 1 whole element.
    EXPECT_EQ(pak.Read(buf, 4, 10, h), 1u);  // 6 bytes left: one whole element
    EXPECT_EQ(std::string(buf, 6), "456789");  // the partial element is copied too
    EXPECT_EQ(pak.Tell(h), 10);
    // AtEnd is 1 as soon as the position reaches the size, before any read has failed.
    EXPECT_EQ(pak.AtEnd(h), 1);
    EXPECT_EQ(pak.Read(buf, 1, 1, h), 0u);
    pak.Seek(h, 0, SEEK_SET);
    // An element size of zero returns 0 and leaves the position at 0.
    EXPECT_EQ(pak.Read(buf, 0, 5, h), 0u);
    EXPECT_EQ(pak.Tell(h), 0);
    // Two elements of 3 bytes read "012345".
    EXPECT_EQ(pak.Read(buf, 3, 2, h), 2u);
    EXPECT_EQ(std::string(buf, 6), "012345");
    pak.Seek(h, 1, SEEK_SET);
    EXPECT_EQ(pak.Read(buf, 1, sizeof buf, h), 9u);
    EXPECT_EQ(std::string(buf, 9), "123456789");
    pak.Close(h);
}

TEST_F(PakArchiveTest, CharactersAndLinesDropCarriageReturns)
{
    // Even in text mode, the "\r\n" in "a\r\nb" comes back from the entry as a single '\n'.
    PakFileHandle* h = pak.Open("data\\lines.txt", "r");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(pak.GetChar(h), 'a');
    EXPECT_EQ(pak.GetChar(h), '\n');
    EXPECT_EQ(pak.AtEnd(h), 0);
    EXPECT_EQ(pak.GetChar(h), 'b');
    EXPECT_EQ(pak.AtEnd(h), 1);
    EXPECT_EQ(pak.GetChar(h), -1);

    pak.Seek(h, 0, SEEK_SET);
    char line[16];
    // GetLine keeps the '\n', and returns null once nothing is left.
    ASSERT_EQ(pak.GetLine(line, sizeof line, h), line);
    EXPECT_STREQ(line, "a\n");
    ASSERT_EQ(pak.GetLine(line, sizeof line, h), line);
    EXPECT_STREQ(line, "b");
    EXPECT_EQ(pak.GetLine(line, sizeof line, h), nullptr);

    // A short buffer stops after size - 1 characters.
    pak.Seek(h, 0, SEEK_SET);
    // A size of 2 leaves room for one character and the terminator.
    ASSERT_EQ(pak.GetLine(line, 2, h), line);
    EXPECT_STREQ(line, "a");
    pak.Close(h);
}

TEST_F(PakArchiveTest, UngetOnlyStepsBack)
{
    PakFileHandle* h = pak.Open("data\\ten.bin", "rb");
    ASSERT_NE(h, nullptr);
    // At position 0 UngetChar returns the character but the position stays 0.
    EXPECT_EQ(pak.UngetChar('x', h), 'x');
    EXPECT_EQ(pak.Tell(h), 0);
    EXPECT_EQ(pak.GetChar(h), '0');
    EXPECT_EQ(pak.GetChar(h), '1');
    // UngetChar only moves the position back one byte: the pushed character is returned and not
    // stored.
    EXPECT_EQ(pak.UngetChar('z', h), 'z');
    EXPECT_EQ(pak.GetChar(h), '1');  // the archive's byte, not the one pushed back
    pak.Close(h);
}

TEST_F(PakArchiveTest, TheArchiveMountedLastWins)
{
    paktest::WritePak(folder.Path("patch.pak"), {{"IMAGES/tile.png", "patched"}});
    // Mounted by a name in a different case from the file written, and expected to succeed. Its
    // entry overrides main.pak's entry of the same normalized name, and entries it lacks still
    // come from main.pak.
    ASSERT_TRUE(pak.MountPak("PATCH.PAK"));
    EXPECT_EQ(Contents("images\\tile.png"), "pak:patched");
    EXPECT_EQ(Contents("data\\ten.bin"), "pak:0123456789");
}

TEST_F(PakArchiveTest, SearchYieldsArchiveEntriesThenFolderFiles)
{
    folder.Write("Images/Extra.PNG", "extra");
    folder.Write("Images/notes.txt", "no");
    std::vector<std::string> names;
    PakFindData data;
    // Archive matches come first, and '*' spans separators, so "images\\sub\\deep.png" matches.
    // The expected order follows the sorted normalized names, with "IMAGES\\SUB\\DEEP.PNG" before
    // "IMAGES\\TILE.PNG", not the order in which they were written. fileName is the last component
    // in its stored case.
    PakFindState* search = pak.FindFirst("images\\*.png", &data);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(data.fileName, "deep.png");
    EXPECT_EQ(data.fileSizeLow, 4u);
    // Archive entries report attribute 0, and the record's time stamp serves as both the write and
    // creation times.
    EXPECT_EQ(data.attributes, 0u);
    ASSERT_TRUE(pak.FindNext(search, &data));
    EXPECT_EQ(data.fileName, "Tile.png");
    EXPECT_EQ(data.fileSizeLow, 12u);
    EXPECT_EQ(data.fileSizeHigh, 0u);
    EXPECT_EQ(data.lastWriteTime, 0x0102030405060708ULL);
    EXPECT_EQ(data.creationTime, 0x0102030405060708ULL);
    ASSERT_TRUE(pak.FindNext(search, &data));
    // The folder file follows, matched regardless of case, while notes.txt is skipped.
    EXPECT_EQ(data.fileName, "Extra.PNG");
    EXPECT_EQ(data.fileSizeLow, 5u);
    EXPECT_FALSE(pak.FindNext(search, &data));
    EXPECT_TRUE(pak.FindEnd(search));
}

TEST_F(PakArchiveTest, StarDotStarListsEverything)
{
    folder.Write("readme", "r");
    std::vector<std::string> names;
    PakFindData data;
    PakFindState* search = pak.FindFirst("*.*", &data);
    ASSERT_NE(search, nullptr);
    do
        names.push_back(data.fileName);
    while (pak.FindNext(search, &data));
    pak.FindEnd(search);
    // There are four archive entries in sorted normalized-name order, then the two folder files in
    // the scratch root, whose order is not fixed and so is compared as a set.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"lines.txt", "Ten.bin", "deep.png", "Tile.png"}));
    EXPECT_EQ(std::set<std::string>(names.begin() + 4, names.end()),
              (std::set<std::string>{"main.pak", "readme"}));
}

TEST_F(PakArchiveTest, SeparatorAfterTheStarMarksAFolder)
{
    // The text after the '*' is matched as plain characters and the '*' spans separators.
    PakFindData data;
    PakFindState* search = pak.FindFirst("images/*\\deep.png", &data);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(data.fileName, "deep.png");
    // The entry "IMAGES\\SUB\\DEEP.PNG" is reported with the directory attribute because a
    // separator follows the star.
    EXPECT_EQ(data.attributes, PAK_FILE_ATTRIBUTE_DIRECTORY);
    pak.FindEnd(search);
    // "t*?ng" would need a literal "?NG" at the end, which "TILE.PNG" lacks, and the folder has no
    // images directory, so the search yields nothing.
    EXPECT_EQ(pak.FindFirst("images\\t*?ng", &data), nullptr);
}

TEST_F(PakArchiveTest, PatternWithoutStarSearchesOnlyTheFolder)
{
    folder.Write("images/tile.png", "folder copy");
    PakFindData data;
    PakFindState* search = pak.FindFirst("IMAGES\\TILE.PNG", &data);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(data.fileName, "tile.png");
    // Without a star only the folder is searched: the 11-byte folder copy is reported, not the
    // 12-byte archive entry.
    EXPECT_EQ(data.fileSizeLow, 11u);
    EXPECT_FALSE(pak.FindNext(search, &data));
    pak.FindEnd(search);
    // These names exist only in the archive or nowhere, so the search returns null.
    EXPECT_EQ(pak.FindFirst("data\\lines.txt", &data), nullptr);
    EXPECT_EQ(pak.FindFirst("nowhere\\*.png", &data), nullptr);
}

TEST(PakMount, BadArchivesAddNothing)
{
    ScratchFolder folder("pak");
    const std::vector<PakFile> files = {{"good\\first.txt", "1"}, {"bad\\one.txt", "abc"}};
    std::string plain = paktest::PlainPak(files);
    // The header is 8 bytes and each record is a flag byte, a length byte, the name and 12 bytes
    // of size and time stamp. With the 14-character first name, the second record starts at 8 + 2
    // + 14 + 12 = 36, and its size field at 36 + 2 + 11 = 49.
    const size_t secondRecord = 8 + 2 + files[0].name.size() + 12;
    const size_t secondSize = secondRecord + 2 + files[1].name.size();
    ASSERT_EQ(plain.substr(secondRecord + 2, files[1].name.size()), files[1].name);

    // Replaces the second record's 4-byte size field.
    auto withSize = [&](uint32_t size) {
        std::string p = plain;
        std::string field;
        paktest::PutU32(field, size);
        p.replace(secondSize, 4, field);
        return p;
    };
    struct Case {
        const char* what;
        std::string plain;
    } cases[] = {
        {"wrong magic", paktest::PlainPak(files, 0xBAC04AC1)},
        {"wrong version", paktest::PlainPak(files, PAK_MAGIC, 1)},
        {"cut inside a name", plain.substr(0, secondRecord + 2 + 5)},
        {"cut inside a size", plain.substr(0, secondSize + 2)},
        {"cut inside a time stamp", plain.substr(0, secondSize + 4 + 7)},
        {"data past the end", plain.substr(0, plain.size() - 1)},
        {"size beyond 31 bits", withSize(0x80000001u)},
        {"size wrapping the offset", withSize(0xFFFFFFFFu)},
        {"empty name", paktest::PlainPak({{"good\\first.txt", "1"}, {"", "abc"}})},
        {"name that normalizes to nothing", paktest::PlainPak({{"good\\first.txt", "1"}, {"x\\..", "abc"}})},
        {"header cut short", plain.substr(0, 6)},
    };
    // Each bad archive gets a fresh interface; mounting must fail and neither record may be
    // reachable, so a failed mount adds nothing.
    for (const Case& c : cases) {
        paktest::WriteScrambled(folder.Path("bad.pak"), c.plain);
        PakInterface pak;
        EXPECT_FALSE(pak.MountPak("bad.pak")) << c.what;
        EXPECT_EQ(pak.Open("good\\first.txt", "rb"), nullptr) << c.what;
        EXPECT_EQ(pak.Open("bad\\one.txt", "rb"), nullptr) << c.what;
    }

    // The same archive unharmed mounts.
    paktest::WriteScrambled(folder.Path("bad.pak"), plain);
    PakInterface pak;
    ASSERT_TRUE(pak.MountPak("bad.pak"));
    PakFileHandle* h = pak.Open("bad\\one.txt", "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h->entry, nullptr);
    pak.Close(h);

    // A missing file and a zero-length file both fail to mount.
    EXPECT_FALSE(pak.MountPak("missing.pak"));
    folder.Write("empty.pak", "");
    EXPECT_FALSE(pak.MountPak("empty.pak"));
}

TEST(PakMount, TableMayEndWithTheFile)
{
    ScratchFolder folder("pak");
    // No end byte: the table runs to the end of the file, so only empty entries fit.
    std::string plain = paktest::PlainPak({{"a.txt", ""}, {"b.txt", ""}});
    // pop_back drops the end byte, since both entries are empty and the archive holds no data
    // after it.
    plain.pop_back();
    paktest::WriteScrambled(folder.Path("short.pak"), plain);
    PakInterface pak;
    ASSERT_TRUE(pak.MountPak("short.pak"));
    PakFileHandle* h = pak.Open("B.TXT", "rb");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->entry, nullptr);
    // An empty entry is at its end immediately: GetChar gives -1 and AtEnd gives 1.
    EXPECT_EQ(pak.GetChar(h), -1);
    EXPECT_EQ(pak.AtEnd(h), 1);
    pak.Close(h);
}
