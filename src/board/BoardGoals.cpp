// How a mission is won or lost: the two goal gauges, the mission clock, the decision taken
// once per game step, and the two outcomes with their profile and record updates. The
// outcome dialogs are asked for through three small openers at the end of this file.
#include "board/Board.h"

#include "base/CommonUtils.h"
#include "base/Saturating.h"
#include "board/ProgressBar.h"
#include "catalogue/ResourceIds.h"
#include "game/DrawUtils.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Image.h"
#include "platform/DebugLog.h"
#include "screens/HighScores.h"
#include "screens/HighScoresDialog.h"
#include "screens/MissionFailedDialog.h"
#include "screens/OutcomeDialog.h"
#include "screens/RankDialog.h"
#include "shell/ErrorLog.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

namespace {

constexpr int kGoalSurvive = 1;
constexpr int kGoalScore = 2;
constexpr int kGoalHits = 3;
constexpr int kGoalTarget = 4;
constexpr int kGoalClearObjects = 5;
constexpr int kGoalTraders = 6;

constexpr int kMissionTypeNoEscape = 3;
constexpr int kMissionTypeCostlyMisses = 5;
constexpr int kMissionTypeTraders = 6;

constexpr int kEndCountdownUpdates = 400;
constexpr int kLastCampaignLevel = 119;
constexpr int kCampaignLength = 12;
constexpr int kFailedEffect = 5;
constexpr int kTopLayer = 14;

// Texts of the failure dialog.
constexpr int kHospitalHitText = 31;
constexpr int kLivesLeftText = 32;
constexpr int kLifeLeftText = 33;
constexpr int kRestartText = 34;
constexpr int kGameOverText = 36;
constexpr int kReplayCampaignText = 37;
constexpr int kShipEscapedText = 103;
constexpr int kMissedText = 175;
constexpr int kTraderEscapedText = 176;
constexpr int kNotEnoughPointsText = 204;

constexpr int kEnglishCode = 0;
constexpr int kRussianCode = 3;

enum LevelEnd { kGoOn = -1, kFailed = 0, kWon = 1 };

const std::string& Text(int id) { return Localization::GetString(id); }

// The lives line: "%d Life Left" or "%d Lives Left", as the build's language counts.
std::string LivesLine(int left)
{
    const bool single = left >= 2 || gLanguageCode == kRussianCode || (left == 1 && gLanguageCode == kEnglishCode);
    return FormatString(Text(single ? kLifeLeftText : kLivesLeftText).c_str(), left);
}

}  // namespace

int Board::CampaignStart(int level)
{
    const int first = level / kCampaignLength * kCampaignLength;
    return first > kCareerMissions ? 0 : first;
}

int Board::RemainingClock() const
{
    const int64_t remaining = int64_t(mGameDuration) - int64_t(GetTickDelta(mGameStartTime, mNow));
    return int(std::max<int64_t>(remaining, 0));
}

void Board::SetupMissionGauges()
{
    const MissionRow& row = Row();
    switch (row.mGoalKind) {
    case kGoalScore: mScoreGauge->SetValueInt(0, row.mGoalValue); break;
    case kGoalTarget: mScoreGauge->SetValueInt(0, row.mTargetCount); break;
    case kGoalHits: plat::DebugOutput("ERROR NUMBER FIVE - find me asap, crytical\n"); break;
    default: break;
    }
}

void Board::AdvanceProgressGauge()
{
    if (Row().mGoalKind == kGoalHits && mGoalHalfReached) {
        // While the pace is measured the gauge shows the seconds gone.
        mScoreGauge->SetValue(mMissionGauge->mMaximum - mMissionGauge->GetValue(), -1.0f);
        return;
    }
    mScoreGauge->SetValue(mScoreGauge->mTarget + 1.0f, -1.0f);
}

void Board::ResetProgressGauge()
{
    if (Row().mGoalKind != kGoalHits) plat::DebugOutput("ERROR N, FIX ME\n");
    mScoreGauge->SetValue(0.0f, mMissionGauge->mMaximum);
}

void Board::UpdateTimeLimit()
{
    if (mLevelOver) return;
    const int remaining = RemainingClock();
    if (remaining != 0) {
        mClockShown = true;
        mClockMinutes = remaining / 60000;
        mClockSeconds = remaining / 1000 % 60;
        if (mClockMinutes == 0 && mClockSeconds < 11) mClockBlink = remaining % 1000 >= 301;
    }
    const int goal = Row().mGoalKind;
    if (goal >= kGoalSurvive && goal <= kGoalTraders && goal != kGoalClearObjects)
        mMissionGauge->SetValue(float(remaining / 1000), -1.0f);
}

int Board::DecideByGoal()
{
    const MissionRow& row = Row();
    const bool clockOut = mMissionGauge->GetValue() == 0.0f;
    switch (row.mGoalKind) {
    case kGoalSurvive:
    case kGoalTraders:
        if (clockOut) return kWon;
        return row.mGoalKind == kGoalTraders && mMerchantEscaped ? kFailed : kGoOn;
    case kGoalScore:
        if (RemainingClock() < 1) return mScore < row.mGoalValue ? kFailed : kWon;
        return mScore >= row.mGoalValue ? kWon : kGoOn;
    case kGoalHits:
        if (mLevelOver) return kGoOn;
        if (mScoreGauge->IsFull()) {
            mLevelOver = true;
            mEndCountdown = kEndCountdownUpdates;
            return kGoOn;
        }
        return clockOut ? kFailed : kGoOn;
    case kGoalTarget:
        if (clockOut && !mTargetSunk) return kFailed;
        if (mTargetSunk && mEndCountdown == -1 && !mLevelOver) {
            mLevelOver = true;
            mEndCountdown = kEndCountdownUpdates;
        }
        return kGoOn;
    case kGoalClearObjects:
        if (mSeaObjects.empty()) return kWon;
        return RemainingClock() == 0 ? kFailed : kGoOn;
    default: return kGoOn;
    }
}

void Board::CheckLevelEnd()
{
    if (mLevelNotStarted || mWaitingForStart) return;
    int result = mForceWin ? int(kWon) : DecideByGoal();
    if (mHospitalShipHit) {
        result = kFailed;
        mHospitalCounter = 1;
    } else if (mMissionType == kMissionTypeNoEscape) {
        result = RemainingClock() < 1 ? kWon : mShipsEscaped == 0 ? kGoOn : kFailed;
    } else if (mMissionType == kMissionTypeCostlyMisses && mLostTorpedoCount > Row().mTargetShipRow) {
        result = kFailed;
    }
    if (result == kFailed) FailMission();
    else if (result == kWon) WinMission();
}

void Board::WinMission()
{
    mLevelTime = GetTickDelta(mGameStartTime, mNow);
    PlayerProfile& profile = *mApp->mProfile;
    if (mQuickGame) {
        InsertTopTen(mScore, profile.mName, profile.mRank);
        ShowQuickGameScores();
        return;
    }
    // Only a career mission moves the career on.
    profile.mPlaySeconds = SaturatingAdd(profile.mPlaySeconds, int32_t(mLevelTime / 1000));
    profile.mTotalScore = SaturatingAdd(profile.mTotalScore, mShownScore);
    profile.mLevel = profile.mLevel + 1 > kLastCareerLevel ? 0 : profile.mLevel + 1;
    UpdateRankRecord(profile.mName, profile.mRank, mScore);
    CompleteLevel();
}

void Board::CompleteLevel()
{
    mMissionWon = true;
    mApp->PlaySoundPanned(APPLAUSE_SND, 0.0f, 1.0f, false);
    mLevelTime = GetTickDelta(mGameStartTime, mNow);
    // A new record is kept at once: the player has seen it, and the game may end before
    // anything else is saved.
    if (UpdateLevelRecord(*mApp->mProfile, mLevel, mShownScore, int(mLevelTime / 1000))) SaveHighScores();
    OpenRankDialog();
    HoldForOutcomeDialog(true);
}

void Board::ShowQuickGameScores()
{
    mMissionWon = true;
    mApp->PlaySoundPanned(HIGH_SCORES_SND, 0.0f, 1.0f, false);
    OpenHighScoresDialog();
    HoldForOutcomeDialog(true);
}

void Board::HoldForOutcomeDialog(bool freeCursor)
{
    // Play stops under the dialog; only the animations run on.
    if (freeCursor) mApp->mWantCursorClip = false;
    SetDialogWindowActive(true);
    SetOnlyAnimsRunAsDialogActive(true);
    SetAbsTimeOfDialogStart(int(mNow));
}

void Board::FailMission()
{
    std::string cause1, cause2, title;
    PlayerProfile& profile = *mApp->mProfile;
    const MissionRow& row = Row();

    if (profile.mLives == 1) {
        // The last life: the file already holds the campaign's restart, so quitting under
        // the dialog cannot keep the lost mission. The board's end takes the life in memory.
        const int lives = profile.mLives, level = profile.mLevel;
        profile.mLives = 3;
        profile.mLevel = CampaignStart(mLevel);
        profile.Save();
        profile.mLives = lives;
        profile.mLevel = level;
    }

    AddEffect(kFailedEffect, 225, 14, kTopLayer, false, 0, Color(255, 255, 255));
    mApp->PlaySoundPanned(EXPLOSION_DRY_BIG_SND, 0.0f, 1.0f, false);
    mScoreFadeStep = -2;

    if (profile.mLives == 1) {
        cause1 = Text(kGameOverText);
        cause2 = Text(kReplayCampaignText);
    } else if (mHospitalShipHit) {
        title = Text(kHospitalHitText);
    } else if (mMissionType == kMissionTypeNoEscape) {
        cause1 = Text(kShipEscapedText);
        cause2 = Text(kRestartText);
    } else if (mMissionType == kMissionTypeCostlyMisses) {
        cause1 = Text(kMissedText);
        cause2 = Text(kRestartText);
    } else if (row.mGoalKind == kGoalScore) {
        cause1 = Text(kNotEnoughPointsText);
        cause2 = Text(kRestartText);
    } else if (mMissionType == kMissionTypeTraders) {
        cause1 = Text(kTraderEscapedText);
        cause2 = Text(kRestartText);
    } else if (profile.mLives - 1 >= 1) {
        cause1 = LivesLine(profile.mLives - 1);
        cause2 = Text(kRestartText);
    }
    if (row.mFailHint != kNoText && !Text(row.mFailHint).empty()) title = Text(row.mFailHint);

    mMissionFailed = true;
    mApp->PlaySoundPanned(FIREWORK_SND, 0.0f, 1.0f, false);
    OpenMissionFailedDialog(cause1, cause2, title);
    // The board's aim is where the player left the mouse, so the cursor shows up there.
    HoldForOutcomeDialog(false);
}

namespace {

// An outcome dialog takes the board's place in front, as dialog 19, sized as its picture
// and centred unless placed.
void AddOutcomeDialog(GameApp* app, Dialog* dialog, Image* picture)
{
    const int w = picture ? picture->GetWidth() : gGameWidth / 2, h = picture ? picture->GetHeight() : gGameHeight / 2;
    dialog->Resize((gGameWidth - w) / 2, (gGameHeight - h) / 2, w, h);
    app->AddDialogWithId(OutcomeDialog::kDialogId, dialog);
}

}  // namespace

void Board::OpenRankDialog() { AddOutcomeDialog(mApp, new RankDialog(this), IMAGE_RANK_DIALOG_BACK); }

void Board::OpenMissionFailedDialog(const std::string& cause1, const std::string& cause2, const std::string& title)
{
    auto* dialog = new MissionFailedDialog(this, cause1.c_str(), cause2.c_str(), title.c_str());
    dialog->Resize(gGameWidth / 2 - 450, gGameHeight / 2 - 140, 900, 280);
    mApp->AddDialogWithId(OutcomeDialog::kDialogId, dialog);
}

void Board::OpenHighScoresDialog() { AddOutcomeDialog(mApp, new HighScoresDialog(this, nullptr), IMAGE_SCORES_BACK); }

}  // namespace Lumo
