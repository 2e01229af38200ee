// A value between 0 and 1 set by dragging a thumb image along a three-part track image.
#pragma once
#include "widgets/Widget.h"

namespace Lumo {

class SliderListener;

class Slider : public Widget {
public:
    SliderListener* mListener;
    double mVal = 0.0;
    int mId;
    Image* mTrackImage;  // left (top) end, middle and right (bottom) end side by side; may be null
    Image* mThumbImage;
    bool mDragging = false;
    int mRelX = 0;  // where the thumb was taken
    int mRelY = 0;
    bool mHorizontal = true;

    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);

    // Clamps to 0..1; tells nobody. (The slider has no query that always answers true:
    // nothing would ever call it.)
    virtual void SetValue(double value);

    using Widget::MouseDown;
    using Widget::MouseUp;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    void MouseLeave() override;

private:
    int ThumbOffset();  // along the slider
    bool OnThumb(int x, int y);
};

}  // namespace Lumo
