/*
 * Advances a widget's glide one update at a time and draws its picture scaled. Update runs the
 * base update and then, only while mMoving is set, StepMovement. StepMovement nudges the scale,
 * moves the exact position across at a fixed speed, snaps the integer position, calls Moved, and
 * on reaching the target snaps there, calls Arrived and clears mMoving.
 */
#include "screens/AnimatedWidget.h"

#include <cmath>
#include <cstdio>

#include "game/DrawUtils.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

namespace {

constexpr float kSpeed = 10.0f;        // pixels per time unit, across only
constexpr float kScaleCloseEnough = 0.1f;
constexpr float kStill = 0.5f;         // a start distance this small means no movement

}  // namespace

void AnimatedWidget::SetName(const char* name) { std::snprintf(mWidgetName, sizeof mWidgetName, "%s", name); }

void AnimatedWidget::Update()
{
    Widget::Update();
    if (mMoving) StepMovement();
}

void AnimatedWidget::StepMovement()
{
    if (std::fabs(mScale - mTargetScale) > kScaleCloseEnough) mScale += mScaleStep;
    // Only the sign of the starting distance picks the direction, never its size. The vertical
    // velocity is always zero, so downDone is always true and arrival rests on the horizontal test
    // alone.
    mVelX = mStartDX > kStill ? kSpeed : mStartDX < -kStill ? -kSpeed : 0.0f;
    mVelY = 0.0f;
    mPosX += mVelX * mTimeStep;
    mPosY += mVelY * mTimeStep;
    Move(RoundToInt(mPosX), RoundToInt(mPosY));
    Moved();

    // Overshoot is caught by comparing the rounded x with the target in the travel direction. For
    // example, moving right from 100 toward 125 at 10 per unit with a time step of 1 gives 110,
    // 120, then 130, which passes 125 and is snapped back to it.
    const bool acrossDone = mVelX == 0.0f || (mVelX > 0.0f && mX >= mTargetX) || (mVelX < 0.0f && mX <= mTargetX);
    if (acrossDone) Move(mTargetX, mY);
    const bool downDone = mVelY == 0.0f || (mVelY > 0.0f && mY >= mTargetY) || (mVelY < 0.0f && mY <= mTargetY);
    if (acrossDone && downDone) {
        mMoving = false;
        Arrived();
    }
    MarkDirtyWithOverlaps();
}

void AnimatedWidget::Draw(Graphics* g)
{
    if (!mAnimImage) return;
    // Halving is done in integers before scaling, so a 101-pixel-wide image at scale 1.0 draws 50
    // wide.
    const int width = int(float(mAnimImage->GetWidth() / 2) * mScale);
    const int height = int(float(mAnimImage->GetHeight() / 2) * mScale);
    g->DrawImage(mAnimImage, mX, mY, width, height);
}

}  // namespace Lumo
