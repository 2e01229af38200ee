// The last player's marker: an empty "<name>.las" whose file name, of any bytes, names the
// player, beside that player's ".sav" of any bytes. Input: the name's bytes, then a zero byte
// and the profile's bytes (no zero byte: no profile file). The game's start reads them; a
// profile that loads is saved again, which must leave the one marker, the player's.
#include "FuzzInput.h"
#include "game/PlayerProfile.h"

#include <cstring>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const std::string name(reinterpret_cast<const char*>(data), end ? size_t(end - data) : size);
    // The files of the input before go first.
    for (const auto& entry : std::filesystem::directory_iterator(fuzzinput::UserDataFolder()))
        std::filesystem::remove_all(entry.path());
    if (name.empty() || name.size() > 200 || name.find('/') != std::string::npos) return 0;
    fuzzinput::WriteUserDataFile(name + ".las", nullptr, 0);
    if (end) fuzzinput::WriteUserDataFile(name + ".sav", end + 1, size_t(data + size - end - 1));

    Lumo::PlayerProfile profile;
    if (!profile.mLoaded) return 0;
    if (!std::memchr(profile.mName, 0, sizeof profile.mName) || !Lumo::IsValidProfileName(profile.mName)) std::abort();
    if (!profile.Save()) return 0;
    const std::vector<Lumo::ProfileFile> markers = Lumo::ListProfileFiles(".las");
    if (markers.size() != 1 || !Lumo::SameProfileName(markers[0].name, profile.mName)) std::abort();
    return 0;
}
