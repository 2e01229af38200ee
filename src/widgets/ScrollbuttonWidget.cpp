/*
 * Draws the arrow buttons of a scroll bar: a flat fill, then raised edges, or a sunken grey
 * outline while pressed, then a small triangle. The triangle's direction comes from the arrow type
 * and the horizontal flag, and for ARROW_BY_ID from the button id.
 */
#include "widgets/ScrollbuttonWidget.h"

#include "graphics/Graphics.h"

namespace Lumo {

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int type)
    : ButtonWidget(id, listener), mType(type) {}

void ScrollbuttonWidget::DrawRaisedEdges(Graphics* g, int x, int y, int w, int h) {
    g->SetColor(Color(195, 217, 215));
    g->FillRect(x + 1, y + 1, w - 2, 1);
    g->FillRect(x + 1, y + 1, 1, h - 2);
    g->SetColor(Color(0, 0, 0));
    g->FillRect(x, y + h - 1, w, 1);
    g->FillRect(x + w - 1, y, 1, h);
    g->SetColor(Color(132, 132, 132));
    g->FillRect(x + 1, y + h - 2, w - 2, 1);
    g->FillRect(x + w - 2, y + 1, 1, h - 2);
}

void ScrollbuttonWidget::Draw(Graphics* g) {
    const int w = mWidth, h = mHeight;
    // The sunken look needs the button down, the pointer over it and the button enabled; it also
    // shifts the triangle one pixel right and down through d.
    const bool pressed = mIsDown && mIsOver && !mDisabled;
    g->SetColor(Color(118, 149, 146));
    g->FillRect(0, 0, w, h);
    int d = 0;
    if (!pressed) {
        DrawRaisedEdges(g, 0, 0, w, h);
    } else {
        d = 1;
        g->SetColor(Color(132, 132, 132));
        g->DrawRect(0, 0, w - 1, h - 1);
    }
    g->SetColor(mDisabled ? Color(132, 132, 132) : Color(0, 0, 0));
    const bool vertical = !mHorizontal && mType != ARROW_LEFT && mType != ARROW_RIGHT;
    if (vertical) {
        const bool up = (mType == ARROW_BY_ID && mId == 0) || mType == ARROW_UP;
        for (int i = 0; i < 4; ++i) {
            // Row i is 2i + 1 pixels wide and centred on w / 2 - 1. For w 16, row 0 is the one
            // pixel at 7 and row 3 spans 4 to 10; an up arrow puts row 0 on top.
            const int rowY = (h - 4) / 2 + (up ? i : 3 - i) + d;
            g->FillRect(w / 2 - i + d - 1, rowY, 2 * i + 1, 1);
        }
    } else {
        const bool left = (mType == ARROW_BY_ID && mId == 0) || mType == ARROW_LEFT;
        for (int i = 0; i < 4; ++i) {
            const int columnX = (w - 4) / 2 + (left ? i : 3 - i) + d;
            g->FillRect(columnX, h / 2 - i + d - 1, 1, 2 * i + 1);
        }
    }
}

}  // namespace Lumo
