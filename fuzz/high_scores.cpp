// The high-score file of any bytes, read as the game reads it at start-up; a block that
// loads is saved again.
#include "FuzzInput.h"
#include "base/CommonUtils.h"
#include "screens/HighScores.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The file lives in the user-data folder: point it into the scratch folder once.
    static const bool ready = [] {
        setenv("XDG_DATA_HOME", fuzzinput::ScratchFolder().c_str(), 1);
        Lumo::SetUserDataDir();
        return true;
    }();
    (void)ready;
    fuzzinput::WriteScratch("Quellsoft/Torvanel/highscores.la", data, size);
    if (Lumo::LoadHighScores()) Lumo::SaveHighScores();
    return 0;
}
