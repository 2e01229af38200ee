// A push button drawn as centred, underlined text with the hand cursor.
#pragma once
#include "graphics/Color.h"
#include "widgets/ButtonWidget.h"

namespace Lumo {

class HyperlinkWidget : public ButtonWidget {
public:
    Color mColor{255, 255, 255};
    Color mOverColor{255, 255, 255};
    int mUnderlineSize = 1;    // rows
    int mUnderlineOffset = 3;  // below the text position

    HyperlinkWidget(int id, ButtonListener* listener);

    void Draw(Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
};

}  // namespace Lumo
