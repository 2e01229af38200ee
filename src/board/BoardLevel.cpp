// A mission is made ready in two updates: the set-up picks the mission and its environment and
// loads the small groups the loading screen needs; the start applies the mission row, loads
// the level's own groups and arms the clocks. Ship loading pauses while they load.
#include "board/Board.h"

#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "board/ProgressBar.h"
#include "board/ShipLayer.h"
#include "catalogue/GroupBinders.h"
#include "catalogue/SkyGroups.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "platform/DebugLog.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

// Localization string ids, passed to Localization::GetString, for the text and the caption of the
// message box shown when a level's groups fail to load.
constexpr int kLoadFailedText = 38;
constexpr int kLoadFailedCaption = 39;
// A mission row whose goal kind equals this value gets the progress gauge reset in StartLevel, not
// SetupMissionGauges, and only such rows can roll the extra HUD in SetupLevel.
constexpr int kGoalHits = 3;

// The groups of one time of day.
struct TimeOfDayGroups {
    // The loading-screen group and its binder, loaded by the set-up half of LoadLevelImages.
    const char* preload;
    GroupBinder preloadBinder;
    // The three background groups and their binders, each index paired with the same index in
    // backBinders.
    const char* back[3];
    GroupBinder backBinders[3];
    // Sky table for this time of day, indexed by mSkyIndex (0 to 5), so it needs at least six
    // entries.
    const SkyGroupEntry* sky;
    // Appended to "images/env<location>" to form the path prefix used while the object groups
    // load.
    const char* suffix;
};

// Maps 0 to night, 1 to morning and 3 to evening; 2 and every out-of-range value fall to day. The
// function-local statics are built once, on the first call.
const TimeOfDayGroups& GroupsOf(int timeOfDay)
{
    static const TimeOfDayGroups night{"PreloadNight", BindPreloadNightResources, {"NIGHT1", "NIGHT2", "NIGHT3"},
                                       {BindNight1Resources, BindNight2Resources, BindNight3Resources},
                                       gSkyNightGroups, "/night"};
    static const TimeOfDayGroups morning{
        "PreloadMorning", BindPreloadMorningResources, {"MORNING1", "MORNING2", "MORNING3"},
        {BindMorning1Resources, BindMorning2Resources, BindMorning3Resources}, gSkyMorningGroups, "/morning"};
    static const TimeOfDayGroups day{"PreloadDay", BindPreloadDayResources, {"DAY1", "DAY2", "DAY3"},
                                     {BindDay1Resources, BindDay2Resources, BindDay3Resources}, gSkyDayGroups, "/day"};
    static const TimeOfDayGroups evening{
        "PreloadEvening", BindPreloadEveningResources, {"EVENING1", "EVENING2", "EVENING3"},
        {BindEvening1Resources, BindEvening2Resources, BindEvening3Resources}, gSkyEveningGroups, "/evening"};
    switch (timeOfDay) {
    case 0: return night;
    case 1: return morning;
    case 3: return evening;
    default: return day;
    }
}

// Indexed by mBoatIndex, which LoadLevelImages clamps to 0..4.
constexpr GroupBinder kBoatBinders[5] = {BindBoat1Resources, BindBoat2Resources, BindBoat3Resources,
                                         BindBoat4Resources, BindBoat5Resources};

// The sky of the last board, so that two boards in a row never share one.
int gLastSkyIndex = -1;

}  // namespace

// A warp of -1 means no warp. Otherwise the warp level is written into the profile as well, so the
// career continues from it. Every path ends by loading only the preload half of the images; a
// failure shuts the application down.
void Board::SetupLevel()
{
    PlayerProfile* profile = mApp->mProfile.get();
    if (mLevelWarp == -1) {
        if (!mQuickGame) {
            // A profile level past the last career mission starts the career again at mission 0.
            mLevel = profile->mLevel > kCareerMissions - 1 ? 0 : profile->mLevel;
            ReadEnvironmentConfig(Row().mCode, -1);
            mLevelLives = profile->mLives;
            // Next() % 10 == 0 gives the extra HUD a one-in-ten chance, and only on mission type 0
            // with the hits goal.
            mHudExtraShown = Row().mMissionType == 0 && Row().mGoalKind == kGoalHits && gCRand.Next() % 10 == 0;
        } else {
            mLevel = kQuickGameLevel;
            // The environment code is a location and a time letter, for example location index 6
            // with time index 2 gives "7e".
            static const char* const kLocations[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
            static const char kTimes[4] = {'m', 'd', 'e', 'n'};
            std::string code = kLocations[gCRand.Next() % 12];
            code += kTimes[gCRand.Next() % 4];
            ReadEnvironmentConfig(code, -1);
            mLevelLives = 1;
        }
    } else {
        profile->mLevel = mLevelWarp;
        mLevel = mLevelWarp;
        ReadEnvironmentConfig(Row().mCode, -1);
    }
    if (!LoadLevelImages(false)) ReportLevelLoadFailure();
}

// mLevelWarp is logged even when no warp is set, in which case it reads -1. Callers must return
// after this, because the application is being shut down.
void Board::ReportLevelLoadFailure()
{
    plat::DebugOutput(FormatString("Error loading environment [%d]\n", mLevelWarp));
    mApp->ShowMessageBox(Localization::GetString(kLoadFailedText), Localization::GetString(kLoadFailedCaption), 0);
    mApp->Shutdown();
}

void Board::StartLevel()
{
    // Runs before the level's groups load, and the mission row is only applied once the load has
    // succeeded.
    BuildTorpedoSectors();
    if (!LoadLevelImages(true)) {
        ReportLevelLoadFailure();
        return;
    }
    MissionRow& row = Row();
    mMissionType = row.mMissionType;
    std::fill(std::begin(mLayerEnabled), std::end(mLayerEnabled), true);
    ExpandShipClassGroups(row);
    std::copy(std::begin(row.mShipAllowed), std::end(row.mShipAllowed), mAllowedShips);
    ResolveCareerDefaults(gMissionTable);

    mMissionGauge->SetValueInt(row.mTimeScale, row.mTimeScale);
    mAmmoGauge->SetValueInt(1000, 1000);
    mAmmoGauge2->SetValueInt(1000, 1000);
    mMaxShipsOnScreen = row.mBaseShips;
    mGeneratorBaseDelay = 1000;
    mHighAILevel = 0.9f;
    mLowAILevel = 0.8f;
    mMinTimeBetweenShips = 1000;
    mMaxTimeBetweenShips = 2000;
    // Each layer's points are reset from gLayerPoints, so nothing carries over from an earlier
    // board.
    for (int layer = 0; layer < kShipLayerCount; ++layer) gShipLayers[layer].mPoints = gLayerPoints[layer];

    // With the 1000 to 2000 window set above, Next() / kMax scales the 1000 ms range. A draw of
    // half of kMax gives 500, so the first ship is due 500 ms after mConstructionTime.
    const double spread = double(mMaxTimeBetweenShips - mMinTimeBetweenShips) * gCRand.Next() / double(CRand::kMax);
    mNextShipTime = mConstructionTime + uint32_t(std::lround(spread));
    mLastShotTime = mNow;
    mNextShotTime = mNow + mMinTimeBetweenTorpedoes;

    // Only bonus flags equal to 2 are applied at the start, at off-board coordinates (-1000,
    // -1000).
    for (int kind = 0; kind < kBonusKinds; ++kind)
        if (row.mBonusFlags[kind] == 2) ApplyBonus(kind, -1, -1000, -1000);

    // The magazine takes at most 10 torpedoes and the rest goes to the reserve. Supply 25 gives 10
    // and 15; supply 4 gives 4 and 0.
    const int supply = row.mTorpedoSupply;
    mReserve = supply;
    mMagazine = std::min(supply, 10);
    mReserve -= mMagazine;
    SetAutoAmmo(20);
    if (mBonus.active[kBonusLaser]) {
        mAmmoGauge->SetValueInt(20 * 50, -1);
        mAmmoGauge2->SetValueInt(20 * 50, -1);
    }

    if (row.mGoalKind == kGoalHits) ResetProgressGauge();
    else SetupMissionGauges();

    mLevelNotStarted = false;
    mLauncherTint = 0;
    mLauncherOffset = 255;
    // Set last, after every field of the level is ready, so the game clock starts from a fully
    // set-up board.
    SetGameStartTime(ReadTimer());
}

// Runs in two halves chosen by level. Both request the ship-loading pause, and only a fully
// successful level half resumes it. Each load must both load its group and bind it; either failure
// reports a resource error and returns false.
bool Board::LoadLevelImages(bool level)
{
    ResourceManager* resources = mApp->GetResourceManager();
    mApp->RequestShipLoadingPause();
    const auto load = [&](const std::string& group, GroupBinder binder) {
        if (resources->LoadGroup(group) && binder(resources)) return true;
        mApp->ReportResourceError(true);
        return false;
    };
    const TimeOfDayGroups& groups = GroupsOf(mTimeOfDay);
    // Location 3 in the evening ends up as "images/env3/evening" once the suffix is added.
    std::string path = FormatString("images/env%d", mLocation);

    if (!level) {
        plat::DebugOutput("Preloading first frames for background.\n");
        // Missing images are refused for the named groups and allowed only for the object group
        // under the prefix. Both settings are reset afterwards so later loads do not inherit them.
        resources->SetAllowMissingImages(false);
        mPreloadGroup = groups.preload;
        if (!load(mPreloadGroup, groups.preloadBinder)) return false;
        path += groups.suffix;
        resources->SetLoadPathPrefix(path);
        resources->SetAllowMissingImages(true);
        const bool loaded = load("PreloadObjects", BindPreloadObjectsResources);
        resources->SetAllowMissingImages(false);
        resources->SetLoadPathPrefix("");
        // Ship loading stays paused until the level's own groups are in.
        return loaded;
    }

    plat::DebugOutput("Loading level...\n");
    // The names are cleared first, so UnloadLevelResources skips any group this load never
    // reached.
    mBackGroup1.clear();
    mBackGroup2.clear();
    mBackGroup3.clear();
    mBoatGroup.clear();
    mSkyGroup.clear();
    if (mLevelWarp != -1) mLevel = mLevelWarp;
    // Levels 0 to 23 use Boat1, level 50 uses Boat3, level 96 and above use Boat5, and a negative
    // level counts as 0.
    mBoatIndex = std::min(std::max(mLevel, 0) / 24, 4);
    mBoatGroup = FormatString("Boat%d", mBoatIndex + 1);
    if (!load(mBoatGroup, kBoatBinders[mBoatIndex])) return false;

    mSkyIndex = -1;
    // Draws 0..5 until the value differs from the previous board's sky. On the first board the
    // last value is -1, so any draw is accepted.
    do {
        mSkyIndex = gCRand.Next() % 6;
    } while (mSkyIndex == gLastSkyIndex);
    gLastSkyIndex = mSkyIndex;
    plat::DebugOutput(FormatString("Sky Index [%d]\n", mSkyIndex));

    // Background groups 1 and 3 load only when the matching environment object's mAnimSwitch is 0;
    // otherwise their names stay empty. Group 2 always loads.
    if (mEnvObjects[0].mAnimSwitch == 0) {
        mBackGroup1 = groups.back[0];
        if (!load(mBackGroup1, groups.backBinders[0])) return false;
    }
    mBackGroup2 = groups.back[1];
    if (!load(mBackGroup2, groups.backBinders[1])) return false;
    if (mEnvObjects[1].mAnimSwitch == 0) {
        mBackGroup3 = groups.back[2];
        if (!load(mBackGroup3, groups.backBinders[2])) return false;
    }
    const SkyGroupEntry& sky = groups.sky[mSkyIndex];
    mSkyGroup = sky.mGroupName;
    if (!load(mSkyGroup, sky.mBinder)) return false;
    path += groups.suffix;

    resources->SetLoadPathPrefix(path);
    resources->SetAllowMissingImages(true);
    const bool loaded = load("Objects", BindObjectsResources);
    resources->SetAllowMissingImages(false);
    resources->SetLoadPathPrefix("");
    if (!loaded) return false;
    // This is the only place that lifts the pause requested at the start.
    mApp->ResumeShipLoading();
    return true;
}

void Board::UnloadLevelResources()
{
    ResourceManager* resources = mApp->GetResourceManager();
    if (!resources) return;
    // Only the "Objects" group and the named background and sky groups are unloaded here; empty
    // names and groups that are not loaded are skipped.
    for (const std::string& group : {std::string("Objects"), mBackGroup1, mBackGroup2, mBackGroup3, mSkyGroup})
        if (!group.empty() && resources->IsGroupLoaded(group)) resources->UnloadGroup(group);
}

}  // namespace Lumo
