/*
 * Defines the fixed tables and values GameStaticData.h declares; the torpedo frames and aim path
 * have static storage, so they start zeroed until something fills them.
 */
#include "game/GameStaticData.h"

#include "game/Localization.h"

namespace Lumo {

const Color gTimeOfDayTints[4] = {
    Color(29, 112, 225, 255), Color(192, 193, 135, 255), Color(255, 255, 255, 255),
    Color(255, 148, 106, 255)};

const Vector2 gTorpedoFrameSizes[kTorpedoSectors] = {
    {16, 34}, {17, 32}, {19, 35}, {21, 33}, {23, 34}, {24, 33}, {27, 34}, {28, 33}, {29, 34},
    {29, 33}, {30, 33}, {35, 34}, {32, 34}, {33, 32}, {37, 33}, {37, 33}, {39, 33}, {42, 32},
    {41, 32}, {43, 33}, {45, 32}, {47, 31}, {47, 31}, {51, 33}, {51, 33}, {54, 32}};

TorpedoFrame gTorpedoFrames[kTorpedoSectors];

AimPathRow gAimPath[kTorpedoSectors];

// Default scores fall from 3,500,000 to 500,000; the names stay empty here.
TopTenDefault gTopTenDefaults[10] = {
    {"", 3500000}, {"", 3000000}, {"", 2500000}, {"", 2000000}, {"", 1750000},
    {"", 1500000}, {"", 1250000}, {"", 1000000}, {"", 800000},  {"", 500000}};

const std::string gMapFileName = "map.dat";

// The text table builds itself on its first lookup, so this may run in any order.
const char* const gDefaultPlayerName = Localization::GetCString(156);

Point PhotoFrameCorner(int areaWidth, int areaHeight)
{
    // Integer halves truncate: a 1280 by 720 area puts the corner at (555, 282).
    return {(areaWidth - kPhotoFrameWidth) / 2, (areaHeight - kPhotoFrameHeight) / 2};
}

}  // namespace Lumo
