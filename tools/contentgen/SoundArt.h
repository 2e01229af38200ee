// The sound effects of the sound ids.
#pragma once
#include <string>

namespace contentgen {

// The extension of the file SynthesizeSound writes for the id (with the dot).
std::string SoundExtension(const std::string& id);
// The bytes of the sound file.
std::string SynthesizeSound(const std::string& id);

}  // namespace contentgen
