// The sky groups of each time of day, through which the level loader loads and binds the
// sky of a level: row n names the group ending in the digit n, with that group's binder.
#pragma once
#include <string>

#include "catalogue/GroupBinders.h"

namespace Lumo {

struct SkyGroupEntry {
    std::string mGroupName;
    GroupBinder mBinder;
};

extern const SkyGroupEntry gSkyDayGroups[10];
extern const SkyGroupEntry gSkyNightGroups[10];
extern const SkyGroupEntry gSkyEveningGroups[10];
extern const SkyGroupEntry gSkyMorningGroups[10];

}  // namespace Lumo
