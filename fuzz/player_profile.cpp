// A player's ".sav" file of any bytes, read as the game reads the last player's profile.
#include "FuzzInput.h"
#include "game/PlayerProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::WriteUserDataFile("Fuzz.sav", data, size);
    Lumo::PlayerProfile profile;
    if (profile.Load("Fuzz")) {
        profile.SetName(profile.mName);
        Lumo::PlayerProfile::ListProfiles();
    }
    return 0;
}
