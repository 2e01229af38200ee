// The high-score file of any bytes, read as the game reads it at start-up; a block that
// loads is saved again.
#include "FuzzInput.h"
#include "screens/HighScores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::WriteUserDataFile("highscores.la", data, size);
    if (Lumo::LoadHighScores()) Lumo::SaveHighScores();
    return 0;
}
