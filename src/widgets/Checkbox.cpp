/*
 * Keeps a checked flag that a mouse press flips and reports to an optional listener. It draws the
 * flag as two images, as two parts of the unchecked image, or as an outlined box crossed when
 * checked.
 */
#include "widgets/Checkbox.h"

#include "graphics/Graphics.h"
#include "widgets/CheckboxListener.h"

namespace Lumo {

Checkbox::Checkbox(Image* uncheckedImage, Image* checkedImage, int id,
                   CheckboxListener* listener)
    : mListener(listener),
      mId(id),
      mUncheckedImage(uncheckedImage),
      mCheckedImage(checkedImage) {
    mDoFinger = true;
}

// With tellListener false the state changes silently; a listener is told even when the value does
// not change.
void Checkbox::SetChecked(bool checked, bool tellListener) {
    mChecked = checked;
    if (tellListener && mListener) mListener->OnCheckboxToggled(mId, checked);
    MarkDirty();
}

bool Checkbox::IsChecked() { return mChecked; }

void Checkbox::Draw(Graphics* g) {
    const int w = mWidth, h = mHeight;
    if (mCheckedRect.mWidth == 0 && mCheckedImage && mUncheckedImage) {
        g->DrawImage(mChecked ? mCheckedImage : mUncheckedImage, 0, 0);
    } else if (mCheckedRect.mWidth != 0 && mUncheckedImage) {
        g->DrawImage(mUncheckedImage, 0, 0, mChecked ? mCheckedRect : mUncheckedRect);
    } else if (!mCheckedImage && !mUncheckedImage) {
        g->SetColor(mOutlineColor);
        g->FillRect(0, 0, w, h);
        g->SetColor(mBkgColor);
        g->FillRect(1, 1, w - 2, h - 2);
        if (mChecked) {
            g->SetColor(mCheckColor);
            g->DrawLine(1, 1, w - 2, h - 2);
            g->DrawLine(w - 1, 1, 1, h - 2);
        }
    }
}

// Any button and any click count toggles.
void Checkbox::MouseDown(int x, int y, int button, int clickCount) {
    Widget::MouseDown(x, y, button, clickCount);
    mChecked = !mChecked;
    if (mListener) mListener->OnCheckboxToggled(mId, mChecked);
    MarkDirty();
}

}  // namespace Lumo
