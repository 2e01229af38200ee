// The career map: "map.dat" read and written line by line, damaged files, the map built
// over the menu, the markers drawn for the player's level, the editor, and the map's
// buttons through the real loop.
#include "board/Map.h"

#include "base/CommonUtils.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/PlayerProfile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/DebugLog.h"
#include "screens/Menu.h"
#include "support/HeadlessGame.h"
#include "widgets/DialogButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

using namespace Lumo;

namespace {

namespace fs = std::filesystem;

// Reads in binary so that "\r" bytes and the exact line ends survive and a comparison with MapText
// output is byte for byte.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary, so the text lands exactly as given with no line-end translation. The temporary stream
// closes at the end of the statement, so the file is complete before the code under test reads it.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Hand-made "map.dat" text: line i is i + 1, a blank and then what `rest` gives.
std::string MapText(int lines, const std::function<std::string(int)>& rest)
{
    // With 2 lines and TestPoint this gives "1 100 60 3\n2 190 60 3\n": the leading number is the
    // 1-based line number, and `rest` gets the 0-based index.
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::to_string(i + 1) + " " + rest(i) + "\n";
    return text;
}

// A point of the test maps: in rows of ten, every twelfth a rank test.
std::string TestPoint(int i)
{
    // Worked example: i 11 gives x 100 + 1 * 90 = 190, y 60 + 1 * 50 = 110 and kind 4, because (11
    // + 1) % 12 is 0. The map tests expect exactly that point 11 back.
    return std::to_string(100 + (i % 10) * 90) + " " + std::to_string(60 + (i / 10) * 50) + " " +
           ((i + 1) % 12 == 0 ? "4" : "3");
}

// Each test in its own folder: the working folder (where "map.dat" is read) and the
// per-user data folder (where it is saved).
class MapFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test and emptied first, so files left by an
        // earlier run cannot leak into this one.
        folder = fs::path(TORVANEL_TEST_TMP) /
                 (std::string("map-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "work");
        // The data and config folders point under the test folder before SetUserDataDir runs, so
        // the user data folder it settles on, and any map saved there, stay inside the test
        // folder.
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        SetUserDataDir();
        previous = fs::current_path();
        // "map.dat" is opened by a relative name, so the working folder must be the test's own
        // "work" folder.
        fs::current_path(folder / "work");
        // Each test's checks of the debug log then see only messages written during that test.
        plat::DebugClearCaptured();
    }
    // Puts the process's working folder back, so later tests resolve relative paths as before.
    void TearDown() override { fs::current_path(previous); }

    fs::path WorkingMap() const { return folder / "work" / "map.dat"; }
    fs::path SavedMap() const { return fs::path(GetUserDataDir()) / "map.dat"; }

    fs::path folder;
    fs::path previous;
};

// Each case writes its own "map.dat". The points are pre-filled with {7, 8, 9}, so any entry the
// reader leaves alone is visible. Both the return value and levelCount are checked.
TEST_F(MapFolder, ReadingTakesTheLinesInOrderAndStopsAtTheFirstDamagedOne)
{
    // 120 good lines with only the line at 0-based index `damaged` replaced.
    const auto withLine = [](int damaged, const std::string& line) {
        return MapText(120, [&](int i) { return i == damaged ? line : TestPoint(i); });
    };
    struct Case {
        const char* name;
        std::string text;
        bool read;
        int levelCount;  // also the number of whole lines on failure
    };
    const Case cases[] = {
        {"every line a marker", MapText(120, TestPoint), true, 120},
        {"Windows line ends", MapText(120, [](int i) { return TestPoint(i) + "\r"; }), true, 120},
        {"last marker on line 37",
         MapText(120, [](int i) { return i < 37 ? TestPoint(i) : std::to_string(500 + i) + " 7 0"; }), true, 37},
        {"empty file", "", false, 0},
        {"119 lines", MapText(119, TestPoint), false, 119},
        {"36 lines and a cut one", MapText(36, TestPoint) + "37 5 6", false, 36},
        {"a word that is no number", withLine(4, "10 abc 3"), false, 4},
        {"a number with a tail", withLine(4, "10 20x 3"), false, 4},
        {"beyond 32 bits", withLine(9, "4294967296 20 3"), false, 9},
        {"a kind beyond 32 bits", withLine(9, "20 30 -2147483649"), false, 9},
        {"a sign alone", withLine(6, "10 + 3"), false, 6},
        {"two signs", withLine(6, "10 +-3 3"), false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(WorkingMap(), c.text);
        MapPoints points;
        points.fill({7, 8, 9});
        // -1 is a value the reader never reports, so a call that leaves levelCount unset fails the
        // check.
        int levelCount = -1;
        // Cleared per case, so the log search below sees only this case's messages.
        plat::DebugClearCaptured();
        EXPECT_EQ(ReadMapFile("map.dat", points, levelCount), c.read);
        EXPECT_EQ(levelCount, c.levelCount);
        // The points expected intact: all 120 after a good read, or only those before the damaged
        // line after a failure. In "a word that is no number" that is indices 0 to 3.
        const int whole = c.read ? 120 : c.levelCount;
        for (int i = 0; i < whole; ++i) {
            std::istringstream line(TestPoint(i));
            MapPoint expected;
            line >> expected.x >> expected.y >> expected.flag;
            if (i >= c.levelCount) {
                // Read although no marker follows.
                expected = {500 + i, 7, 0};
            }
            ASSERT_EQ(points[i].x, expected.x) << i;
            ASSERT_EQ(points[i].y, expected.y) << i;
            ASSERT_EQ(points[i].flag, expected.flag) << i;
        }
        // A failed read logs the message. In "a word that is no number" points[4] becomes {4, 0,
        // 0}, while points[5] still holds the pre-filled 7. In "empty file" points[0] becomes {0,
        // 0, 0}.
        if (!c.read) {
            EXPECT_NE(plat::DebugCaptured().find("Error reading map data."), std::string::npos);
            // The damaged point starts over at (index, 0, 0); the ones after it keep theirs.
            EXPECT_EQ(points[whole].x, whole);
            EXPECT_EQ(points[whole].y, 0);
            EXPECT_EQ(points[whole].flag, 0);
            // Keeps the look at the point after the damaged one inside the array when the damage
            // is at its end, as in "119 lines".
            if (whole + 1 < kMapPointCount) {
                EXPECT_EQ(points[whole + 1].x, 7);
            }
        }
    }

    // A missing file is a separate failure with its own log message, not the damaged-file one.
    fs::remove(WorkingMap());
    MapPoints points{};
    int levelCount = -1;
    EXPECT_FALSE(ReadMapFile("map.dat", points, levelCount));
    EXPECT_NE(plat::DebugCaptured().find("Error: map data file is not found."), std::string::npos);
}

TEST_F(MapFolder, ALineOfFourNumbersIsKeptWhereverItsPointAndWhateverItsKind)
{
    struct Case {
        const char* line;
        MapPoint point;
    };
    const Case cases[] = {
        {"20 30 5", {20, 30, 5}},
        {"20 30 -1", {20, 30, -1}},
        {"-1 20 3", {-1, 20, 3}},
        {"1280 20 3", {1280, 20, 3}},
        {"20 720 4", {20, 720, 4}},
        {"-2147483648 2147483647 2147483647", {INT32_MIN, INT32_MAX, INT32_MAX}},
        {"+300 +40 3", {300, 40, 3}},
        {"300-400 3", {300, -400, 3}},
        {"300+400+3", {300, 400, 3}},
        {"-0 0020 +000000000000000000000000000000000004", {0, 20, 4}},
        {"\t20\r\n\n30  3", {20, 30, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(WorkingMap(), MapText(120, [&](int i) { return i == 50 ? c.line : TestPoint(i); }));
        MapPoints points;
        int levelCount = -1;
        ASSERT_TRUE(ReadMapFile("map.dat", points, levelCount));
        EXPECT_EQ(levelCount, 120);
        EXPECT_EQ(points[50].x, c.point.x);
        EXPECT_EQ(points[50].y, c.point.y);
        EXPECT_EQ(points[50].flag, c.point.flag);
        // TestPoint(51): 51 % 10 is 1, so x is 100 + 90 = 190. This shows the lines after an odd
        // one are still read in step.
        EXPECT_EQ(points[51].x, 190);  // the lines after it are read on
        EXPECT_EQ(points[119].flag, kMapRankTest);
    }
}

TEST_F(MapFolder, WritingGivesOneLinePerPointNumberedFromOne)
{
    // Zero-initialised, with the first 60 points matching TestPoint. The other 60 are written as
    // "0 0 0", so the file always has 120 lines.
    MapPoints points{};
    for (int i = 0; i < 60; ++i) points[i] = {100 + (i % 10) * 90, 60 + (i / 10) * 50, (i + 1) % 12 == 0 ? 4 : 3};
    const fs::path path = folder / "map.dat";
    ASSERT_TRUE(WriteMapFile(path, points));
    const std::string written = ReadText(path);
    EXPECT_EQ(written.substr(0, 22), "1 100 60 3\n2 190 60 3\n");
    EXPECT_EQ(written, MapText(120, [](int i) { return i < 60 ? TestPoint(i) : "0 0 0"; }));
    // Writing leaves no other file beside the map.
    EXPECT_FALSE(fs::exists(folder / "map.dat.tmp"));

    // What is read is written back byte for byte.
    WriteText(WorkingMap(), MapText(120, TestPoint));
    // Round trip: the points read from a TestPoint file produce the same bytes again.
    int levelCount = 0;
    ASSERT_TRUE(ReadMapFile("map.dat", points, levelCount));
    ASSERT_TRUE(WriteMapFile(path, points));
    EXPECT_EQ(ReadText(path), MapText(120, TestPoint));

    // Without its folder nothing is made.
    EXPECT_FALSE(WriteMapFile(folder / "missing" / "map.dat", points));
    EXPECT_NE(plat::DebugCaptured().find("Error: cannot create map data file."), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// A destination that records the images copied onto it.
struct DrawRecorder : MemoryImage {
    // One copy call as recorded. For an unscaled copy, dest has the source's size at the given
    // position.
    struct Copy {
        Image* image;
        Rect dest;
        Rect source;
        Color color;
        int drawMode;
    };
    std::vector<Copy> copies;

    // A full game-sized surface, so Graphics draws against the same bounds as the real screen.
    DrawRecorder() { Create(gGameWidth, gGameHeight); }
    // Records the copy instead of painting it, so tests can check which image went where, which
    // cel was used and in what colour and mode.
    void CopyImage(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override
    {
        copies.push_back({image, Rect(x, y, srcRect.mWidth, srcRect.mHeight), srcRect, color, drawMode});
    }
    // The third rectangle and the final flag are not recorded. Only the destination, source,
    // colour and mode are compared.
    void CopyImageStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect&, const Color& color,
                            int drawMode, bool) override
    {
        copies.push_back({image, destRect, srcRect, color, drawMode});
    }
    // Keeps the order of drawing, so back() is the last copy of that image.
    std::vector<Copy> Of(Image* image) const
    {
        std::vector<Copy> found;
        for (const Copy& copy : copies)
            if (copy.image == image) found.push_back(copy);
        return found;
    }
};

// The map over a menu of an application that is not started: the images it draws are
// stand-ins of the shipped sizes.
class MapOverMenu : public MapFolder {
protected:
    // The app and menu are built only after MapFolder::SetUp has moved the folders, since the map
    // they host reads and saves relative to them.
    void SetUp() override
    {
        MapFolder::SetUp();
        app.emplace();
        app->mProfile = std::make_unique<PlayerProfile>();
        menu.emplace(&*app, false, false);
        // The last argument is the number of cels. The buoys get 8 cels across 320 pixels, so each
        // cel is 40 wide, as the Rect(40 * cel, 0, 40, 56) checks further down expect.
        Bind(IMAGE_ISLAND_MAP, 1280, 720, 1);
        Bind(IMAGE_HELP_SCREEN, 880, 520, 1);
        Bind(IMAGE_LEVEL_ICON_HIGHLIGHT, 72, 72, 1);
        Bind(IMAGE_LEVEL_ICON_DESAT_LARGE, 40, 40, 1);
        Bind(IMAGE_LEVEL_ICON_DESAT_SMALL, 28, 28, 1);
        for (Image** boat : {&IMAGE_MAP_BOAT2, &IMAGE_MAP_BOAT3, &IMAGE_MAP_BOAT4, &IMAGE_MAP_BOAT5})
            Bind(*boat, 64, 48, 1);
        for (Image** buoy : {&IMAGE_BUOY_GREEN, &IMAGE_BUOY_GREEN_REFLECTION, &IMAGE_BUOY_BLUE,
                             &IMAGE_BUOY_BLUE_REFLECTION, &IMAGE_BUOY_RED, &IMAGE_BUOY_RED_REFLECTION,
                             &IMAGE_BUOY_YELLOW, &IMAGE_BUOY_YELLOW_REFLECTION})
            Bind(*buoy, 320, 56, 8);
    }
    void TearDown() override
    {
        // The global image slots are restored before the images they pointed at are freed. The
        // menu is destroyed before the app it was built on.
        for (auto& [slot, image] : savedSlots) *slot = image;
        // The images belong to the application as their host.
        standIns.clear();
        menu.reset();
        app.reset();
        MapFolder::TearDown();
    }
    void Bind(Image*& slot, int width, int height, int cels)
    {
        auto& image = standIns.emplace_back(std::make_unique<MemoryImage>());
        image->Create(width, height);
        image->mNumCols = cels;
        savedSlots.emplace_back(&slot, slot);
        slot = image.get();
    }
    // The profile level is set before the Map is built because the constructor reads it: for
    // example, help starts shown only at level 0.
    std::unique_ptr<Map> MapAtLevel(int level)
    {
        app->mProfile->mLevel = level;
        return std::make_unique<Map>(&*menu);
    }

    std::optional<GameApp> app;
    std::optional<Menu> menu;
    std::vector<std::unique_ptr<MemoryImage>> standIns;
    std::vector<std::pair<Image**, Image*>> savedSlots;
};

// Level 0 shows help, while levels 1 and 119 do not. In every case a complete working file is used
// as it is: nothing is written to the user folder and the working file's bytes are unchanged.
TEST_F(MapOverMenu, AWholeFileIsShownAsItIsAndNothingIsSaved)
{
    WriteText(WorkingMap(), MapText(120, TestPoint));
    for (const auto& [level, helpShown] : {std::pair{0, true}, std::pair{1, false}, std::pair{119, false}}) {
        SCOPED_TRACE(level);
        const auto map = MapAtLevel(level);
        EXPECT_EQ(map->mLevelCount, 120);
        EXPECT_EQ(map->mPoints[11].x, 190);
        EXPECT_EQ(map->mPoints[11].y, 110);
        EXPECT_EQ(map->mPoints[11].flag, kMapRankTest);
        EXPECT_EQ(map->mShowHelp, helpShown);
        EXPECT_FALSE(map->mEditMode);
        EXPECT_EQ(map->mAnimFrame, 0);
        EXPECT_EQ(map->mId, Map::kDialogId);
        EXPECT_TRUE(map->IsModal());
    }
    EXPECT_FALSE(fs::exists(SavedMap()));
    EXPECT_EQ(ReadText(WorkingMap()), MapText(120, TestPoint));
}

TEST_F(MapOverMenu, AMissingOrShortFileLeavesAnEmptyMapSavedToTheUserFolder)
{
    const std::string emptyTable = MapText(120, [](int) { return "0 0 0"; });
    // No file, 119 lines, or 40 lines with a cut 41st all leave levelCount 0 and an all-zero
    // table, and that table is saved as 120 "0 0 0" lines to the user folder.
    for (const std::optional<std::string>& working :
         {std::optional<std::string>(), std::optional(MapText(119, TestPoint)), std::optional(MapText(40, TestPoint) + "41 1")}) {
        SCOPED_TRACE(working ? working->size() : 0);
        // Removed per case, so the check below sees a file saved by this case.
        fs::remove(SavedMap());
        if (working) WriteText(WorkingMap(), *working);
        else fs::remove(WorkingMap());
        const auto map = MapAtLevel(3);
        EXPECT_EQ(map->mLevelCount, 0);
        for (const MapPoint& point : map->mPoints) ASSERT_TRUE(point.x == 0 && point.y == 0 && point.flag == 0);
        EXPECT_EQ(ReadText(SavedMap()), emptyTable);
        // The working folder's file is only ever read.
        EXPECT_EQ(fs::exists(WorkingMap()), bool(working));
        if (working) {
            EXPECT_EQ(ReadText(WorkingMap()), *working);
        }

        // An empty map draws no buoys and no highlight for the current level.
        DrawRecorder screen;
        Graphics g(&screen);
        map->Draw(&g);
        EXPECT_TRUE(screen.Of(IMAGE_BUOY_RED).empty());
        EXPECT_TRUE(screen.Of(IMAGE_LEVEL_ICON_HIGHLIGHT).empty());
    }
}

TEST_F(MapOverMenu, OddLinesKeepEveryMarkerAndTheUserFileIsNotSavedOver)
{
    // Kinds the table does not know, a point off the screen and points at the ends of the
    // number range, one of them the current mission.
    const std::map<int, std::string> odd = {{2, "300 400 7"},          {5, "500 100 -3"},
                                            {8, "-40 -40 3"},          {9, "2147483647 -2147483648 4"},
                                            {12, "-2147483648 2147483647 5"}};
    const std::string text = MapText(120, [&](int i) { return odd.contains(i) ? odd.at(i) : TestPoint(i); });
    WriteText(WorkingMap(), text);
    // An existing user file must survive, because a complete working file means nothing is saved.
    const std::string userMap = "the player's own map";
    fs::create_directories(SavedMap().parent_path());
    WriteText(SavedMap(), userMap);

    // Level 9 makes the far-off point 9 the current mission, so no highlight appears.
    const auto map = MapAtLevel(9);
    EXPECT_EQ(map->mLevelCount, 120);
    EXPECT_EQ(map->mPoints[119].flag, kMapRankTest);
    EXPECT_EQ(map->mPoints[9].x, INT32_MAX);
    EXPECT_EQ(ReadText(SavedMap()), userMap);

    // Three frames in a row draw the same set, so drawing does not change which markers appear.
    for (int frame = 0; frame < 3; ++frame) {
        DrawRecorder screen;
        Graphics g(&screen);
        map->Draw(&g);
        // Every marker in reach of the screen is drawn: 120 less the two far away, the
        // boats of points 23, 47, 71 and 95 standing in for four buoys.
        int buoys = 0;
        for (Image* image : {IMAGE_BUOY_GREEN, IMAGE_BUOY_BLUE, IMAGE_BUOY_RED, IMAGE_BUOY_YELLOW})
            buoys += int(screen.Of(image).size());
        EXPECT_EQ(buoys, 114);
        // An unknown kind is a green buoy standing on its point.
        bool green = false;
        // Point 5 ("500 100 -3"): its buoy's left edge is 500 - 16, half of the 32-pixel width,
        // and its bottom is at y 100.
        for (const DrawRecorder::Copy& copy : screen.Of(IMAGE_BUOY_GREEN))
            green = green || (copy.dest.mX == 500 - 16 && copy.dest.mY + copy.dest.mHeight == 100);
        EXPECT_TRUE(green);
        // The far current mission shows no highlight.
        EXPECT_TRUE(screen.Of(IMAGE_LEVEL_ICON_HIGHLIGHT).empty());
    }

    // The map revisited reads the same file the same way.
    EXPECT_EQ(ReadText(WorkingMap()), text);
    // A second map at level 0 reads the same 120 lines, and the user file is still untouched.
    EXPECT_EQ(MapAtLevel(0)->mLevelCount, 120);
    EXPECT_EQ(ReadText(SavedMap()), userMap);
}

TEST_F(MapOverMenu, MarkersShowTheMissionsReachedAndHighlightTheCurrentOne)
{
    // Markers up to point 99; point 100 has none, so the ones after it are never drawn.
    WriteText(WorkingMap(), MapText(120, [](int i) { return i == 100 ? "5 5 0" : TestPoint(i); }));
    // At level 30, points 0 to 30 count as reached.
    const auto map = MapAtLevel(30);
    ASSERT_EQ(map->mLevelCount, 120);
    // Cel 5 is set so the current mission's cel can be told apart.
    map->mAnimFrame = 5;
    DrawRecorder screen;
    Graphics g(&screen);
    map->Draw(&g);

    for (int i = 0; i < 120; ++i) {
        // The file kind is 0 at index 100, 4 on every twelfth point and 3 elsewhere. Reached kinds
        // above 2 are lowered by 2 in mPoints: point 11 goes from 4 to 2 and point 29 from 3 to 1,
        // while point 35 keeps 4.
        const int file = i == 100 ? 0 : (i + 1) % 12 == 0 ? 4 : 3;
        const int shown = i <= 30 && file > 2 ? file - 2 : file;
        ASSERT_EQ(map->mPoints[i].flag, shown) << i;
    }
    ASSERT_FALSE(screen.copies.empty());
    // The island picture is copied first, over the whole 1280 x 720 screen.
    EXPECT_EQ(screen.copies.front().image, IMAGE_ISLAND_MAP);
    EXPECT_EQ(screen.copies.front().dest, Rect(0, 0, 1280, 720));
    EXPECT_TRUE(screen.Of(IMAGE_HELP_SCREEN).empty());

    // The current mission: the additive highlight centred on it, its cels animated.
    const MapPoint current = map->mPoints[30];
    const auto highlight = screen.Of(IMAGE_LEVEL_ICON_HIGHLIGHT);
    ASSERT_EQ(highlight.size(), 1u);
    // The 72-pixel highlight is centred by taking half its side, 36, off each coordinate.
    EXPECT_EQ(highlight[0].dest, Rect(current.x - 36, current.y - 36, 72, 72));
    EXPECT_EQ(highlight[0].drawMode, 1);

    struct Marker {
        int index;
        Image* buoy;
        Image* reflection;
        int width, height, cel;
    };
    const Marker markers[] = {
        {30, IMAGE_BUOY_GREEN, IMAGE_BUOY_GREEN_REFLECTION, 32, 44, 5},  // reached, current
        {29, IMAGE_BUOY_GREEN, IMAGE_BUOY_GREEN_REFLECTION, 32, 44, 5},
        {11, IMAGE_BUOY_BLUE, IMAGE_BUOY_BLUE_REFLECTION, 32, 44, 3},    // a rank test reached
        {31, IMAGE_BUOY_RED, IMAGE_BUOY_RED_REFLECTION, 32, 44, 7},
        {35, IMAGE_BUOY_YELLOW, IMAGE_BUOY_YELLOW_REFLECTION, 42, 58, 3},  // a rank test ahead, larger
        {99, IMAGE_BUOY_RED, IMAGE_BUOY_RED_REFLECTION, 32, 44, 3},
    };
    // Reflections are drawn tinted with this half-transparent blue-white, while buoys keep plain
    // white.
    const Color water(180, 215, 255, 128);
    for (const Marker& m : markers) {
        SCOPED_TRACE(m.index);
        const MapPoint p = map->mPoints[m.index];
        const Rect cel(40 * m.cel, 0, 40, 56);
        int buoys = 0, reflections = 0;
        for (const DrawRecorder::Copy& copy : screen.copies) {
            // A buoy stands on its point: centred on x with its bottom at y. Its reflection hangs
            // from y downward at the same width.
            if (copy.image == m.buoy && copy.dest == Rect(p.x - m.width / 2, p.y - m.height, m.width, m.height)) {
                ++buoys;
                EXPECT_EQ(copy.source, cel);
                EXPECT_EQ(copy.color, gColorWhite);
                EXPECT_EQ(copy.drawMode, 0);
            }
            if (copy.image == m.reflection && copy.dest == Rect(p.x - m.width / 2, p.y, m.width, m.height)) {
                ++reflections;
                EXPECT_EQ(copy.source, cel);
                EXPECT_EQ(copy.color, water);
            }
        }
        EXPECT_EQ(buoys, 1);
        EXPECT_EQ(reflections, 1);
    }

    // Every 24th point a boat, unscaled and centred, over its buoy's reflection.
    Image* const boats[] = {IMAGE_MAP_BOAT2, IMAGE_MAP_BOAT3, IMAGE_MAP_BOAT4, IMAGE_MAP_BOAT5};
    for (int n = 0; n < 4; ++n) {
        // Points 23, 47, 71 and 95 each carry one boat image, offset by half of 64 x 48 to centre
        // it.
        const MapPoint p = map->mPoints[24 * n + 23];
        const auto boat = screen.Of(boats[n]);
        ASSERT_EQ(boat.size(), 1u) << n;
        EXPECT_EQ(boat[0].dest, Rect(p.x - 32, p.y - 24, 64, 48));
        EXPECT_EQ(boat[0].color, gColorWhite);
    }
    const MapPoint boat2 = map->mPoints[23];
    bool reflected = false;
    for (const DrawRecorder::Copy& copy : screen.Of(IMAGE_BUOY_BLUE_REFLECTION))
        reflected = reflected || copy.dest == Rect(boat2.x - 16, boat2.y, 32, 44);
    EXPECT_TRUE(reflected);

    // 100 markers: 100 reflections and 96 buoys.
    int buoys = 0, reflections = 0;
    for (Image* image : {IMAGE_BUOY_GREEN, IMAGE_BUOY_BLUE, IMAGE_BUOY_RED, IMAGE_BUOY_YELLOW})
        buoys += int(screen.Of(image).size());
    for (Image* image : {IMAGE_BUOY_GREEN_REFLECTION, IMAGE_BUOY_BLUE_REFLECTION, IMAGE_BUOY_RED_REFLECTION,
                         IMAGE_BUOY_YELLOW_REFLECTION})
        reflections += int(screen.Of(image).size());
    // 100 markers, points 0 to 99, give 100 reflections but only 96 buoys, because the four boats
    // replace their buoys.
    EXPECT_EQ(buoys, 96);
    EXPECT_EQ(reflections, 100);

    // The lowered kinds stay with the map and reach the file only when it is saved.
    EXPECT_EQ(ReadText(WorkingMap()).substr(0, 11), "1 100 60 3\n");
}

TEST_F(MapOverMenu, TheHighlightedMarkerMovesOnACelEveryElevenUpdates)
{
    WriteText(WorkingMap(), MapText(120, TestPoint));
    const auto map = MapAtLevel(4);
    DrawRecorder screen;
    Graphics g(&screen);
    std::vector<int> cels;
    // One Update and one Draw per step, recording the cel after each pair.
    for (int update = 1; update <= 100; ++update) {
        map->Update();
        map->Draw(&g);
        cels.push_back(map->mAnimFrame);
    }
    // Drawn after the 11th update the cel moves on and the count starts again; after the
    // 8th cel it is the first again.
    EXPECT_EQ(cels[9], 0);
    EXPECT_EQ(cels[10], 1);
    EXPECT_EQ(cels[20], 1);
    EXPECT_EQ(cels[21], 2);
    EXPECT_EQ(cels[76], 7);
    EXPECT_EQ(cels[87], 0);
    EXPECT_EQ(cels[98], 1);
    EXPECT_EQ(map->mUpdateCount, 1);
    // The current mission shows that cel; point 3 keeps its own.
    const auto green = screen.Of(IMAGE_BUOY_GREEN);
    ASSERT_GE(green.size(), 2u);
    // Point 4 is drawn after point 3. Its cel 1 is 100 / 11 = 9 steps, taken modulo 8.
    EXPECT_EQ(green.back().source, Rect(40, 0, 40, 56));
    EXPECT_EQ(green[green.size() - 2].source, Rect(3 * 40, 0, 40, 56));
}

TEST_F(MapOverMenu, TheHelpPictureCoversTheMapAtTheFirstMission)
{
    WriteText(WorkingMap(), MapText(120, TestPoint));
    const auto map = MapAtLevel(0);
    DrawRecorder screen;
    Graphics g(&screen);
    map->Draw(&g);
    ASSERT_FALSE(screen.copies.empty());
    EXPECT_EQ(screen.copies.back().image, IMAGE_HELP_SCREEN);
    // The help picture is centred and drawn last: (1280 - 880) / 2 = 200 and (720 - 520) / 2 =
    // 100.
    EXPECT_EQ(screen.copies.back().dest, Rect(200, 100, 880, 520));
}

TEST_F(MapOverMenu, TheEditorPlacesMarkersWhereTheMouseWasAndTakesTheLastAway)
{
    fs::remove(WorkingMap());
    const auto map = MapAtLevel(5);
    // With no working file, the editor starts from an empty map.
    ASSERT_EQ(map->mLevelCount, 0);

    // Outside the editor clicks place nothing.
    map->MouseMove(50, 60);
    map->MouseDown(50, 60, 0, 1);
    EXPECT_EQ(map->mLevelCount, 0);

    map->mEditMode = true;
    for (int i = 0; i < 12; ++i) {
        map->MouseMove(100 + i, 200 + i);
        // The placed point comes from the last MouseMove or MouseDrag, not from the coordinates
        // passed with the click.
        map->MouseDown(999, 999, 0, 1);  // the last mouse position counts, not the click's
    }
    ASSERT_EQ(map->mLevelCount, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(map->mPoints[i].x, 100 + i);
        EXPECT_EQ(map->mPoints[i].y, 200 + i);
        // The 12th placement is a rank test, as on every twelfth point of the test files.
        EXPECT_EQ(map->mPoints[i].flag, i == 11 ? kMapRankTest : kMapMission) << i;
    }
    map->MouseDrag(300, 310);
    // With 1 as the third argument, the click takes the last marker away and clears its point to
    // zero with no marker. With 0 it places one again.
    map->MouseDown(0, 0, 1, 1);
    EXPECT_EQ(map->mLevelCount, 11);
    EXPECT_EQ(map->mPoints[11].x, 0);
    EXPECT_EQ(map->mPoints[11].flag, kMapNoMarker);
    map->MouseDown(0, 0, 0, 1);
    EXPECT_EQ(map->mPoints[11].x, 300);
    EXPECT_EQ(map->mPoints[11].y, 310);

    // A full map takes no more; an empty one gives nothing back.
    map->mLevelCount = 120;
    const MapPoint last = map->mPoints[119];
    map->MouseDown(0, 0, 0, 1);
    EXPECT_EQ(map->mLevelCount, 120);
    EXPECT_EQ(map->mPoints[119].x, last.x);
    map->mLevelCount = 0;
    map->MouseDown(0, 0, 1, 1);
    EXPECT_EQ(map->mLevelCount, 0);

    // The cursor icon is the large one before every tenth placement and the last.
    for (const auto& [placed, large] :
         {std::pair{8, false}, std::pair{9, true}, std::pair{10, false}, std::pair{19, true}, std::pair{119, true}}) {
        SCOPED_TRACE(placed);
        // `placed` markers are already down, so the icon is for the next one. Placed 9 means the
        // 10th placement, which is large. Placed 119 means the 120th and last, also large. Placed
        // 8 and 10 are small.
        map->mLevelCount = placed;
        map->MouseMove(700, 650);
        DrawRecorder screen;
        Graphics g(&screen);
        map->Draw(&g);
        const int side = large ? 40 : 28;
        const auto icon = screen.Of(large ? IMAGE_LEVEL_ICON_DESAT_LARGE : IMAGE_LEVEL_ICON_DESAT_SMALL);
        ASSERT_EQ(icon.size(), 1u);
        EXPECT_EQ(icon[0].dest, Rect(700 - side / 2, 650 - side / 2, side, side));
        EXPECT_TRUE(screen.Of(large ? IMAGE_LEVEL_ICON_DESAT_SMALL : IMAGE_LEVEL_ICON_DESAT_LARGE).empty());
    }
}

// Through the real loop on the stand-in content, from the menu's Career link.
class MapRun : public headless::GameRun {
protected:
    void Step(headless::HeadlessGame& app, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // Each step moves the clock 10 ms and then updates, draws and flushes deferred
            // deletions, so a widget removed during the tick is gone before the next step.
            clock.AdvanceMs(10);
            app.GuardedUpdateTick();
            app.DrawFrame();
            app.FlushDeferredDeletes();
        }
    }
    Map* OpenMap(headless::HeadlessGame& app, int level)
    {
        // Returns null when the menu was never reached, so callers fail on ASSERT_NE instead of
        // crashing.
        ReachMenu(app);
        if (!app.mMenu) return nullptr;
        app.mProfile->mLevel = level;
        // mQuickGame is set on purpose so the tests can see that launching Career clears it.
        app.mQuickGame = true;
        app.mMenu->LaunchAction(Menu::kCareer);
        Step(app);
        // The dialog appears one step after the launch. dynamic_cast gives null if the dialog
        // found under that id is not a Map.
        return dynamic_cast<Map*>(app.FindDialog(Map::kDialogId));
    }
    void Press(headless::HeadlessGame& app, Widget* button)
    {
        Click(app, button);
        Step(app);
    }
};

TEST_F(MapRun, CareerOpensTheMapWhoseButtonsToggleHelpAndGoBackToTheMenu)
{
    headless::HeadlessGame app;
    Map* map = OpenMap(app, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(app.mQuickGame);
    EXPECT_EQ(map->mLevelCount, 120);  // the shipped markers
    EXPECT_EQ(map->mX, 0);
    EXPECT_EQ(map->mWidth, gGameWidth);
    EXPECT_EQ(map->mHeight, gGameHeight);
    // The button row sits 25 pixels above the bottom edge. Play is right-aligned 25 pixels from
    // the right edge, help is centred and menu is 25 from the left.
    const int rowTop = gGameHeight - IMAGE_MAP_MENU_BTN->GetHeight() - 25;
    EXPECT_EQ(Rect(map->mPlayButton->mX, map->mPlayButton->mY, map->mPlayButton->mWidth, map->mPlayButton->mHeight),
              Rect(gGameWidth - 25 - IMAGE_MAP_PLAY_BTN->GetWidth(), rowTop, IMAGE_MAP_PLAY_BTN->GetWidth(),
                   IMAGE_MAP_PLAY_BTN->GetHeight()));
    EXPECT_EQ(map->mHelpButton->mX, gGameWidth / 2 - IMAGE_MAP_HELP_BTN->GetWidth() / 2);
    EXPECT_EQ(map->mHelpButton->mY, rowTop);
    EXPECT_EQ(map->mMenuButton->mX, 25);
    // Each button is in the widget tree exactly once.
    for (Widget* button : {static_cast<Widget*>(map->mPlayButton), static_cast<Widget*>(map->mHelpButton),
                           static_cast<Widget*>(map->mMenuButton)})
        EXPECT_EQ(CountInTree(app, button), 1);

    EXPECT_TRUE(map->mShowHelp);
    // Help starts shown at level 0, and each press of the help button flips it.
    Press(app, map->mHelpButton);
    EXPECT_FALSE(map->mShowHelp);
    Press(app, map->mHelpButton);
    EXPECT_TRUE(map->mShowHelp);

    Menu* menu = app.mMenu;
    // The menu button removes the map and gives focus back to the same menu. No board is made and
    // no map file is saved.
    Press(app, map->mMenuButton);
    EXPECT_EQ(app.FindDialog(Map::kDialogId), nullptr);
    EXPECT_EQ(app.mMenu, menu);
    EXPECT_EQ(app.mBoard, nullptr);
    EXPECT_EQ(app.GetWidgetManager()->mFocusWidget, menu);
    EXPECT_FALSE(fs::exists(fs::path(GetUserDataDir()) / "map.dat"));
}

TEST_F(MapRun, PlayStartsTheCareerMissionOfTheProfile)
{
    headless::HeadlessGame app;
    Map* map = OpenMap(app, 7);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->mShowHelp);
    Press(app, map->mPlayButton);
    EXPECT_EQ(app.FindDialog(Map::kDialogId), nullptr);
    EXPECT_EQ(app.mMenu, nullptr);
    Board* board = app.mBoard;
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(app.mQuickGame);
    // The step count is bounded at 50 (500 ms of clock) while waiting for the board to start its
    // level.
    for (int i = 0; i < 50 && board->mLevelNotStarted; ++i) Step(app);
    ASSERT_FALSE(board->mLevelNotStarted);
    EXPECT_EQ(board->mLevel, 7);
}

TEST_F(MapRun, TheEditorSavesWithPlayAndRevertsWithTheOtherButtons)
{
    headless::HeadlessGame app;
    Map* map = OpenMap(app, 3);
    ASSERT_NE(map, nullptr);
    // The shipped file is read before editing so its lines can be compared with the saved one.
    const std::string shipped = ReadText(headless::kGameDir / "map.dat");
    map->mEditMode = true;
    WidgetManager* manager = app.GetWidgetManager();

    // A right click takes the last marker away, a left click puts it where the mouse is.
    manager->MouseMove(400, 300);
    manager->MouseDown(400, 300, -1);
    manager->MouseUp(400, 300, -1);
    EXPECT_EQ(map->mLevelCount, 119);
    manager->MouseMove(410, 320);
    manager->MouseDown(410, 320, 1);
    manager->MouseUp(410, 320, 1);
    ASSERT_EQ(map->mLevelCount, 120);
    EXPECT_EQ(map->mPoints[119].x, 410);

    // Help throws the placements away.
    Press(app, map->mHelpButton);
    EXPECT_NE(map->mPoints[119].x, 410);
    EXPECT_EQ(map->mLevelCount, 120);
    EXPECT_EQ(app.FindDialog(Map::kDialogId), map);

    manager->MouseMove(420, 330);
    manager->MouseDown(420, 330, -1);
    manager->MouseUp(420, 330, -1);
    manager->MouseDown(420, 330, 1);
    manager->MouseUp(420, 330, 1);
    Menu* menu = app.mMenu;
    // In the editor, play saves and returns to the menu instead of starting a mission.
    Press(app, map->mPlayButton);
    EXPECT_EQ(app.FindDialog(Map::kDialogId), nullptr);
    EXPECT_EQ(app.mMenu, menu);
    EXPECT_EQ(app.mBoard, nullptr);
    EXPECT_EQ(manager->mFocusWidget, menu);

    // The shipped file in the user folder with its last line moved, and the missions up to
    // the current one shown reached, as the map drew them.
    std::istringstream lines(shipped);
    std::string expected;
    for (int i = 0; i < 120; ++i) {
        int number, x, y, flag;
        lines >> number >> x >> y >> flag;
        // At level 3, points 0 to 3 are reached, so their kinds above 2 are lowered by 2 before
        // saving.
        if (i <= 3 && flag > 2) flag -= 2;
        if (i == 119) x = 420, y = 330;
        expected += std::to_string(number) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(flag) + "\n";
    }
    EXPECT_EQ(ReadText(fs::path(GetUserDataDir()) / "map.dat"), expected);
    // The shipped file is never written; only the user folder gets the edited map.
    EXPECT_EQ(ReadText(headless::kGameDir / "map.dat"), shipped);
}

}  // namespace
