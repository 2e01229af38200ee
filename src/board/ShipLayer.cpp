/*
 * Holds the starting state of the twelve depth layers, nearest first.
 */
#include "board/ShipLayer.h"

namespace Lumo {

// Each waterline and point value matches gLayerBaseY and gLayerPoints; every speed factor starts
// at 1 and no layer has an occupant.
ShipLayer gShipLayers[kShipLayerCount] = {
    {1, 241, 1.0f, 0, 1000, 0, nullptr},  {2, 231, 1.0f, 0, 1500, 0, nullptr},
    {3, 221, 1.0f, 0, 2000, 0, nullptr},  {4, 211, 1.0f, 0, 2500, 0, nullptr},
    {5, 191, 1.0f, 0, 3000, 0, nullptr},  {6, 181, 1.0f, 0, 3500, 0, nullptr},
    {7, 161, 1.0f, 0, 4000, 0, nullptr},  {8, 151, 1.0f, 0, 5000, 0, nullptr},
    {9, 141, 1.0f, 0, 6000, 0, nullptr},  {10, 133, 1.0f, 0, 7500, 0, nullptr},
    {11, 133, 1.0f, 0, 8500, 0, nullptr}, {12, 133, 1.0f, 0, 10000, 0, nullptr},
};

}  // namespace Lumo
