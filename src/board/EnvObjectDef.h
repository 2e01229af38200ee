// One background object of an environment (an island, a pier): a still picture and an
// animated one, each switched on or off and placed in a depth layer, and an obstacle band
// that stops torpedoes (obstacle y -1: none).
#pragma once

namespace Lumo {

inline constexpr int kEnvObjectCount = 5;

struct EnvObjectDef {
    int mStillSwitch = 0;
    int mAnimSwitch = 0;
    int mStillX = 0;
    int mStillY = 0;
    int mAnimX = 0;
    int mAnimY = 0;
    int mStillLayer = 0;
    int mAnimLayer = 0;
    int mObstacleY = -1;
    int mObstacleLeftX = 0;
    int mObstacleRightX = 0;
    int mSpare[2] = {0, 0};  // not read from the file
};

}  // namespace Lumo
