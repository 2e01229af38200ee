// PLACEHOLDERS while the board is assembled on parallel branches: each branch deletes the
// definitions it implements, and this file goes once all have landed.
#include "board/Board.h"
#include "board/EffectAnim.h"
#include "board/SeaObject.h"

namespace Lumo {

// Aim path, random range and the floating-object table.
void Board::BuildTorpedoSectors() {}
int Board::RandomInRange(int lo, int) { return lo; }
void Board::BuildSeaObjectTable(SeaObjectSpawnRow[10]) {}

// Sea objects.
void Board::UpdateSeaObjects() {}
void Board::DrawSeaObjects(Graphics*, int) {}

// Effects.
void Board::AddEffect(int, int, int, int, bool, int, const Color&) {}
void Board::AddTextEffect(int, int, int, int, int, const std::string&, Font*) {}
void Board::AddAttachedEffect(int, int, int, int, bool, Ship*, bool) {}
void Board::UpdateEffects() {}

// Drawing and level start.
void Board::Draw(Graphics*) {}
void Board::UnloadLevelResources() {}

}  // namespace Lumo
