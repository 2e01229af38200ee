// The twelve depth layers on which ships sail, nearest first. The environment file gives
// each layer its speed factor; the waterlines are fixed, and the level start sets the points.
#pragma once

namespace Lumo {

struct Ship;

inline constexpr int kShipLayerCount = 12;

struct ShipLayer {
    int mNumber;         // counted from 1; a new ship keeps it as its depth
    int mY;              // the layer's waterline on screen
    float mSpeedFactor;  // multiplies the movement and the foam rate of its ships
    int mUnused;
    int mPoints;         // points of a ship sunk on this layer
    int mSecond;         // read from the file, used by nothing
    Ship* mOccupant;     // the ship on the layer; the board's ship list owns it
};

extern ShipLayer gShipLayers[kShipLayerCount];

// The waterlines, whatever an environment file says.
inline constexpr int gLayerBaseY[kShipLayerCount] = {241, 231, 221, 211, 191, 181, 161, 151, 141, 133, 133, 133};

// The points a level start gives the layers.
inline constexpr int gLayerPoints[kShipLayerCount] = {1000, 1500, 2000, 2500, 3000, 3500,
                                                      4000, 5000, 6000, 7500, 8500, 10000};

}  // namespace Lumo
