// STAND-IN until the text table joins this folder: only the lookup the player profiles use,
// declared as the text table declares it. Replace this file and Localization.cpp with the
// text table's own.
#pragma once

namespace Lumo::Localization {

const char* GetCString(int id);

}  // namespace Lumo::Localization
