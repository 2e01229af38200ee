// The game log. Start-up, image accessors and the game call it; this build keeps no log,
// so every call returns at once.
#pragma once
#include <string>

namespace Lumo {

void GameLogOpen();
void GameLogWrite(const std::string& text);
void GameLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Lumo
