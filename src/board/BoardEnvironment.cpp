// The environment file of a mission and the developer's level warp. Both are plain text
// read with the C library's formatted scan, relative to the current folder. An environment
// file is a fixed sequence of entries, each a keyword (only a place marker) and its values.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include "base/CommonUtils.h"
#include "board/Board.h"
#include "board/ShipLayer.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/Localization.h"
#include "platform/DebugLog.h"

namespace Lumo {

const char* const gEnvironmentNames[48] = {
    "1n",  "1m",  "1d",  "1e",  "2n",  "2m",  "2d",  "2e",  "3n",  "3m",  "3d",  "3e",
    "4n",  "4m",  "4d",  "4e",  "5n",  "5m",  "5d",  "5e",  "6n",  "6m",  "6d",  "6e",
    "7n",  "7m",  "7d",  "7e",  "8n",  "8m",  "8d",  "8e",  "9n",  "9m",  "9d",  "9e",
    "10n", "10m", "10d", "10e", "11n", "11m", "11d", "11e", "12n", "12m", "12d", "12e",
};

namespace {

constexpr int kNight = 0;
constexpr int kMorning = 1;
constexpr int kDay = 2;
constexpr int kEvening = 3;

constexpr int kDamagedInstallationText = 38;
constexpr int kErrorCaptionText = 39;
constexpr unsigned kMessageBoxOk = 0;

constexpr int kMinuteMs = 60000;
constexpr int kDurationPadMs = 999;
constexpr int kUnreadDurationMs = 60000;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

int TimeOfDayCode(char letter)
{
    switch (letter) {
    case 'e': return kEvening;
    case 'm': return kMorning;
    case 'n': return kNight;
    default: return kDay;
    }
}

// One entry: the keyword, then `values` (a scan format that begins with a blank). The
// result is what one scan of keyword and values together gives: -1 when the file ends
// before the keyword. A keyword longer than its buffer is skipped whole, so its tail is
// never taken for the values.
int ScanEntry(FILE* in, const char* values, ...) __attribute__((format(scanf, 2, 3)));
int ScanEntry(FILE* in, const char* values, ...)
{
    char keyword[260];
    if (std::fscanf(in, "%259s", keyword) != 1) return EOF;
    [[maybe_unused]] const int skipped = std::fscanf(in, "%*[^ \t\n\v\f\r]");
    va_list args;
    va_start(args, values);
    const int found = std::vfscanf(in, values, args);
    va_end(args);
    return 1 + std::max(found, 0);
}

// A short entry is traced and reading goes on; true when the entry was whole.
bool CheckCount(const std::string& entry, int expected, int found)
{
    if (found == expected) return true;
    plat::DebugOutput(FormatString("Error reading %s. Expected %d atoms, found %d.", entry.c_str(), expected, found));
    return false;
}

bool ReadValue(FILE* in, const char* name, int& value) { return CheckCount(name, 2, ScanEntry(in, " %d", &value)); }

void ReportDamagedInstallation(GameApp* app)
{
    app->ShowMessageBox(Localization::GetString(kDamagedInstallationText), Localization::GetString(kErrorCaptionText),
                        kMessageBoxOk);
}

// The scan takes "nan" and "inf" for numbers, which no position, speed or level can be, and
// so is a number as large as 1e30, which would end up in pixel positions and integer
// conversions. The files' paths stay below 2000 (in their units of 1.5 pixels), speeds and
// levels near 1: beyond kLargestValue either way an entry is refused, the values held
// before stay, and the installation counts as damaged. True when refused.
constexpr float kLargestValue = 100000.0f;

bool RefuseOutOfRange(GameApp* app, const std::string& entry, std::initializer_list<float> values)
{
    if (std::all_of(values.begin(), values.end(), [](float v) { return std::fabs(v) <= kLargestValue; }))
        return false;
    plat::DebugOutput(FormatString("Refused %s: a value is not a finite number of at most %.0f either way.\n",
                                   entry.c_str(), double(kLargestValue)));
    ReportDamagedInstallation(app);
    return true;
}

void ReadValue(GameApp* app, FILE* in, const char* name, float& value)
{
    float read = value;
    CheckCount(name, 2, ScanEntry(in, " %f", &read));
    if (!RefuseOutOfRange(app, name, {read})) value = read;
}

// Rates are divided by later: one of 0 or less is refused and the rate held before stays.
bool ReadRate(FILE* in, const char* name, int& rate)
{
    int value = rate;
    ReadValue(in, name, value);
    if (value > 0) {
        rate = value;
        return true;
    }
    plat::DebugOutput(FormatString("Refused %s of %d: a rate must be above 0; %d kept.\n", name, value, rate));
    return false;
}

// Minutes to the board's milliseconds; a count of minutes no int can hold counts as unread.
int DurationMs(FILE* in)
{
    int minutes = 0;
    if (!ReadValue(in, "mGameDuration", minutes)) return kUnreadDurationMs;
    const int64_t ms = int64_t(minutes) * kMinuteMs + kDurationPadMs;
    if (ms >= std::numeric_limits<int>::min() && ms <= std::numeric_limits<int>::max()) return int(ms);
    plat::DebugOutput(FormatString("Refused mGameDuration of %d minutes: out of range.\n", minutes));
    return kUnreadDurationMs;
}

}  // namespace

bool Board::ReadEnvironmentConfig(const std::string& name, int index)
{
    const std::string inUse = index >= 0 && index < int(std::size(gEnvironmentNames)) ? gEnvironmentNames[index] : name;
    plat::DebugOutput(FormatString("***************** Environment FILE is [%s] *****************\n", inUse.c_str()));
    const File file(std::fopen(("environments/" + inUse).c_str(), "r"));
    if (!file) {
        // Only traced: the level goes on with the values the board and the shared tables
        // already hold, and the loading of the level's pictures decides whether it can start.
        plat::DebugOutput(FormatString("Error opening environment config file %s.", inUse.c_str()));
        return false;
    }
    FILE* in = file.get();

    char timeOfDay = 'd';
    CheckCount("time of day", 2, ScanEntry(in, " %c", &timeOfDay));
    mTimeOfDay = TimeOfDayCode(timeOfDay);
    CheckCount("location number", 2, ScanEntry(in, " %d", &mLocation));
    plat::DebugOutput(
        FormatString("*************** Actual environment is [%d%c] ***************\n", mLocation, timeOfDay));

    for (EnvObjectDef& o : mEnvObjects) {
        const int found = ScanEntry(in, " %d %d %d %d %d %d %d %d %d %d %d", &o.mStillSwitch, &o.mAnimSwitch, &o.mStillX,
                                    &o.mStillY, &o.mAnimX, &o.mAnimY, &o.mStillLayer, &o.mAnimLayer, &o.mObstacleY,
                                    &o.mObstacleLeftX, &o.mObstacleRightX);
        if (!CheckCount("object definition", 12, found)) ReportDamagedInstallation(mApp);
        if (o.mStillSwitch == 0 && o.mAnimSwitch == 0) o.mObstacleY = o.mObstacleLeftX = o.mObstacleRightX = 0;
    }
    CheckCount("scroll_sky", 2, ScanEntry(in, " %d", &mScrollSky));

    for (int k = 0; k < kTorpedoSectors; ++k) {
        const std::string entry = FormatString("torpedo frame %d", k);
        TorpedoFrame f = gTorpedoFrames[k];
        CheckCount(entry, 6,
                   ScanEntry(in, " %f %f %f %f %f", &f.mStart.mX, &f.mStart.mY, &f.mEnd.mX, &f.mEnd.mY, &f.mSpare));
        if (RefuseOutOfRange(mApp, entry, {f.mStart.mX, f.mStart.mY, f.mEnd.mX, f.mEnd.mY, f.mSpare})) continue;
        // The file gives the paths in units 1.5 times the screen's.
        for (float* v : {&f.mStart.mX, &f.mStart.mY, &f.mEnd.mX, &f.mEnd.mY}) *v = float(*v / 1.5);
        gTorpedoFrames[k] = f;
    }
    for (int k = 0; k < kShipLayerCount; ++k) {
        const std::string entry = FormatString("ship layer %d", k);
        ShipLayer& l = gShipLayers[k];
        int unused[8];
        float speedFactor = l.mSpeedFactor;
        CheckCount(entry, 13,
                   ScanEntry(in, " %d %f %d %d %d %d %d %d %d %d %d %d", &l.mY, &speedFactor, &l.mSecond, &l.mPoints,
                             &unused[0], &unused[1], &unused[2], &unused[3], &unused[4], &unused[5], &unused[6],
                             &unused[7]));
        if (!RefuseOutOfRange(mApp, entry, {speedFactor})) l.mSpeedFactor = speedFactor;
        l.mY = gLayerBaseY[k];
    }

    ReadValue(in, "mMaxShips", mMaxShips);
    ReadValue(in, "mMinTimeBetweenShips", mMinTimeBetweenShips);
    ReadValue(in, "mMaxTimeBetweenShips", mMaxTimeBetweenShips);
    ReadValue(in, "mMinTimeBetweenTorpedoes", mMinTimeBetweenTorpedoes);
    if (!ReadRate(in, "mShipSinkFps", mShipSinkFps)) ReportDamagedInstallation(mApp);
    if (!ReadRate(in, "mWavesFps", mWavesFps)) ReportDamagedInstallation(mApp);
    ReadValue(in, "mShowTargetScale", mShowTargetScale);
    mGameDuration = DurationMs(in);
    ReadValue(in, "mLostTorpedoPoints", mLostTorpedoPoints);
    ReadValue(in, "mGenerateShips", mGenerateShips);
    ReadValue(mApp, in, "mLowAILevel", mLowAILevel);
    ReadValue(mApp, in, "mHighAILevel", mHighAILevel);
    ReadValue(in, "mAIAdjustInterval", mAIAdjustInterval);
    if (!ReadValue(in, "mMaskShipPath", mMaskShipPath)) mMaskShipPath = -1;
    return true;
}

void Board::ReadLevelWarp()
{
    const File file(std::fopen("load_level.txt", "r"));
    if (!file) return;
    // Read wide so that a number past int cannot wrap into a row (the C library saturates).
    long long level = 0;
    if (std::fscanf(file.get(), "%lld", &level) != 1) {
        plat::DebugOutput("No level warp found\n");
        return;
    }
    if (level < 0 || level >= kMissionRows) {
        plat::DebugOutput(FormatString("Level warp [%lld] names no mission; ignored\n", level));
        return;
    }
    mLevelWarp = int(level);
    plat::DebugOutput(FormatString("Wrapping to level [%d]\n", mLevelWarp));
}

}  // namespace Lumo
