// PLACEHOLDERS while the board is assembled on parallel branches: each branch deletes the
// definitions it implements, and this file goes once all have landed.
#include "board/Board.h"

namespace Lumo {

// Firing.

// Hits.

}  // namespace Lumo
