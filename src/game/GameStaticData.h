// The game's small fixed tables, set up before the game application exists. The sky groups
// of each time of day are the catalogue's tables (catalogue/SkyGroups.h).
#pragma once
#include <cstdint>
#include <string>

#include "game/Vector2.h"
#include "graphics/Color.h"
#include "graphics/Point.h"

namespace Lumo {

// The board's tint for each time of day: night, morning, day (untinted), evening.
extern const Color gTimeOfDayTints[4];

constexpr int kTorpedoSectors = 26;

// Width and height of the torpedo sprite of each launcher sector.
extern const Vector2 gTorpedoFrameSizes[kTorpedoSectors];

// One sector's torpedo path, as the environment file gives it.
struct TorpedoFrame {
    Vector2 mStart;
    Vector2 mEnd;
    float mSpare = 0.0f;  // read from the file, used by nothing
};
extern TorpedoFrame gTorpedoFrames[kTorpedoSectors];

// One sector's aim line and its boundary with the next sector (none for the last).
struct AimPathRow {
    Vector2 mAimStart;
    Vector2 mAimEnd;
    Vector2 mBoundaryStart;
    Vector2 mBoundaryEnd;
};
extern AimPathRow gAimPath[kTorpedoSectors];

// The default captains of the top ten, best first; the application fills in the names.
struct TopTenDefault {
    std::string name;
    int32_t score = 0;
};
extern TopTenDefault gTopTenDefaults[10];

extern const std::string gMapFileName;

// The default player name (text 156 in the build's language), which the menu proposes for
// the first profile.
extern const char* const gDefaultPlayerName;

// The photo frame, centred in the game area.
constexpr int kPhotoFrameWidth = 170;
constexpr int kPhotoFrameHeight = 155;
Point PhotoFrameCorner(int areaWidth, int areaHeight);

}  // namespace Lumo
