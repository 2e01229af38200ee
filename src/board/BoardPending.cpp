// PLACEHOLDERS while the board is assembled on parallel branches: each branch deletes the
// definitions it implements, and this file goes once all have landed.
#include "board/Board.h"

namespace Lumo {

// Environment and level warp.
void Board::ReadEnvironmentConfig(const std::string&, int) {}
void Board::ReadLevelWarp() {}

// Firing.
void Board::FireTorpedo() {}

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
void Board::ApplyAreaBonuses() {}
void Board::HandleShipHits() {}

}  // namespace Lumo
