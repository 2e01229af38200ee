/*
 * Advances an animation over the cels of one image and draws its current cel. Update counts ticks,
 * stops the sprite once its lifetime runs out, picks the frame bounds (the loop range only after
 * the first pass) and, on every CurrentDelay-th tick, hands off to one stepper. Each stepper moves
 * mFrame, counts finished passes in mRepeatsDone and calls Stop when mOnce or the repeat limit is
 * reached. Every drawing call goes through DrawCel, which skips a sprite that has no image, is
 * hidden or is finished. Set the frame count before per-frame delays, since SetFrameDelay ignores
 * frames outside the delay table.
 */
#include "board/FrameSprite.h"

#include <algorithm>
#include <numeric>

#include "base/MersenneRand.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

void FrameSprite::Reset()
{
    mHidden = false;
    mFrame = mDirection < 0 ? mFrameCount - 1 : 0;
    mFinished = false;
    mRepeatsDone = 0;
    mRangeFirst = 0;
    mRangeLast = mFrameCount;
    mRangeActive = false;
    mLifeTicks = 0;
}

void FrameSprite::SetDirection(int direction)
{
    mDirection = direction;
    if (direction < 0) mFrame = mFrameCount - 1;
}

void FrameSprite::SetLoopRange(int first, int last)
{
    mRangeActive = true;
    mRangeFirst = first;
    mRangeLast = last;
}

void FrameSprite::SetImage(Image* image)
{
    mImage = nullptr;
    mFrame = 0;
    // SetFrameCount runs while mImage is still null, so the image is attached only after the new
    // count, frame and delay table are in place.
    if (image) SetFrameCount(std::max(image->mNumRows, image->mNumCols));
    mImage = image;
}

void FrameSprite::SetFrameCount(int count)
{
    mFrameCount = count;
    mFrame = mDirection < 0 ? count - 1 : 0;
    // A negative count leaves the delay table empty, so every frame falls back to mDelay.
    mFrameDelays.assign(size_t(std::max(count, 0)), mDelay);
}

void FrameSprite::SetDelay(int delay)
{
    mDelay = delay;
    std::fill(mFrameDelays.begin(), mFrameDelays.end(), delay);
}

void FrameSprite::SetFrameDelay(int delay, int frame)
{
    if (frame >= 0 && size_t(frame) < mFrameDelays.size()) mFrameDelays[size_t(frame)] = delay;
    // mDelay also changes, so sprites with fewer than two frames and any later SetFrameCount use
    // this delay.
    mDelay = delay;
}

void FrameSprite::SetRandomOrder(bool random)
{
    mRandomOrder = random;
    if (random) RefillShuffle();
}

void FrameSprite::RefillShuffle()
{
    mShuffle.resize(size_t(std::max(mFrameCount, 0)));
    std::iota(mShuffle.begin(), mShuffle.end(), 0);
}

bool FrameSprite::ConsumeFrameChanged()
{
    const bool changed = mFrameChanged;
    mFrameChanged = false;
    return changed;
}

bool FrameSprite::IsFinished() const { return mFinished || (mRepeatCount >= 1 && mRepeatsDone >= mRepeatCount); }

void FrameSprite::CopyFrom(const FrameSprite& other)
{
    // Copying onto itself would reset mFrame through SetFrameCount, so it returns early.
    if (&other == this) return;
    mLifetime = other.mLifetime;
    mFrameCount = other.mFrameCount;
    mTick = other.mTick;
    mGoingBack = other.mGoingBack;
    mOnce = other.mOnce;
    mFrameChanged = other.mFrameChanged;
    mDelay = other.mDelay;
    // mFrame is not copied: SetFrameCount, and SetImage after it, put it at the start of this
    // sprite's direction as it was before mDirection is copied below.
    SetFrameCount(other.mFrameCount);
    mHidden = other.mHidden;
    mPingPong = other.mPingPong;
    if (other.mImage) SetImage(other.mImage);
    mRepeatCount = other.mRepeatCount;
    mRepeatsDone = other.mRepeatsDone;
    mRangeFirst = other.mRangeFirst;
    mRangeLast = other.mRangeLast;
    mDirection = other.mDirection;
    mFrameStep = other.mFrameStep;
    mRangeActive = other.mRangeActive;
    mOffsetX = other.mOffsetX;
    mOffsetY = other.mOffsetY;
    mColorize = other.mColorize;
    mColor = other.mColor;
}

int FrameSprite::CurrentDelay() const
{
    int delay = mDelay;
    // A single-frame sprite uses mDelay, because its delay table is ignored.
    if (mFrameCount >= 2 && mFrame >= 0 && size_t(mFrame) < mFrameDelays.size()) delay = mFrameDelays[size_t(mFrame)];
    // A delay below one would divide by zero; such a frame steps every tick.
    return std::max(delay, 1);
}

void FrameSprite::Update()
{
    // mTick advances even while hidden, so the delay phase keeps running when the sprite is
    // hidden.
    ++mTick;
    if (mLifetime > 0 && !mHidden && !mFinished && ++mLifeTicks >= mLifetime) Stop();
    if (mHidden || mFinished) return;

    // The first pass (there and back for ping-pong) plays every frame before the range applies.
    int lo = 0, hi = mFrameCount;
    // Ping-pong needs two passes here, since each turn counts as a pass.
    if (mRangeActive && mRepeatsDone >= (mPingPong ? 2 : 1)) {
        lo = mRangeFirst;
        hi = mRangeLast;
    }
    // With delay 3, the frame steps on ticks 3, 6, 9 and so on.
    if (mTick % CurrentDelay() != 0) return;
    if (mRepeatCount > 0 && mRepeatsDone > mRepeatCount) return;

    mFrameChanged = true;
    if (mPingPong && !mRandomOrder) StepPingPong(lo, hi);
    else if (mRandomOrder) StepRandom();
    else if (mDirection < 0) StepBackward(lo, hi);
    else StepForward(lo, hi);
    // A one-frame sprite never reports a change, even though the steppers run.
    if (mFrameCount == 1) mFrameChanged = false;
}

void FrameSprite::StepPingPong(int lo, int hi)
{
    if (mGoingBack) {
        mFrame -= mFrameStep;
        if (mFrame >= lo) return;
        ++mRepeatsDone;
        // The frame lo was shown on the previous step, so the forward run resumes at lo + 1. With
        // frames 0..3 the order is 0,1,2,3,2,1,0,1.
        mFrame = mFrameCount == 1 ? 0 : lo + 1;
        mGoingBack = false;
        if (mOnce || RepeatsReached()) {
            mFrame = lo;
            Stop();
        }
        return;
    }
    mFrame += mFrameStep;
    if (mFrame < hi) return;
    ++mRepeatsDone;
    // The frame hi - 1 was just shown, so the turn goes to hi - 2.
    mFrame = mFrameCount == 1 ? 0 : hi - 2;
    mGoingBack = true;
    if (RepeatsReached()) Stop();
}

void FrameSprite::StepRandom()
{
    // An empty shuffle means every frame of the pass has been shown; a frame is still picked after
    // Stop, but it is hidden.
    if (mShuffle.empty()) {
        ++mRepeatsDone;
        if (mOnce || RepeatsReached()) Stop();
        RefillShuffle();
        // A frame count of zero or less refills nothing, so the frame stays where it is.
        if (mShuffle.empty()) return;
    }
    const size_t pick = RandomNext() % mShuffle.size();
    mFrame = mShuffle[pick];
    mShuffle.erase(mShuffle.begin() + std::ptrdiff_t(pick));
}

// Wraps below lo to the last frame of the pass, so a backward pass shows the same frames as
// a forward one, lo included.
void FrameSprite::StepBackward(int lo, int hi)
{
    mFrame -= mFrameStep;
    if (mFrame >= lo) return;
    // During the first pass hi is the full count, but the wrap already lands in the range. With 8
    // frames and range 2..5, the order is 7..0, then 4,3,2,4.
    mFrame = (mRangeActive ? mRangeLast : hi) - 1;
    ++mRepeatsDone;
    if (mOnce || RepeatsReached()) Stop();
}

void FrameSprite::StepForward(int lo, int hi)
{
    mFrame += mFrameStep;
    if (mFrame < hi) return;
    // With 8 frames and range 2..5, the order is 0..7, then 2,3,4,2,3,4.
    mFrame = mRangeActive ? mRangeFirst : lo;
    ++mRepeatsDone;
    if (mOnce || RepeatsReached()) Stop();
}

Rect FrameSprite::StripRect() const
{
    const int w = mImage->GetCelWidth(), h = mImage->GetCelHeight(), cel = GetValue();
    // With 1 row and 8 columns, cel 3 starts at x = 3 * w.
    if (mImage->mNumCols >= mImage->mNumRows) return Rect(cel * w, 0, w, h);
    return Rect(0, cel * h, w, h);
}

template <class DrawFn>
void FrameSprite::DrawCel(Graphics* g, DrawFn draw)
{
    if (!Drawable()) return;
    if (!mColorize) {
        draw();
        return;
    }
    g->SetDrawMode(1);
    g->SetColor(mColor);
    g->SetTintImages(true);
    draw();
    // Mode and tint are reset, but the colour stays set on g.
    g->SetDrawMode(0);
    g->SetTintImages(false);
}

void FrameSprite::Draw(Graphics* g, int x, int y)
{
    DrawCel(g, [&] { g->DrawCelImage(mImage, int(float(x) + mOffsetX), int(float(y) + mOffsetY), GetValue()); });
}

void FrameSprite::DrawStretched(Graphics* g, float x, float y, int width, int height)
{
    DrawCel(g, [&] { g->DrawCelImage(mImage, Rect(int(x + mOffsetX), int(y + mOffsetY), width, height), GetValue()); });
}

void FrameSprite::DrawScaled(Graphics* g, float x, float y, float scale)
{
    if (!Drawable()) return;
    // The Drawable check comes first, because the size is read from mImage, which may be null.
    DrawStretched(g, x, y, int(float(mImage->GetCelWidth()) * scale), int(float(mImage->GetCelHeight()) * scale));
}

void FrameSprite::DrawAtFloat(Graphics* g, float x, float y, bool subPixel)
{
    DrawCel(g, [&] {
        // Only the sub-pixel path takes its source rectangle from StripRect; the other path lets
        // Graphics pick the cel.
        if (subPixel) g->DrawImageAtFloat(mImage, x + mOffsetX, y + mOffsetY, StripRect());
        else g->DrawCelImage(mImage, int(x + mOffsetX), int(y + mOffsetY), GetValue());
    });
}

void FrameSprite::DrawRotated(Graphics* g, float x, float y, double angle, bool floatCentre, float centreX,
                              float centreY)
{
    DrawCel(g, [&] {
        if (floatCentre) {
            const Rect src = StripRect();
            g->DrawImageRotatedF(mImage, x + mOffsetX, y + mOffsetY, angle, centreX, centreY, &src);
        } else {
            const Rect src = mImage->GetCelRect(GetValue());
            // On this path the centre is truncated to whole pixels.
            g->DrawImageRotated(mImage, int(x + mOffsetX), int(y + mOffsetY), angle, int(centreX), int(centreY), &src);
        }
    });
}

}  // namespace Lumo
