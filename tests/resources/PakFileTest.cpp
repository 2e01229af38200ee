/*
 * Exercises the stdio-style Pak functions, which go through whichever PakInterface is currently
 * shared, together with the case-insensitive folder lookup and the mask matcher. The first Pak
 * test needs no interface at start. It opens a folder file through plain stdio, then builds an
 * interface that publishes itself and mounts an archive. The handle opened earlier keeps reading
 * folder bytes while new opens reach the archive entry. Destroying the interface withdraws it, and
 * a later interface never replaces one already published.
 */
#include "resources/PakFile.h"

#include "resources/FolderPath.h"
#include "resources/FolderSearch.h"

#include "PakBuilder.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Lumo;

// Each existing component is matched regardless of case or separator and keeps the disk's
// spelling, while components from the first missing one on keep the caller's spelling, so
// "data\\NEW\\deeper\\x.txt" becomes "Data/NEW/deeper/x.txt". Doubled separators and "." or ".."
// components are kept as written.
TEST(LocateFolderFile, FindsFilesWhateverTheCaseAndSeparators)
{
    ScratchFolder folder("pakfile");
    folder.Write("Data/Levels/One.XML", "1");
    struct Case {
        std::string in, out;
    } cases[] = {
        {"data\\levels\\one.xml", "Data/Levels/One.XML"},
        {"DATA/LEVELS/ONE.XML", "Data/Levels/One.XML"},
        {"Data\\\\Levels/One.XML", "Data//Levels/One.XML"},  // exists as written
        {"data\\levels\\new.xml", "Data/Levels/new.xml"},    // to be created: kept as given
        {"data\\NEW\\deeper\\x.txt", "Data/NEW/deeper/x.txt"},
        {"./data/../DATA/levels", "./Data/../Data/Levels"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocateFolderFile(c.in), c.out) << c.in;
    // An absolute path goes through the same per-component lookup.
    std::string absolute = folder.Path("data\\LEVELS\\one.xml");
    EXPECT_EQ(LocateFolderFile(absolute), folder.Path("Data/Levels/One.XML"));
}

// Matching ignores case, '*' spans any run including dots or nothing ("*.*" matches "readme"), '?'
// takes exactly one character ("tle.png" fails "t?le.*"), and brackets are literal.
TEST(FolderSearchMask, StarsAndQuestionMarks)
{
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    } cases[] = {
        {"tile.png", "*.png", true},   {"TILE.PNG", "*.png", true}, {"tile.png", "*.jpg", false},
        {"readme", "*.*", true},       {"a.b.c", "*.c", true},      {"tile.png", "t?le.*", true},
        {"tle.png", "t?le.*", false},  {"tile.png", "tile.png", true}, {"tile.png", "*", true},
        {"x[1].png", "x[1].png", true}, {"ab", "a*b*", true},        {"ab", "a*c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

TEST(PakFile, PlainStdioWithoutAnInterfaceThenThroughOne)
{
    if (FindSharedPakInterface())
        GTEST_SKIP() << "this test program publishes an interface before it starts";
    ScratchFolder folder("pakfile");
    folder.Write("Data/Info.txt", "folder\r\ntext");

    EXPECT_EQ(PakFOpen("data\\missing.txt", "rb"), nullptr);
    PakFileHandle* plain = PakFOpen("DATA\\info.TXT", "rb");
    ASSERT_NE(plain, nullptr);
    // A null entry marks a handle backed by a folder FILE rather than an archive entry.
    EXPECT_EQ(plain->entry, nullptr);
    EXPECT_EQ(PakFSeek(plain, 0, SEEK_END), 0);
    // "folder\r\ntext" is 12 bytes because binary mode keeps the carriage return.
    EXPECT_EQ(PakFTell(plain), 12);
    PakFSeek(plain, 0, SEEK_SET);
    char buf[8] = {};
    EXPECT_EQ(PakFRead(buf, 1, 6, plain), 6u);
    EXPECT_EQ(std::string(buf, 6), "folder");
    EXPECT_EQ(PakFGetC(plain), '\r');  // stdio keeps carriage returns
    EXPECT_EQ(PakUngetC('#', plain), '#');
    EXPECT_EQ(PakFGetC(plain), '#');  // and a push-back is stored

    // Publishing an interface later: the handle stays usable, new opens use the archive.
    paktest::WritePak(folder.Path("main.pak"), {{"data\\info.txt", "archived"}});
    {
        PakInterface pak;
        ASSERT_EQ(FindSharedPakInterface(), &pak);
        ASSERT_TRUE(pak.MountPak("main.pak"));
        // After the pushed-back '#' was read, the old handle continues with the folder's '\n',
        // unaffected by the newly mounted archive.
        EXPECT_EQ(PakFGetC(plain), '\n');
        EXPECT_EQ(PakFRead(buf, 1, 8, plain), 4u);
        EXPECT_EQ(std::string(buf, 4), "text");
        EXPECT_EQ(PakFGetC(plain), -1);
        EXPECT_NE(PakFEof(plain), 0);
        EXPECT_EQ(PakFClose(plain), 0);

        // Mode "r" without 'b' still reaches the archive, and the mixed-case slash name matches
        // the entry stored as "data\\info.txt".
        PakFileHandle* archived = PakFOpen("Data/Info.txt", "r");
        ASSERT_NE(archived, nullptr);
        EXPECT_NE(archived->entry, nullptr);
        EXPECT_EQ(PakFRead(buf, 1, 8, archived), 8u);
        EXPECT_EQ(std::string(buf, 8), "archived");
        EXPECT_NE(PakFEof(archived), 0);
        EXPECT_EQ(PakFClose(archived), 0);
    }
    // The interface withdrew itself when it went away.
    EXPECT_EQ(FindSharedPakInterface(), nullptr);
}

TEST(PakFile, TheFirstInterfaceStaysPublished)
{
    PakInterfaceBase* before = FindSharedPakInterface();
    PakInterface first;
    // An interface already published before this test keeps that role, so the expectation follows
    // it.
    PakInterfaceBase* expected = before ? before : &first;
    EXPECT_EQ(FindSharedPakInterface(), expected);
    {
        PakInterface second;
        EXPECT_EQ(FindSharedPakInterface(), expected);
    }
    EXPECT_EQ(FindSharedPakInterface(), expected);
}
