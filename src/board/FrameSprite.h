// An animated sprite over the cels of one image: per-frame delays, forward, backward, back
// and forth or in random order, a repeat limit, a loop range entered after the first pass, a
// lifetime, and tinted, stretched, scaled, float-positioned or rotated drawing.
#pragma once
#include <vector>

#include "graphics/Color.h"
#include "graphics/Rect.h"

namespace Lumo {

class Graphics;
class Image;

class FrameSprite {
public:
    FrameSprite() = default;
    FrameSprite(const FrameSprite&) = delete;
    FrameSprite& operator=(const FrameSprite&) = delete;
    virtual ~FrameSprite() = default;

    // Back to the first frame of the direction, shown, with no pass done and no range; the
    // repeat count and the lifetime stay.
    void Reset();
    void SetDirection(int direction);
    // After the first pass, play only frames first to last - 1.
    void SetLoopRange(int first, int last);
    void SetHidden(bool hidden) { mHidden = hidden; }
    void SetFrame(int frame) { mFrame = frame; }
    // Not owned; the cel count is the larger of the image's row and column counts.
    virtual void SetImage(Image* image);
    virtual void SetFrameCount(int count);
    void SetDelay(int delay);
    void SetFrameDelay(int delay, int frame);
    void SetRandomOrder(bool random);

    bool ConsumeFrameChanged();
    bool IsFinished() const;
    bool GetFlag() const { return mHidden; }
    // The cel to draw.
    int GetValue() const { return mFrameCount == 1 ? 0 : mFrame; }
    // Takes the other's animation state and looks; its per-frame delays and shuffle stay behind.
    void CopyFrom(const FrameSprite& other);

    void Update();

    void Draw(Graphics* g, int x, int y);
    void DrawStretched(Graphics* g, float x, float y, int width, int height);
    void DrawScaled(Graphics* g, float x, float y, float scale);
    void DrawAtFloat(Graphics* g, float x, float y, bool subPixel);
    void DrawRotated(Graphics* g, float x, float y, double angle, bool floatCentre, float centreX, float centreY);

    int mTick = 0;
    int mFrame = 0;
    int mFrameCount = 0;
    int mDelay = 1;        // ticks per frame unless a frame has its own
    int mRepeatCount = 0;  // passes allowed; 0 or less: endless
    int mRepeatsDone = 0;
    int mRangeFirst = 0;
    int mRangeLast = 0;
    int mDirection = 1;  // forward when >= 0
    int mFrameStep = 1;
    int mLifetime = 0;  // ticks; 0: none
    int mLifeTicks = 0;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    bool mHidden = false;
    bool mPingPong = false;
    bool mGoingBack = false;
    bool mOnce = false;
    bool mFinished = false;
    bool mFrameChanged = false;
    bool mRangeActive = false;
    bool mColorize = false;  // additive drawing tinted with mColor
    Color mColor;
    bool mRandomOrder = false;
    Image* mImage = nullptr;
    std::vector<int> mFrameDelays;
    std::vector<int> mShuffle;  // frames not yet shown in this random pass

private:
    bool RepeatsReached() const { return mRepeatCount > 0 && mRepeatsDone >= mRepeatCount; }
    void Stop() { mHidden = mFinished = true; }
    int CurrentDelay() const;
    void StepPingPong(int lo, int hi);
    void StepRandom();
    void StepBackward(int lo, int hi);
    void StepForward(int lo, int hi);
    void RefillShuffle();
    bool Drawable() const { return mImage && !mHidden && !IsFinished(); }
    // The cel out of its strip: across when the image has more columns, else down.
    Rect StripRect() const;
    // Draws through draw, additive and tinted when colourised.
    template <class DrawFn>
    void DrawCel(Graphics* g, DrawFn draw);
};

}  // namespace Lumo
