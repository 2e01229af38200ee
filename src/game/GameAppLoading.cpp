// The loading thread's work after start-up, and the pause handshake the level loader uses
// to have the disk to itself between two ship groups.
#include "game/GameApp.h"

#include "base/CommonUtils.h"
#include "catalogue/GroupBinders.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "resources/ResourceManager.h"

namespace Lumo {

namespace {

// A ship group's resource group name and the binder that hooks its loaded resources up;
// BackgroundLoad walks the table below in index order.
struct ShipGroup {
    const char* mName;
    GroupBinder mBinder;
};

// In the order of the ship table's rows.
const ShipGroup kShipGroups[kShipGroupCount] = {
    {"CruiserAgano", BindCruiserAganoResources},         {"CruiserFurutaka", BindCruiserFurutakaResources},
    {"CruiserKuma", BindCruiserKumaResources},           {"CruiserMogami", BindCruiserMogamiResources},
    {"CruiserNaka", BindCruiserNakaResources},           {"CruiserTakao", BindCruiserTakaoResources},
    {"TraderAkita", BindTraderAkitaResources},           {"TraderHakusika", BindTraderHakusikaResources},
    {"TraderNagara", BindTraderNagaraResources},         {"TraderZinbu", BindTraderZinbuResources},
    {"CarrierAkitsu", BindCarrierAkitsuResources},       {"CarrierHiryu", BindCarrierHiryuResources},
    {"CarrierShokaku", BindCarrierShokakuResources},     {"CarrierTaiho", BindCarrierTaihoResources},
    {"DestroyerAkizuki", BindDestroyerAkizukiResources}, {"DestroyerAsashio", BindDestroyerAsashioResources},
    {"DestroyerFubuki", BindDestroyerFubukiResources},   {"DestroyerMutsuki", BindDestroyerMutsukiResources},
    {"BattleshipFuso", BindBattleshipFusoResources},     {"BattleshipIse", BindBattleshipIseResources},
    {"BattleshipIse2", BindBattleshipIse2Resources},     {"BattleshipKongo", BindBattleshipKongoResources},
    {"BattleshipYamato", BindBattleshipYamatoResources},
};

// How long each side of the pause handshake sleeps between two checks of the shared state.
constexpr uint32_t kPollMs = 20;

}  // namespace

bool GameApp::LoadGroupInSteps(const std::string& group, bool (*binder)(ResourceManager*))
{
    mResourceManager->BeginGroupLoad(group);
    // One resource per pass, and one count per resource loaded.
    while (mResourceManager->LoadNextInGroup()) {
        ++mLoadTasksDone;
        // A shutdown in mid-group returns false without reporting or setting the load-failed flag.
        if (mShutdown) return false;
    }
    // The binder runs only when no resource of the group failed.
    if (!mResourceManager->HasFailed() && binder(mResourceManager.get())) return true;
    ReportResourceError(false);
    mLoadFailed = true;
    return false;
}

// The groups load in a fixed order: Game, PelloranIcon, Menu, then every ship group, and any
// failure ends the thread's work there.
void GameApp::BackgroundLoad()
{
    plat::DebugOutput("Loading Game res block\n");
    if (!LoadGroupInSteps("Game", BindGameResources)) return;
    plat::DebugOutput("Done.\nLoading PelloranIcon res block\n");
    mResourceManager->SetAllowMissingImages(true);
    plat::DebugOutput("Loading Pelloran Icon res block\n");
    const bool iconLoaded = LoadGroupInSteps("PelloranIcon", BindPelloranIconResources);
    // Reset before the result is checked, so a failed icon load never leaves missing images
    // allowed.
    mResourceManager->SetAllowMissingImages(false);
    if (!iconLoaded) return;
    plat::DebugOutput("Done.\nLoading Menu res block\n");
    // Missing images stay allowed from here on: the menu's and the ships'.
    mResourceManager->SetAllowMissingImages(true);
    if (!LoadGroupInSteps("Menu", BindMenuResources)) return;
    plat::DebugOutput("Done.\n");

    // Reset so the count matches the ship groups bound in this run.
    mShipsLoaded = 0;
    plat::DebugOutput("Started loading ships\n");
    for (int n = 0; n < kShipGroupCount; ++n) {
        const ShipGroup& ship = kShipGroups[n];
        // A ship group loads in one call, so it does not advance the step count; a failure here
        // reports with true and does not set the load-failed flag.
        if (!mResourceManager->LoadGroup(ship.mName) || !ship.mBinder(mResourceManager.get())) {
            ReportResourceError(true);
            return;
        }
        ++mShipsLoaded;
        plat::DebugOutput(FormatString("Loaded %d ships\n", mShipsLoaded.load()));
        // After the last group no pause is offered: mAllShipsLoaded is set next, which also
        // releases a waiting RequestShipLoadingPause, so with 23 groups pauses can only fall after
        // groups 1 to 22.
        if (n + 1 == kShipGroupCount) break;
        WaitIfShipLoadingPaused();
        if (mShutdown) return;
    }
    // The title screen sees this at its next update and hands over to the menu there.
    mAllShipsLoaded = true;
}

void GameApp::WaitIfShipLoadingPaused()
{
    int requested = kShipLoadPauseRequested;
    // Only a pending request becomes Paused, in one atomic step, so a request set just after this
    // check is taken at the next group boundary.
    if (!mShipLoadPause.compare_exchange_strong(requested, kShipLoadPaused)) return;
    plat::DebugOutput("Loading ships paused.\n");
    while (mShipLoadPause != kShipLoadResume && !mShutdown) plat::SleepMs(kPollMs);
    plat::DebugOutput("Loading ships resumed.\n");
}

void GameApp::RequestShipLoadingPause()
{
    // Returns at once when every ship is loaded or loading already holds; otherwise it sets the
    // request and polls until the loading thread reports Paused or finishes its last group.
    if (mAllShipsLoaded || mShipLoadPause == kShipLoadPaused) return;
    mShipLoadPause = kShipLoadPauseRequested;
    plat::DebugOutput("Waiting till current ship finishes loading...\n");
    while (mShipLoadPause != kShipLoadPaused && !mAllShipsLoaded) plat::SleepMs(kPollMs);
    plat::DebugOutput("Done. Loading ships paused.\n");
}

void GameApp::ResumeShipLoading()
{
    // Releases the loading thread's wait; the count grows on every call.
    mShipLoadPause = kShipLoadResume;
    ++mShipLoadHandshakes;
}

}  // namespace Lumo
