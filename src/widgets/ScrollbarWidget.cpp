/*
 * Keeps a scroll value between 0 and the maximum less the page size, and tells the scroll listener
 * when it moves. Every change of maximum, page size or value goes through ClampValue, which also
 * enables or disables the bar and its arrows, and hides them if asked, depending on whether the
 * page is smaller than the maximum. The two arrow children step the value by one unit. Clicks on
 * the track page it by the page size and repeat from Update while the button stays down, and
 * dragging the thumb maps pixels back to a value. Thumb size and position come from the track,
 * which is the bar's length less two arrow lengths.
 */
#include "widgets/ScrollbarWidget.h"

#include <algorithm>

#include "graphics/Graphics.h"
#include "widgets/ScrollListener.h"
#include "widgets/ScrollbuttonWidget.h"

namespace Lumo {

namespace {

// Updates a held arrow or track waits before it repeats.
constexpr int kRepeatDelay = 25;

}  // namespace

// Starts disabled because maximum and page are both 0. The arrows get ids 0 and 1, which
// StepByArrow and the arrows' ARROW_BY_ID drawing read as backward and forward.
ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener)
    : mId(id),
      mScrollListener(listener),
      mUpButton(new ScrollbuttonWidget(0, this, ScrollbuttonWidget::ARROW_BY_ID)),
      mDownButton(new ScrollbuttonWidget(1, this, ScrollbuttonWidget::ARROW_BY_ID)) {
    SetDisabled(true);
    mUpButton->SetDisabled(true);
    mDownButton->SetDisabled(true);
    AddWidget(mUpButton);
    AddWidget(mDownButton);
}

ScrollbarWidget::~ScrollbarWidget() { RemoveAllWidgets(true, false); }

// Turning hiding on hides the bar and its arrows at once; the next clamp with the page smaller
// than the maximum shows them again.
void ScrollbarWidget::SetHideWhenUnneeded(bool hide) {
    mHideWhenUnneeded = hide;
    if (!hide) return;
    SetVisible(false);
    mUpButton->SetVisible(false);
    mDownButton->SetVisible(false);
}

void ScrollbarWidget::SetMaxValue(double maxValue) {
    mMaxValue = maxValue;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize) {
    mPageSize = pageSize;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetValue(double value) {
    mValue = value;
    ClampValue();
    // The listener is told on every call, even when the clamped value equals the old one.
    mScrollListener->OnScrolled(mId, mValue);
    MarkDirty();
}

void ScrollbarWidget::SetHorizontal(bool horizontal) {
    mHorizontal = horizontal;
    mUpButton->mHorizontal = horizontal;
    mDownButton->mHorizontal = horizontal;
}

void ScrollbarWidget::PlaceScrollbar(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    if (mHorizontal) {
        mUpButton->Resize(0, 0, height, height);
        mDownButton->Resize(width - height, 0, height, height);
    } else {
        mUpButton->Resize(0, 0, width, width);
        mDownButton->Resize(0, height - width, width, width);
    }
}

// True within one unit of the end: with maximum 100 and page 20, a value of 79.5 leaves 0.5 and
// counts as at the end.
bool ScrollbarWidget::IsAtEnd() { return mMaxValue - mPageSize - mValue <= 1.0; }

void ScrollbarWidget::ScrollToEnd() {
    mValue = mMaxValue - mPageSize;
    ClampValue();
    SetValue(mValue);
}

void ScrollbarWidget::DrawBox(Graphics* g, int x, int y, int w, int h) {
    g->SetColor(Color(118, 149, 146));
    g->FillRect(x, y, w, h);
    ScrollbuttonWidget::DrawRaisedEdges(g, x, y, w, h);
}

// The up arrow's width, which PlaceScrollbar sets to the bar's thickness: the height of a
// horizontal bar, the width of a vertical one.
int ScrollbarWidget::ArrowLength() { return mUpButton->mWidth; }

// Example: a vertical bar 16 wide and 200 high has arrows of 16, so the track is 200 - 32 = 168.
int ScrollbarWidget::GetTrackSize() {
    return (mHorizontal ? mWidth : mHeight) - 2 * ArrowLength();
}

int ScrollbarWidget::GetThumbSize() {
    // No content (maximum and page both 0): no thumb rather than a division of zero by zero.
    if (mMaxValue < mPageSize || mMaxValue <= 0) return 0;
    // The thumb's share of the track equals the page's share of the maximum, rounded, but it is at
    // least 8 pixels. Track 168, page 20 and maximum 100 give 33.6 + 0.5, so 34.
    return std::max(8, int(GetTrackSize() * mPageSize / mMaxValue + 0.5));
}

int ScrollbarWidget::GetThumbPosition() {
    // With nothing to scroll the thumb rests at the start of the track.
    if (mMaxValue <= mPageSize) return ArrowLength();
    // The value's share of its range places the thumb in the room the thumb leaves. With track
    // 168, thumb 34, value 40, maximum 100 and page 20, 134 * 40 / 80 = 67, so the thumb starts at
    // 16 + 67 = 83.
    return ArrowLength() + int((GetTrackSize() - GetThumbSize()) * mValue /
                                   (mMaxValue - mPageSize) +
                               0.5);
}

void ScrollbarWidget::SetThumbPosition(int position) {
    const int room = GetTrackSize() - GetThumbSize();
    if (room <= 0) return;  // the thumb fills the track: dragging moves nothing
    // Inverts GetThumbPosition: position 83 in the example above gives 80 * 67 / 134 = 40.
    // Positions past either end are clamped by SetValue.
    SetValue((mMaxValue - mPageSize) * (position - ArrowLength()) / room);
}

// Compares the coordinate along the bar with the thumb's half-open span, in the bar's own
// coordinates, where the thumb position is measured.
int ScrollbarWidget::CompareWithThumb(int x, int y) {
    const int along = mHorizontal ? x : y;
    const int position = GetThumbPosition();
    if (along < position) return -1;
    if (along >= position + GetThumbSize()) return 1;
    return 0;
}

void ScrollbarWidget::SetScrollable(bool scrollable) {
    SetDisabled(!scrollable);
    mUpButton->SetDisabled(!scrollable);
    mDownButton->SetDisabled(!scrollable);
    if (!mHideWhenUnneeded) return;
    SetVisible(scrollable);
    mUpButton->SetVisible(scrollable);
    mDownButton->SetVisible(scrollable);
}

void ScrollbarWidget::ClampValue() {
    const double before = mValue;
    // The upper bound is applied first, so when the page is not smaller than the maximum the value
    // ends at 0: maximum 10 and page 20 give -10, then 0.
    if (mValue > mMaxValue - mPageSize) mValue = mMaxValue - mPageSize;
    if (mValue < 0) mValue = 0;
    SetScrollable(mPageSize < mMaxValue);
    // The listener hears of a clamp only when the clamp changed the value.
    if (mValue != before) mScrollListener->OnScrolled(mId, mValue);
}

// Arrow id 0 steps back one unit; any other id steps forward one.
void ScrollbarWidget::StepByArrow(int id) { SetValue(mValue + (id == 0 ? -1.0 : 1.0)); }

void ScrollbarWidget::OnButtonPressed(int id) {
    mArrowRepeat = 0;
    StepByArrow(id);
}

// Trace: a press resets the count to 0 and held calls 1 to 24 return early. Call 25 steps and
// leaves the count at 24, so every later call reaches 25 again and steps.
void ScrollbarWidget::OnButtonHeld(int id) {
    if (++mArrowRepeat < kRepeatDelay) return;
    StepByArrow(id);
    mArrowRepeat = kRepeatDelay - 1;  // then every update
}

void ScrollbarWidget::MouseDown(int x, int y, int button, int clickCount) {
    Widget::MouseDown(x, y, button, clickCount);
    // A disabled bar still records the pointer below, but it neither pages nor drags.
    if (!mDisabled) {
        switch (CompareWithThumb(x, y)) {
            case -1:
                // A click before or after the thumb pages once at once and sets the region that
                // Update keeps repeating while the button stays down.
                SetValue(mValue - mPageSize);
                mPressedRegion = 1;
                mTrackRepeat = 0;
                break;
            case 1:
                SetValue(mValue + mPageSize);
                mPressedRegion = 2;
                mTrackRepeat = 0;
                break;
            default:
                mDragging = true;
                // The drag start is kept so MouseDrag can move the thumb by the pointer's travel,
                // which keeps the grabbed point under the pointer.
                mDragStartThumbPos = GetThumbPosition();
                mDragStartX = x;
                mDragStartY = y;
                break;
        }
    }
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::Update() {
    Widget::Update();
    if (mPressedRegion == 0) return;
    const int towards = mPressedRegion == 1 ? -1 : 1;
    // Repeats only while the last pointer position, which MouseDrag keeps current, still lies
    // beyond the thumb in the paged direction; the first repeat comes after 25 updates.
    if (CompareWithThumb(mLastMouseX, mLastMouseY) == towards) {
        if (++mTrackRepeat >= kRepeatDelay) {
            SetValue(mValue + towards * mPageSize);
            mTrackRepeat = kRepeatDelay - 5;  // then every fifth update
        }
    } else {
        // The thumb has reached the pointer.
        mPressedRegion = 0;
        MarkDirty();
    }
}

void ScrollbarWidget::MouseDrag(int x, int y) {
    Widget::MouseDrag(x, y);
    if (mDragging)
        SetThumbPosition(mDragStartThumbPos + (mHorizontal ? x - mDragStartX : y - mDragStartY));
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::MouseUp(int x, int y, int button, int clickCount) {
    Widget::MouseUp(x, y, button, clickCount);
    // Release ends both paging and dragging, and the redraw removes the dark track of a held
    // region.
    mPressedRegion = 0;
    mDragging = false;
    MarkDirty();
}

void ScrollbarWidget::Draw(Graphics* g) {
    const int w = mWidth, h = mHeight;
    const int position = GetThumbPosition();
    const int size = GetThumbSize();
    const Color held(48, 48, 48), track(145, 192, 188);
    // The track before the thumb darkens while region 1 is held, and the part after it while
    // region 2 is. When GetThumbSize returns 0 the thumb is skipped and the two track parts meet
    // at its position.
    g->SetColor(mPressedRegion == 1 ? held : track);
    if (mHorizontal)
        g->FillRect(0, 0, position, h);
    else
        g->FillRect(0, 0, w, position);
    if (size > 0) {
        if (mHorizontal)
            DrawBox(g, position, 0, size, h);
        else
            DrawBox(g, 0, position, w, size);
    }
    g->SetColor(mPressedRegion == 2 ? held : track);
    if (mHorizontal)
        g->FillRect(position + size, 0, w - position - size, h);
    else
        g->FillRect(0, position + size, w, h - position - size);
}

}  // namespace Lumo
