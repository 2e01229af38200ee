// PLACEHOLDERS while the board is assembled on parallel branches: each branch deletes the
// definitions it implements, and this file goes once all have landed.
#include "board/Board.h"
#include "board/EffectAnim.h"
#include "board/SeaObject.h"

namespace Lumo {

// Environment and level warp.
void Board::ReadEnvironmentConfig(const std::string&, int) {}
void Board::ReadLevelWarp() {}

// Effects.
void Board::AddEffect(int, int, int, int, bool, int, const Color&) {}
void Board::AddTextEffect(int, int, int, int, int, const std::string&, Font*) {}
void Board::AddAttachedEffect(int, int, int, int, bool, Ship*, bool) {}
void Board::UpdateEffects() {}
void EffectAnim::Draw(Graphics*) {}

}  // namespace Lumo
