// The sound effects of the sound ids and the three tunes.
#pragma once
#include <string>
#include <vector>

#include "LooseFile.h"

namespace contentgen {

// The extension of the file SynthesizeSound writes for the id (with the dot).
std::string SoundExtension(const std::string& id);
// The bytes of the sound file.
std::string SynthesizeSound(const std::string& id);

// "music/MenuTune.ogg", "music/GameTune.ogg" and "music/QuickGameTune.ogg".
std::vector<LooseFile> MusicFiles();

}  // namespace contentgen
