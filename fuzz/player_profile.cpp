// A player's ".sav" file of any bytes, read as the game reads the last player's profile.
#include "FuzzInput.h"
#include "game/PlayerProfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::WriteUserDataFile("Fuzz.sav", data, size);
    Lumo::PlayerProfile profile;
    if (profile.Load("Fuzz")) {
        // Whatever the file held, the volumes handed on are numbers in 0..1.
        for (double volume : {profile.mSfxVolume, profile.mMusicVolume})
            if (!(volume >= 0.0 && volume <= 1.0)) std::abort();
        profile.SetName(profile.mName);
        Lumo::PlayerProfile::ListProfiles();
    }
    return 0;
}
