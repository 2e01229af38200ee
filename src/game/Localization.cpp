// STAND-IN until the text table joins this folder (see Localization.h): text 156 of the
// Russian build, the default player name.
#include "game/Localization.h"

namespace Lumo {

const char* Localization::GetCString(int id)
{
    return id == 156 ? "\xC8\xE3\xF0\xEE\xEA" : "Localization Error C";
}

}  // namespace Lumo
