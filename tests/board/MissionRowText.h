// A mission row as one line of text, so a whole row compares at once and a mismatch shows
// which field differs.
#pragma once
#include <sstream>
#include <string>

#include "board/MissionTable.h"

namespace boardtest {

inline std::string Describe(const Lumo::MissionRow& r)
{
    std::ostringstream out;
    out.precision(9);  // every float digit
    out << "code " << (r.mCode ? r.mCode : "(null)") << "; title " << (r.mTitle ? r.mTitle : "(null)")
        << "; title text " << r.mTitleText << "; time " << r.mTimeScale << "; base ships " << r.mBaseShips
        << "; speed " << r.mShipSpeed << "; type " << r.mMissionType << "; goal " << r.mGoalKind << " value "
        << r.mGoalValue << "; points x" << r.mPointFactor << "; target row " << r.mTargetShipRow << " count "
        << r.mTargetCount << "; flags";
    for (int flag : r.mBonusFlags) out << ' ' << flag;
    out << "; briefing " << r.mBriefing << "; tip " << r.mTip << "; fail hint " << r.mFailHint << "; ships ";
    for (int allowed : r.mShipAllowed) out << allowed;
    out << "; torpedoes " << r.mTorpedoSupply;
    return out.str();
}

}  // namespace boardtest
