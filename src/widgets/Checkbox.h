// A checked state toggled by a click, drawn from images (or parts of one) or as a plain box.
#pragma once
#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Lumo {

class CheckboxListener;

class Checkbox : public Widget {
public:
    CheckboxListener* mListener;
    int mId;
    bool mChecked = false;
    Image* mUncheckedImage;
    Image* mCheckedImage;
    // With a checked rectangle, both states are parts of the unchecked image.
    Rect mCheckedRect;
    Rect mUncheckedRect;
    Color mOutlineColor{255, 255, 255};
    Color mBkgColor{80, 80, 80};
    Color mCheckColor{255, 255, 0};

    Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener);

    virtual void SetChecked(bool checked, bool tellListener = true);
    virtual bool IsChecked();

    using Widget::MouseDown;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
};

}  // namespace Lumo
