// PLACEHOLDERS while the board is assembled on parallel branches: each branch deletes the
// definitions it implements, and this file goes once all have landed.
#include "board/Board.h"

namespace Lumo {

// Firing.

// Hits.

// Goals.
void Board::SetupMissionGauges() {}
void Board::AdvanceProgressGauge() {}
void Board::ResetProgressGauge() {}
void Board::UpdateTimeLimit() {}
void Board::CheckLevelEnd() {}
void Board::FailMission() {}
void Board::CompleteLevel() {}
void Board::ShowQuickGameScores() {}

// HUD.
void Board::DrawBonusStrip(Graphics*) {}
void Board::DrawHudImages(Graphics*) {}
void Board::DrawScore(Graphics*, bool, int) {}
void Board::DrawHudTexts(Graphics*) {}
void Board::DrawLevelTitle(Graphics*, int, int, bool) {}

}  // namespace Lumo
