// Symbolic names of DirectDraw, Direct3D and DirectSound failure codes, for the error texts
// the display and the 3-D layer keep and log.
#pragma once
#include <cstdint>
#include <string>

namespace Lumo {

// The name of a known failure code; any other code as lower-case hexadecimal ("%x").
std::string DirectXResultName(uint32_t code);

}  // namespace Lumo
