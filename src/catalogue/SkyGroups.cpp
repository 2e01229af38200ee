/*
 * Four tables, one per time of day, each pairing the ten sky group names with the binders the
 * group list generates for them.
 */
#include "catalogue/SkyGroups.h"

namespace Lumo {

// Row n pairs "SKY_<TIME>n" with BindSky<Time>nResources; e.g. day row 3 is "SKY_DAY3" with
// BindSkyDay3Resources.
#define LUMO_SKY_ROWS(Time, TIME)                                                          \
    {"SKY_" #TIME "0", BindSky##Time##0Resources}, {"SKY_" #TIME "1", BindSky##Time##1Resources}, \
    {"SKY_" #TIME "2", BindSky##Time##2Resources}, {"SKY_" #TIME "3", BindSky##Time##3Resources}, \
    {"SKY_" #TIME "4", BindSky##Time##4Resources}, {"SKY_" #TIME "5", BindSky##Time##5Resources}, \
    {"SKY_" #TIME "6", BindSky##Time##6Resources}, {"SKY_" #TIME "7", BindSky##Time##7Resources}, \
    {"SKY_" #TIME "8", BindSky##Time##8Resources}, {"SKY_" #TIME "9", BindSky##Time##9Resources}

const SkyGroupEntry gSkyDayGroups[10] = {LUMO_SKY_ROWS(Day, DAY)};
const SkyGroupEntry gSkyNightGroups[10] = {LUMO_SKY_ROWS(Night, NIGHT)};
const SkyGroupEntry gSkyEveningGroups[10] = {LUMO_SKY_ROWS(Evening, EVENING)};
const SkyGroupEntry gSkyMorningGroups[10] = {LUMO_SKY_ROWS(Morning, MORNING)};

#undef LUMO_SKY_ROWS

}  // namespace Lumo
