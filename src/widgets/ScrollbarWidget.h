// A scroll bar: a track with a thumb between two arrow buttons, keeping a value between 0 and
// the maximum less the page size, reported to its scroll listener.
#pragma once
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ScrollListener;
class ScrollbuttonWidget;

class ScrollbarWidget : public Widget, public ButtonListener {
public:
    int mId;
    ScrollListener* mScrollListener;
    ScrollbuttonWidget* mUpButton;    // owned child; the left arrow of a horizontal bar
    ScrollbuttonWidget* mDownButton;  // owned child
    bool mHideWhenUnneeded = false;
    bool mDragging = false;  // the thumb is held
    double mValue = 0.0;
    double mMaxValue = 0.0;
    double mPageSize = 0.0;
    int mDragStartThumbPos = 0;
    int mDragStartX = 0;
    int mDragStartY = 0;
    int mPressedRegion = 0;  // 0 none, 1 track before the thumb, 2 after it
    int mTrackRepeat = 0;
    int mArrowRepeat = 0;
    bool mHorizontal = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;

    ScrollbarWidget(int id, ScrollListener* listener);
    ~ScrollbarWidget() override;

    virtual void SetHideWhenUnneeded(bool hide);
    virtual void SetMaxValue(double maxValue);
    virtual void SetPageSize(double pageSize);
    virtual void SetValue(double value);
    virtual void SetHorizontal(bool horizontal);
    // Places the bar and lays out its arrows; use it rather than Resize.
    virtual void PlaceScrollbar(int x, int y, int width, int height);
    virtual bool IsAtEnd();
    virtual void ScrollToEnd();
    virtual void DrawBox(Graphics* g, int x, int y, int width, int height);
    virtual int GetTrackSize();
    virtual int GetThumbSize();
    virtual int GetThumbPosition();
    virtual void ClampValue();
    virtual void SetThumbPosition(int position);
    // -1 before the thumb, 0 on it, 1 after it, along the bar.
    virtual int CompareWithThumb(int x, int y);

    using Widget::MouseDown;
    using Widget::MouseUp;
    void Update() override;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    using ButtonListener::OnButtonPressed;
    void OnButtonPressed(int id) override;
    void OnButtonHeld(int id) override;

private:
    int ArrowLength();
    void StepByArrow(int id);
    void SetScrollable(bool scrollable);
};

}  // namespace Lumo
