/*
 * Empty bodies: opening, writing and formatting the log do nothing.
 */
#include "base/GameLog.h"

namespace Lumo {

void GameLogOpen() {}

void GameLogWrite(const std::string&) {}

void GameLogPrintf(const char*, ...) {}

}  // namespace Lumo
