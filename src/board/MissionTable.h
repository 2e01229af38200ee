// The missions: rows 0 to 119 are the career, ten campaigns of twelve missions whose twelfth
// is a rank test (campaign 10 ends in two), row 120 is the quick game. The board reads the
// row of its level in place; the game application sets the torpedo supplies at start-up and
// every level start resolves the placeholder values in place.
#pragma once
#include <array>
#include <span>

#include "board/ShipTable.h"

namespace Lumo {

// A text of the game's text table, by id; kNoText where a row has none.
using TextId = int;
inline constexpr TextId kNoText = -1;

inline constexpr int kCareerMissions = 120;
inline constexpr int kQuickGameLevel = 120;
inline constexpr int kMissionRows = 121;
inline constexpr int kBonusKinds = 13;
inline constexpr int kCareerDefaultFlags = 8;  // in bonus kind 0: every flag by career position

// Texts are held as ids of the text table, not as pointers into it: the text table is built
// on its first lookup, after this table's static initializer, so a row could not point into
// it yet. The label and its text id are two fields for the same reason. A trailing integer
// that is 0 in every row and read by nothing is left out.
struct MissionRow {
    const char* mCode;  // the environment file under "environments/"
    // Ordinary missions: "?????? c-m", whose first six characters the HUD overwrites; rank
    // tests and the quick game have no label and name their title by mTitleText.
    const char* mTitle;
    TextId mTitleText;
    int mTimeScale;     // mission time in seconds; -1: by career position
    int mBaseShips;     // generated ships allowed at once before any is sunk; -1: by position
    float mShipSpeed;   // negative: by career position
    int mMissionType;   // 0 ordinary, 1 hospital ship, 2 big target, 3 none may escape, 5 no
                        // misses, 6 merchant hunt, 7 sea objects, 9 blockade
    int mGoalKind;      // 1 to 6
    int mGoalValue;     // goal kind 2: the score to reach; -1 where the kind takes none
    float mPointFactor; // negative: 1.0
    int mTargetShipRow; // big target / goal ship row; in mission type 5 the misses allowed
    int mTargetCount;   // goal kind 4: target kills to make
    int mBonusFlags[kBonusKinds];  // 0 never, 1 may be dropped, 2 on for the whole mission
    TextId mBriefing;
    TextId mTip;        // no screen shows it
    TextId mFailHint;   // replaces the mission-failed title when set
    int mShipAllowed[kShipTypeRows];  // non-zero: the generator may send that ship row
    int mTorpedoSupply;
};

extern std::array<MissionRow, kMissionRows> gMissionTable;

// Level start, the current row: a class group whose first row is allowed with exactly 2
// is allowed as a whole (every row of the group becomes 1).
void ExpandShipClassGroups(MissionRow& row);

// Level start: every career row's placeholders take their values by career position
// (time, ship limit, ship speed, point factor, bonus flags). The quick-game row keeps its own.
void ResolveCareerDefaults(std::span<MissionRow, kMissionRows> table);

}  // namespace Lumo
