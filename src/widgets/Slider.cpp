/*
 * Holds a value from 0 to 1, shown as a thumb image placed along the free room of the track, which
 * is the slider's length less the thumb's. A press on the thumb starts a drag that remembers where
 * the thumb was taken. Each drag step turns the thumb's new offset back into a value and reports
 * it when it changes. A press elsewhere jumps the value without reporting, and every release
 * reports the current value. The track image is drawn as three cels: two fixed ends and a tiled
 * middle.
 */
#include "widgets/Slider.h"

#include <algorithm>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/SliderListener.h"
#include "widgets/WidgetAppLink.h"

namespace Lumo {

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage) {}

void Slider::SetValue(double value) {
    mVal = std::clamp(value, 0.0, 1.0);
    MarkDirtyWithOverlaps();
}

// A truncated share of the free room: width 100, thumb 20 and value 0.5 give an offset of 40.
int Slider::ThumbOffset() {
    if (mHorizontal) return int((mWidth - mThumbImage->GetWidth()) * mVal);
    return int((mHeight - mThumbImage->GetHeight()) * mVal);
}

bool Slider::OnThumb(int x, int y) {
    const int offset = ThumbOffset();
    const int along = mHorizontal ? x : y;
    const int size = mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
    return along >= offset && along < offset + size;
}

void Slider::Draw(Graphics* g) {
    const int w = mWidth, h = mHeight;
    if (mTrackImage) {
        // The track image holds three cels side by side for a horizontal slider and stacked for a
        // vertical one, so a 30 by 8 horizontal image gives 10 by 8 cels.
        const int celWidth = mHorizontal ? mTrackImage->GetWidth() / 3 : mTrackImage->GetWidth();
        const int celHeight =
            mHorizontal ? mTrackImage->GetHeight() : mTrackImage->GetHeight() / 3;
        // A track image too small for three cels is not drawn.
        if (celWidth > 0 && celHeight > 0) {
            if (mHorizontal) {
                const int trackY = (h - celHeight) / 2;
                g->DrawImage(mTrackImage, 0, trackY, Rect(0, 0, celWidth, celHeight));
                // Clipping a copy keeps the middle tiles off the end cels, while g stays unclipped
                // for the far end and the thumb.
                Graphics middle(*g);
                middle.ClipRect(celWidth, trackY, w - 2 * celWidth, celHeight);
                // Tiles start after the first cel. With width 100 and cels 10 wide, (100 - 11) /
                // 10 = 8 tiles cover 10 to 90, and the far end sits at 90.
                for (int i = 0; i < (w - celWidth - 1) / celWidth; ++i)
                    middle.DrawImage(mTrackImage, celWidth * (i + 1), trackY,
                                     Rect(celWidth, 0, celWidth, celHeight));
                g->DrawImage(mTrackImage, w - celWidth, trackY,
                             Rect(2 * celWidth, 0, celWidth, celHeight));
            } else {
                g->DrawImage(mTrackImage, 0, 0, Rect(0, 0, celWidth, celHeight));
                Graphics middle(*g);
                middle.ClipRect(0, celHeight, celWidth, h - 2 * celHeight);
                for (int i = 0; i < (h - celHeight - 1) / celHeight; ++i)
                    middle.DrawImage(mTrackImage, 0, celHeight * (i + 1),
                                     Rect(0, celHeight, celWidth, celHeight));
                g->DrawImage(mTrackImage, 0, h - celHeight,
                             Rect(0, 2 * celHeight, celWidth, celHeight));
            }
        }
    }
    const int thumbWidth = mThumbImage->GetWidth(), thumbHeight = mThumbImage->GetHeight();
    if (mHorizontal)
        g->DrawImage(mThumbImage, ThumbOffset(), (h - thumbHeight) / 2);
    else
        g->DrawImage(mThumbImage, (w - thumbWidth) / 2, ThumbOffset());
}

void Slider::MouseDown(int x, int y, int) {
    if (OnThumb(x, y)) {
        SelectAppCursor(CURSOR_DRAGGING);
        mDragging = true;
        if (mHorizontal)
            mRelX = x - ThumbOffset();
        else
            mRelY = y - ThumbOffset();
        return;
    }
    // The thumb jumps to the point; the listener hears of it at the release.
    const int length = mHorizontal ? mWidth : mHeight;
    // The value is the pointer's share of the whole length: x 30 on a 120-wide slider gives 0.25.
    // That puts the thumb's leading edge at a quarter of the free room, not under the pointer.
    if (length > 0) SetValue(double(mHorizontal ? x : y) / length);
}

void Slider::MouseMove(int x, int y) {
    SelectAppCursor(OnThumb(x, y) ? CURSOR_DRAGGING : CURSOR_POINTER);
}

void Slider::MouseDrag(int x, int y) {
    if (!mDragging) return;
    const double old = mVal;
    const int room = mHorizontal ? mWidth - mThumbImage->GetWidth()
                                 : mHeight - mThumbImage->GetHeight();
    // A track no wider than the thumb leaves nothing to slide along.
    const double value = room <= 0 ? 0.0
                                   : double(mHorizontal ? x - mRelX : y - mRelY) / room;
    mVal = std::clamp(value, 0.0, 1.0);
    if (mVal != old) {
        mListener->OnSliderMoved(mId, mVal);
        MarkDirtyWithOverlaps();
    }
}

void Slider::MouseUp(int, int) {
    mDragging = false;
    SelectAppCursor(CURSOR_POINTER);
    // Reports on every release, including after a jump from a press off the thumb.
    mListener->OnSliderMoved(mId, mVal);
}

void Slider::MouseLeave() {
    // During a drag the dragging cursor stays even when the pointer leaves.
    if (!mDragging) SelectAppCursor(CURSOR_POINTER);
}

}  // namespace Lumo
