/*
 * Tests the shared helpers: integer and decimal parsing, thousands grouping, saturating addition,
 * relative path resolution and path splitting, case, trim and search on text, wide-to-narrow code
 * page conversion, XML entity decoding, printf-style formatting and debug output capture. Most
 * tests walk a table of inputs and expected results, reporting the failing input with each
 * expectation. The folder tests use ScratchDir to get an empty directory, then make, delete and
 * query folders on disk. The user data folder test sets XDG_DATA_HOME before asking the helper to
 * create its folder.
 */
#include "base/CommonUtils.h"
#include "base/Saturating.h"

#include "platform/DebugLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace Lumo;

namespace {

// Removes and recreates the named folder, so every test starts with it empty.
fs::path ScratchDir(const std::string& name)
{
    const fs::path dir = fs::path(TORVANEL_TEST_TMP) / ("shell-utils-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(ParseInt, DecimalHexAndFailures)
{
    struct Case { const char* text; bool ok; int value; };
    const Case cases[] = {
        {"0", true, 0},         {"42", true, 42},        {"-17", true, -17},
        {"0x1F", true, 31},     {"0X1f", true, 31},      {"x10", false, 0},
        {"-x10", true, -16},    {"-0x10", false, 0},     {"1x0", false, 0},
        {"12a", false, 0},      {"ff", false, 0},        {"", false, 0},
        {"-", true, 0},         {"+5", false, 0},        {" 5", false, 0},
        {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
        {"0xFFFFFFFF", true, -1},
    };
    for (const Case& c : cases) {
        // 12345 is overwritten in every case, since failures expect 0 in value afterwards.
        int value = 12345;
        EXPECT_EQ(ParseInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ParseDouble, DigitsFractionAndFailures)
{
    struct Case { const char* text; bool ok; double value; };
    const Case cases[] = {
        {"-1.25", true, -1.25}, {"3", true, 3.0},  {"0.5", true, 0.5},   {".5", true, 0.5},
        {"7.", true, 7.0},      {"-", true, 0.0},  {"1.2.3", false, 0},  {"1e3", false, 0},
        {"", false, 0},         {"+1", false, 0},  {"1-", false, 0},
    };
    for (const Case& c : cases) {
        // The 99 must be replaced by 0 when parsing fails, as the expected values show.
        double value = 99;
        EXPECT_EQ(ParseDouble(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(GroupThousands, GroupsOfThreeFromTheRight)
{
    EXPECT_EQ(GroupThousands(1234567), "1,234,567");
    EXPECT_EQ(GroupThousands(100), "100");
    EXPECT_EQ(GroupThousands(1000), "1,000");
    EXPECT_EQ(GroupThousands(999999), "999,999");
    EXPECT_EQ(GroupThousands(0), "0");
    EXPECT_EQ(GroupThousands(-1234), "-1,234");
    // The most negative int is grouped without overflowing when the sign is taken off.
    EXPECT_EQ(GroupThousands(INT_MIN), "-2,147,483,648");
}

TEST(SaturatingAdd, HeldAtTheLimitsOtherwiseExact)
{
    struct Case { int32_t a, b, sum; };
    const Case cases[] = {
        {1000, 234, 1234},
        {-5000, 10, -4990},
        {INT32_MAX - 5, 5, INT32_MAX},
        {INT32_MAX - 5, 6, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN + 5, -6, INT32_MIN},
        {INT32_MIN, -1, INT32_MIN},
        {INT32_MIN, INT32_MAX, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        // Both operand orders must give the same sum, so the clamping cannot depend on which side
        // overflows.
        EXPECT_EQ(SaturatingAdd(c.b, c.a), c.sum) << c.b << " + " << c.a;
    }
}

TEST(ResolveRelativePath, LeadingComponentsAgainstTheBase)
{
    struct Case { const char* path; const char* base; const char* expected; };
    const Case cases[] = {
        {"..\\a\\b.txt", "D:\\x\\y\\", "D:\\x\\a\\b.txt"},
        {"a/../b", "d/", "d/a/../b"},            // only leading components are resolved
        {"C:\\abs\\f", "D:\\x\\", "C:\\abs\\f"}, // a drive path stays as it is
        {"./f.txt", "d", "d/f.txt"},             // a separator is added to the base
        {"../../f", "a/b/c/", "a/f"},
        {"../../f", "a/", "../f"},               // past the base's start
        {"../f", "../", "../../f"},
        {"/abs/f", "base/", "/abs/f"},           // a rooted path replaces the base
        {"f.txt", "dir\\", "dir\\f.txt"},
        {"sub/f.txt", "dir\\", "dir\\sub\\f.txt"}, // one '\' anywhere makes every separator '\'
        {"..\\f", "D:\\", "D:\\f"},              // the root has nothing above it
        {"f", "", "f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveRelativePath(c.path, c.base), c.expected) << c.path << " on " << c.base;
}

TEST(PathHelpers, SplitAndJoin)
{
    EXPECT_EQ(PathFileName("dir\\name.ext", true), "name");
    EXPECT_EQ(PathFileName("dir\\name.ext", false), "name.ext");
    EXPECT_EQ(PathFileName("a.b/c", true), "c");  // the dot lies before the separator
    EXPECT_EQ(PathFileName("file.tar.gz", true), "file.tar");
    EXPECT_EQ(PathFileName("a/b\\c", false), "c");
    // A path ending in a separator has an empty file name.
    EXPECT_EQ(PathFileName("dir/", false), "");

    EXPECT_EQ(PathDirectory("dir/name", true), "dir/");
    EXPECT_EQ(PathDirectory("dir/name", false), "dir");
    EXPECT_EQ(PathDirectory("a\\b/c", false), "a\\b");
    // Without a separator there is no directory part.
    EXPECT_EQ(PathDirectory("name", true), "");

    EXPECT_EQ(StripTrailingSeparator("a/"), "a");
    EXPECT_EQ(StripTrailingSeparator("a\\"), "a");
    EXPECT_EQ(StripTrailingSeparator("a"), "a");
    EXPECT_EQ(StripTrailingSeparator(""), "");

    EXPECT_EQ(EnsureTrailingSeparator("", true), "");
    EXPECT_EQ(EnsureTrailingSeparator("a", true), "a\\");
    EXPECT_EQ(EnsureTrailingSeparator("a", false), "a/");
    // An existing separator is kept even when it is not the requested kind.
    EXPECT_EQ(EnsureTrailingSeparator("a/", true), "a/");
}

TEST(TextHelpers, CaseTrimAndSearch)
{
    // Bytes above 0x7F (Cyrillic in Windows-1251) are left alone, as in the C locale.
    EXPECT_EQ(ToLowerCopy("AbC\xC0z1"), "abc\xC0z1");
    EXPECT_EQ(UppercaseCopy("aBc\xE0z1"), "ABC\xE0Z1");
    EXPECT_EQ(TrimSpaces(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimSpaces(" \t\n "), "");
    EXPECT_EQ(CopyStringValue("x"), "x");

    EXPECT_EQ(FindNoCase("Hello", "LL"), 2);
    EXPECT_EQ(FindNoCase("Hello", "lo!"), -1);
    EXPECT_EQ(FindNoCase("Hello", ""), 0);
    // An empty needle matches at 0 in a non-empty text but gives -1 in an empty one.
    EXPECT_EQ(FindNoCase("", ""), -1);
}

TEST(WideToNarrow, MapsThroughTheCodePage)
{
    EXPECT_EQ(WideToNarrow(u"Abc"), "Abc");
    EXPECT_EQ(WideToNarrow(u"ДА ё№"), "\xC4\xC0 \xB8\xB9");
    EXPECT_EQ(WideToNarrow(u""), "");
    // A character the code page lacks makes the whole text unconvertible.
    EXPECT_EQ(WideToNarrow(u"abc\u00E4"), "");
    // Conversion stops at the embedded null character, keeping "ab".
    EXPECT_EQ(WideToNarrow(std::u16string(u"ab\0cd", 5)), "ab");
    // Checks that a 20000-character input converts in full.
    EXPECT_EQ(WideToNarrow(std::u16string(20000, u'я')), std::string(20000, '\xFF'));
}

TEST(DecodeXmlEntities, NamedEntitiesUnknownAndUnterminated)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"a&lt;b&foo;c", "a<b&c"},
        {"&lt;&gt;&amp;&quot;&apos;&nbsp;&cr;", "<>&\"' \n"},
        {"x & y", "x & y"},                 // no ';' after the '&'
        {"&amp;lt;", "&lt;"},               // decoded once only
        {"&LT;", "&"},                      // names compare exactly
        {"a & b;c", "a &c"},                // everything up to the ";" is the name
        {"&;", "&"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeXmlEntities(c.text), c.expected) << c.text;
        // Widens each byte to a char16_t, so the wide decoder is checked against the same table.
        const std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
        const std::string expected = c.expected;
        EXPECT_EQ(DecodeXmlEntitiesWide(wide), std::u16string(expected.begin(), expected.end())) << c.text;
    }
    EXPECT_EQ(DecodeXmlEntitiesWide(u"Я&lt;я"), u"Я<я");
}

TEST(FormatString, ShortAndLongOutput)
{
    EXPECT_EQ(FormatString("%d-%s-%x", 12, "ab", 255), "12-ab-ff");
    EXPECT_EQ(FormatString("%s", ""), "");
    // Lengths on either side of 160 and a much longer one must all come back whole.
    for (size_t length : {159u, 160u, 161u, 5000u}) {
        const std::string text(length, 'q');
        EXPECT_EQ(FormatString("%s", text.c_str()), text) << length;
    }
}

TEST(DebugPrintf, WritesToTheDebuggerOutput)
{
    // Clears earlier captured output so the comparison sees only this call.
    plat::DebugClearCaptured();
    DebugPrintf("value %d of %s\n", 7, "eight");
    EXPECT_EQ(plat::DebugCaptured(), "value 7 of eight\n");
}

TEST(Folders, MakeAndDeleteATree)
{
    const fs::path root = ScratchDir("tree");
    // Mixes a backslash and a slash in one path; both must act as separators.
    const std::string deep = (root / "a").string() + "\\b/c";
    MakeDirectories(deep);
    ASSERT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    MakeDirectories(deep);  // existing folders are fine
    std::ofstream(root / "a" / "b" / "file.txt") << "x";
    std::ofstream(root / "a" / "b" / "c" / ".hidden") << "y";

    EXPECT_TRUE(DeleteDirectoryTree((root / "a").string()));
    EXPECT_FALSE(fs::exists(root / "a"));
    // The tree is already gone, so the call reports failure.
    EXPECT_FALSE(DeleteDirectoryTree((root / "a").string()));  // cannot be listed
    EXPECT_FALSE(DeleteDirectoryTree("x"));                    // too short a name
    fs::remove_all(root);
}

TEST(Folders, UserDataDirUnderTheLocalDataFolder)
{
    const fs::path root = ScratchDir("userdata");
    ASSERT_EQ(setenv("XDG_DATA_HOME", root.c_str(), 1), 0);
    // Until SetUserDataDir runs, the folder is empty.
    EXPECT_EQ(GetUserDataDir(), "");
    SetUserDataDir();
    EXPECT_EQ(GetUserDataDir(), root.string() + "/Quellsoft/Torvanel/");
    EXPECT_TRUE(fs::is_directory(root / "Quellsoft" / "Torvanel"));
    EXPECT_TRUE(AlwaysAllowed());
    // On this platform the version check returns false.
    EXPECT_FALSE(CheckWindowsVersion());
    fs::remove_all(root);
}
