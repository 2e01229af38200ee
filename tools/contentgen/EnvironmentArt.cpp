#include "EnvironmentArt.h"

#include <cstdio>
#include <string>

namespace contentgen {

namespace {

// Environment codes are a map number 1 to 50 and a time-of-day letter; every combination
// gets a file, which covers the mission table and the quick game's random choice alike.
constexpr int kMaps = 50;
constexpr char kTimesOfDay[] = {'d', 'e', 'n', 'm'};
// The maps share a few locations, which keeps the copies of the scenery images down.
constexpr int kLocations = 4;

constexpr int kCareerMissions = 120;
constexpr const char* kShortcut = "[InternetShortcut]\r\nURL=http://example.invalid/\r\n";

std::string Line(const char* format, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// Values are in the file's units, 1.5 times the screen's: the reader divides the torpedo
// paths by 1.5. The launcher sits at the bottom right; the 26 paths fan out from it, from
// the far left (sector 0) to nearly straight up (sector 25), always leaning left, so no aim
// line is vertical or horizontal, and they end above the water's far edge.
std::string Environment(int map, char timeOfDay)
{
    std::string text;
    text += Line("time_of_day %c\n", timeOfDay);
    text += Line("location %d\n", (map - 1) % kLocations + 1);
    // The left and right objects stay off, so both side water strips and background groups
    // are used. Three islands on the far row, without obstacles: two still pictures and,
    // between them, one that sways with the waves. Object positions are screen pixels; the
    // islands' shores sit just below the sky picture (150 high).
    text += "object 0 0 0 0 0 0 0 0 -1 0 0\n";
    text += "object 0 0 0 0 0 0 0 0 -1 0 0\n";
    const int spread = (map * 37) % 120;
    text += Line("object 1 0 %d 40 0 0 12 0 -1 0 0\n", 60 + spread);
    text += Line("object 0 1 0 0 %d 40 0 12 -1 0 0\n", 520 + spread);
    text += Line("object 1 0 %d 40 0 0 12 0 -1 0 0\n", 980 - spread);
    text += Line("scroll_sky %d\n", timeOfDay == 'n' ? 0 : 1);
    const int shift = (map % 5) * 6;  // a little variety between maps
    for (int sector = 0; sector < 26; ++sector) {
        const int startX = 1740 - 3 * sector;
        const int startY = 960 - sector;
        const int endX = 60 + shift + sector * 60;
        const int endY = 120 + (sector % 3) * 6;
        text += Line("torpedo_frame %d %d %d %d 1\n", startX, startY, endX, endY);
    }
    // The near layers run faster; the waves times speed times 1.5 stays well below 100, so
    // the foam period is at least one step.
    for (int layer = 0; layer < 12; ++layer)
        text += Line("ship_layer %d %.2f 0 %d 0 0 0 0 0 0 0 0\n", 240 - 10 * layer,
                     1.4 - 0.06 * layer, 1000 + 500 * layer);
    text += "mMaxShips 6\n";
    text += "mMinTimeBetweenShips 1000\n";
    text += "mMaxTimeBetweenShips 2000\n";
    text += Line("mMinTimeBetweenTorpedoes %d\n", 350 + (map % 3) * 50);
    text += "mShipSinkFps 6\n";
    text += "mWavesFps 10\n";
    text += "mShowTargetScale 0\n";
    text += "mGameDuration 3\n";
    text += "mLostTorpedoPoints 0\n";
    text += "mGenerateShips 1\n";
    text += "mLowAILevel 0.8\n";
    text += "mHighAILevel 0.9\n";
    text += "mAIAdjustInterval 5000\n";
    text += "mMaskShipPath 0\n";
    return text;
}

// 120 markers winding over the map in ten rows, one per campaign, alternating direction,
// clear of the button row at the bottom. Rank tests (the last mission of each campaign and
// the last two of the career) are flag 4, the others flag 3: none reached yet.
std::string MapMarkers()
{
    std::string text;
    for (int i = 0; i < kCareerMissions; ++i) {
        const int row = i / 12;
        const int column = row % 2 == 0 ? i % 12 : 11 - i % 12;
        const int x = 150 + column * 89;
        const int y = 95 + row * 48 + (column % 2) * 12;
        const bool rankTest = (i % 12 == 11 && i < 108) || i >= 118;
        text += Line("%d %d %d %d\n", i + 1, x, y, rankTest ? 4 : 3);
    }
    return text;
}

}  // namespace

bool IsEnvironmentGroup(const std::string& group)
{
    return group == "PreloadObjects" || group == "Objects";
}

std::vector<std::string> EnvironmentFolders()
{
    std::vector<std::string> folders;
    for (int location = 1; location <= kLocations; ++location)
        for (const char* suffix : {"/day", "/evening", "/night", "/morning"})
            folders.push_back("images/env" + std::to_string(location) + suffix);
    return folders;
}

std::vector<LooseFile> EnvironmentFiles()
{
    std::vector<LooseFile> files;
    for (int map = 1; map <= kMaps; ++map)
        for (char timeOfDay : kTimesOfDay)
            files.push_back({"environments/" + std::to_string(map) + timeOfDay, Environment(map, timeOfDay)});
    files.push_back({"map.dat", MapMarkers()});
    files.push_back({"website.url", kShortcut});
    files.push_back({"play.url", kShortcut});
    return files;
}

}  // namespace contentgen
