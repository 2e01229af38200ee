/*
 * Animates and draws a bar gauge. SetValue either resets the bar or moves only its target, and
 * Update moves the shown value toward that target once per tick. Draw then turns the shown value
 * into a clipped fill. In horizontal bars the drawn fill width mFillShown trails the value by one
 * pixel per frame.
 */
#include "board/ProgressBar.h"

#include <algorithm>

#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

ProgressBar::ProgressBar(int x, int y, int fillOffsetX, int fillOffsetY, Image* frameImage,
                         Image* fillImage, Image* markerImage, Image* altMarkerImage, bool vertical)
    : mX(float(x)), mY(float(y)), mFrameImage(frameImage), mFillImage(fillImage),
      mMarkerImage(markerImage), mAltMarkerImage(altMarkerImage), mFillOffsetX(fillOffsetX),
      mFillOffsetY(fillOffsetY), mVertical(vertical)
{
}

void ProgressBar::SetValue(float value, float maximum)
{
    // A maximum of -1 moves only the target; the current maximum and shown value stay.
    if (maximum == -1.0f) {
        mTarget = std::min(value, mMaximum);
        return;
    }
    mMaximum = maximum;
    mTarget = mValue = value;
    // The fill width is snapped as well, so a reset bar does not slide from its old width.
    mFillShown = int(float(mFillImage->mWidth) * value / maximum);
}

void ProgressBar::SetValueInt(int value, int maximum) { SetValue(float(value), float(maximum)); }

void ProgressBar::CenterAt(int x, int y)
{
    mX = float(x - mFrameImage->mWidth / 2);
    mY = float(y - mFrameImage->mHeight - 5);
}

void ProgressBar::Update()
{
    if (mTarget > mMaximum) mTarget = mMaximum;
    if (mValue < mTarget) {
        const float gap = mTarget - mValue;
        // The step never shrinks while rising. From 0 to 100, the first step is 10; as the gap
        // falls to 90, 80 and so on, the step stays 10, so the value reaches 100 in ten updates.
        mStep = mStep == 0.0f ? gap / 10.0f : std::max(mStep, gap / 10.0f);
        // A gap so small that gap / 10 is zero is closed in one step.
        if (mStep == 0.0f) mStep = gap;
        mValue += mStep;
    } else {
        // Falling is immediate, and the next rise starts its step afresh.
        mStep = 0.0f;
        if (mValue > mTarget) mValue = mTarget;
    }
    if (mValue > mMaximum) mValue = mMaximum;
}

void ProgressBar::Draw(Graphics* g, int yOffset)
{
    const int px = int(mX), py = int(mY);
    if (mFrameImage) g->DrawImage(mFrameImage, px, py + yOffset);
    const float fraction = mValue / mMaximum;
    const int fillWidth = mFillImage->mWidth, fillHeight = mFillImage->mHeight;
    if (mVertical) {
        // Vertical bars fill from the bottom up: the source starts at row fillHeight - h, so the
        // lowest h rows show, and the fill follows the value at once.
        const int h = int(float(fillHeight) * fraction);
        mFillTarget = mFillShown = h;
        g->DrawImage(mFillImage, px + mFillOffsetX, py + mFillOffsetY + fillHeight - h + yOffset,
                     Rect(0, fillHeight - h, fillWidth, h));
        return;
    }
    mFillTarget = int(float(fillWidth) * fraction);
    // Horizontal fills move one pixel per drawing, so going from 40 to 50 pixels takes ten frames.
    if (mFillShown < mFillTarget) ++mFillShown;
    else if (mFillShown > mFillTarget) --mFillShown;
    g->DrawImage(mFillImage, px + mFillOffsetX, py + mFillOffsetY + yOffset,
                 Rect(0, 0, mFillShown, fillHeight));
    // The marker needs the frame's height to centre it vertically, and it rides centred on the
    // fill's right edge.
    if (!mShowMarker || !mFrameImage) return;
    Image* marker = mUseAltMarker && mAltMarkerImage ? mAltMarkerImage : mMarkerImage;
    if (marker)
        g->DrawImage(marker, px + mFillShown - marker->mWidth / 2,
                     py + mFrameImage->mHeight / 2 - marker->mHeight / 2 + yOffset);
}

}  // namespace Lumo
