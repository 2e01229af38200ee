/*
 * Keeps the board's effect animations in one owned list: the three adders build a plain, text or
 * ship-attached effect, and UpdateEffects advances each one per call, moves attached ones with
 * their ship and drops finished ones.
 */
#include <memory>

#include "board/Board.h"
#include "board/EffectAnim.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "game/DrawUtils.h"

namespace Lumo {

namespace {

// The smoke of a stopped ship fades out over the next frame steps.
constexpr int kStoppedSmokeFade = 21;

}  // namespace

void Board::AddEffect(int type, int x, int y, int layer, bool behindShips, int, const Color& color)
{
    mEffects.push_back(std::make_unique<EffectAnim>(type, x, y, layer, behindShips, color));
}

void Board::AddTextEffect(int type, int x, int y, int layer, int riseStep, const std::string& text, Font* font)
{
    auto effect = std::make_unique<EffectAnim>();
    effect->InitText(type, x, y, layer, riseStep, text, font);
    mEffects.push_back(std::move(effect));
}

void Board::AddAttachedEffect(int type, int x, int y, int layer, bool behindShips, Ship* ship, bool mirror)
{
    auto effect = std::make_unique<EffectAnim>();
    // The ship is kept by id rather than by pointer, so UpdateEffects looks it up again on every
    // step.
    effect->InitAttached(type, x, y, layer, behindShips, ship ? ship->id : 0, mirror);
    mEffects.push_back(std::move(effect));
}

void Board::UpdateEffects()
{
    for (auto it = mEffects.begin(); it != mEffects.end();) {
        EffectAnim& effect = **it;
        effect.Update();
        if (effect.FollowsShip()) {
            if (const Ship* ship = FindShip(effect.mShipId)) {
                effect.mOffsetX = RoundToInt(ship->x);
                effect.mOffsetY = gShipLayers[ship->layer].mY;
                if (ship->speed == 0.0f) effect.mAlphaStep = kStoppedSmokeFade;
            } else {
                // The ship is gone, so the effect ends and is erased in this same pass.
                effect.mFinished = true;
            }
        }
        // erase returns the following element, so no effect is skipped after a removal.
        it = effect.mFinished ? mEffects.erase(it) : std::next(it);
    }
}

}  // namespace Lumo
