// A dialog's button: a nine-part frame cut from its component image, or a plain button
// without one.
#pragma once
#include "widgets/ButtonWidget.h"

namespace Lumo {

class DialogButton : public ButtonWidget {
public:
    Image* mComponentImage;
    int mTranslateX = 1;  // applied while pressed
    int mTranslateY = 1;
    int mTextOffsetX = 0;
    int mTextOffsetY = 0;

    DialogButton(Image* componentImage, int id, ButtonListener* listener);

    void Draw(Graphics* g) override;
};

}  // namespace Lumo
