// One torpedo in flight; the board's torpedo list owns it.
#pragma once
#include <cstdint>

#include "game/Vector2.h"

namespace Lumo {

class Image;

struct Torpedo {
    int32_t id = 0;
    Vector2 start;  // launch point of its path
    Vector2 end;    // far point; it runs from start toward end
    Vector2 pos;
    int32_t record[4] = {0, 0, 0, 1};
    int32_t alpha = 255;  // lowered with the distance run
    int32_t travel = 0;
    float depth = 0.0f;   // perspective scale of its pictures
    bool alive = true;
    float speed = 1.0f;
    int32_t kind = 0;     // 0 to 9; kinds 5 to 9 are laser shots
    Image* image = nullptr;
    Image* wakeImage = nullptr;
    int32_t sector = 0;
    bool laser = false;
    float factor = 1.0f;  // damage dealt to a ship's hit points
    bool bounced = false;
    int32_t hits = 0;
    // Drawing state: a spent torpedo fades out white; the pointer shows where it runs.
    bool fading = false;
    bool mirror = false;
    int32_t pointerAlpha = 0;
};

// Where a torpedo at `at` is one update later on its path from start toward end: the step
// shrinks with its height on the screen, so it slows toward the horizon.
inline Vector2 TorpedoStep(const Vector2& start, const Vector2& end, const Vector2& at, float speed)
{
    return {at.mX + (end.mX - start.mX) / 110000.0f * at.mY * speed,
            at.mY + (end.mY - start.mY) / 110000.0f * at.mY * speed};
}

}  // namespace Lumo
