// A player's ".sav" file of any bytes, read as the game reads the last player's profile.
#include "FuzzInput.h"
#include "base/CommonUtils.h"
#include "game/PlayerProfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The profiles live in the user-data folder: point it into the scratch folder once.
    static const bool ready = [] {
        setenv("XDG_DATA_HOME", fuzzinput::ScratchFolder().c_str(), 1);
        Lumo::SetUserDataDir();
        return true;
    }();
    (void)ready;
    fuzzinput::WriteScratch("Quellsoft/Torvanel/Fuzz.sav", data, size);
    Lumo::PlayerProfile profile;
    if (profile.Load("Fuzz")) {
        profile.SetName(profile.mName);
        Lumo::PlayerProfile::ListProfiles();
    }
    return 0;
}
