// PLACEHOLDERS while the board is assembled on parallel branches: each branch deletes the
// definitions it implements, and this file goes once all have landed.
#include "board/Board.h"

namespace Lumo {

// Firing.

// Ships.
void Board::CreateShip(char, int, int, int, float, float) {}
void Board::SpawnTargets() {}
void Board::GenerateShips() {}
void Board::UpdateShips() {}
void Board::UpdateShipFoam() {}
void Board::UpdateShipLimit() {}

// Bonuses.
void Board::ApplyBonus(int, int, int, int) {}
void Board::AddBonus(int) {}
void Board::RemoveBonus(int) {}
void Board::ResetBonuses() {}
void Board::UpdateBonusTimers() {}
void Board::DropRandomBonus(int, int, int) {}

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
