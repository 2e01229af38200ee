// A short-lived picture effect on the board: an explosion or splash, smoke that follows a
// damaged ship, a rising score text, a heart. Each follows one row of the effect-type table.
#pragma once
#include <string>

#include "graphics/Color.h"

namespace Lumo {

class Font;
class Graphics;
class Image;

struct EffectAnimType {
    int id;
    Image** const* frames;  // frameCount references to catalogue image ids; null without images
    int frameCount;
    int offsetX;  // rewritten before each drawing for a centred row
    int offsetY;
    int fadeStart;  // -1: from the first frame
    float scale;
    bool loop;
    bool centre;
    int speed;  // ticks per frame = 100 / speed
    int reserved;
    bool reverse;
};

inline constexpr int kEffectAnimTypeCount = 13;
extern EffectAnimType gEffectAnimTypes[kEffectAnimTypeCount];

class EffectAnim {
public:
    // A plain effect.
    EffectAnim(int type, int x, int y, int layer, bool behindShips, const Color& color);
    EffectAnim() = default;
    void InitText(int type, int x, int y, int layer, int riseStep, const std::string& text, Font* font);
    void InitAttached(int type, int x, int y, int layer, bool behindShips, int shipId, bool mirror);

    void Update();
    void Draw(Graphics* g);

    // The smoke types follow a ship and end when it is gone.
    bool FollowsShip() const { return mType == 8 || mType == 9; }

    int mType = 0;
    int mFrame = 0;
    int mTicksLeft = 0;
    int mFrameCount = 0;
    int mStep = 1;
    int mFirstFrame = 0;
    int mLastFrame = 0;
    Color mColor;
    int mX = 0;
    int mY = 0;
    bool mBehindShips = false;
    int mLayer = 0;  // 1..12 a depth layer, 13 above the torpedoes, 14 above the HUD; 0 never drawn
    bool mFinished = false;
    int mAlpha = 255;
    int mAlphaStep = 0;
    int mFadeIn = 0;
    Font* mFont = nullptr;  // not owned
    std::string mText;
    int mRiseStep = 0;
    int mShipId = 0;  // 0: follows no ship
    int mOffsetX = 0;
    int mOffsetY = 0;
    bool mMirror = false;
};

}  // namespace Lumo
