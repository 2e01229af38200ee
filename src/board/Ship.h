// One ship crossing the harbour; the board's ship list owns it.
#pragma once
#include <cstdint>

#include "board/ShipTable.h"
#include "graphics/Point.h"

namespace Lumo {

class Image;

enum ShipState { kShipSailing = 0, kShipSinking = 2 };

// A sinking ship goes down in two runs of frames with a pause between them; each ship keeps
// its own, so ships sinking together do not disturb one another.
enum SinkStage { kSinkGoingDown = 0, kSinkHolding = 1, kSinkResumed = 2 };

struct Ship {
    int32_t id = 0;
    int32_t lastTorpedoId = -1;
    float x = 0.0f;        // left edge on screen
    int32_t frameWidth = 0;
    int32_t depth = 0;     // the layer's number
    Image* image = nullptr;
    Image* secondImage = nullptr;  // drawn in place of the frames once the ship is damaged
    int32_t frameCount = 0;
    int32_t hullHeight = 0;  // drawn with its top this far above the waterline
    Image* frames[kMaxShipFrames] = {};
    Image* foamImage = nullptr;
    Image* trailImage = nullptr;
    int32_t animFrame = 0;
    int32_t alpha = 255;
    int32_t hitCount = 0;
    float hitPoints = 1.0f;
    float maxHitPoints = 1.0f;
    float speed = 0.0f;    // pixels per update; negative when sailing left
    int32_t layer = 0;     // 0-based
    int32_t side = 0;      // 0 comes from the right and sails left, 1 the other way
    int32_t state = kShipSailing;
    int32_t sinkFrame = 0;
    int32_t sinkStage = kSinkGoingDown;
    uint32_t sinkHoldUntil = 0;  // board time at which the pause ends
    int32_t foamFrame = 0;
    bool bigTarget = false;
    int32_t typeRow = 0;
    int32_t soundStep = 0;
    bool popupToggle = true;
    bool gone = false;
    bool hospital = false;
    Point offsets[4] = {};
    int32_t kind = 0;
    int32_t escapeCode = 2;
};

}  // namespace Lumo
