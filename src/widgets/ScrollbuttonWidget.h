// An arrow button of a scrollbar: a bevelled square with a small triangle.
#pragma once
#include "widgets/ButtonWidget.h"

namespace Lumo {

class ScrollbuttonWidget : public ButtonWidget {
public:
    enum ArrowType {
        ARROW_BY_ID = 0,
        ARROW_UP = 1,
        ARROW_DOWN = 2,
        ARROW_LEFT = 3,
        ARROW_RIGHT = 4,
    };

    bool mHorizontal = false;
    int mType;  // by id: id 0 points up or left, any other id down or right

    ScrollbuttonWidget(int id, ButtonListener* listener, int type);

    void Draw(Graphics* g) override;

    // The raised edges shared with the scrollbar's thumb: light top and left, black bottom and
    // right, grey inner shadow.
    static void DrawRaisedEdges(Graphics* g, int x, int y, int w, int h);
};

}  // namespace Lumo
