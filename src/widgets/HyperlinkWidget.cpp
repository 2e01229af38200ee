/*
 * Draws the label centred in the bounds, in the over colour while hovered, with one-pixel
 * underline rows below it. Hover changes redraw overlapping widgets as well.
 */
#include "widgets/HyperlinkWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Lumo {

HyperlinkWidget::HyperlinkWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener) {
    mDoFinger = true;
}

void HyperlinkWidget::Draw(Graphics* g) {
    EnsureFont(10);
    if (!mFont) return;
    const int textWidth = mFont->TextWidth(mLabel);
    const int x = (mWidth - textWidth) / 2;
    const int y = (mFont->GetAscent() + mHeight) / 2 - 1;
    g->SetFont(mFont);
    g->SetColor(mIsOver ? mOverColor : mColor);
    g->DrawString(mLabel, x, y);
    // The rows start mUnderlineOffset pixels below the baseline and are as wide as the label.
    for (int i = 0; i < mUnderlineSize; ++i) g->FillRect(x, y + mUnderlineOffset + i, textWidth, 1);
}

void HyperlinkWidget::MouseEnter() {
    ButtonWidget::MouseEnter();
    MarkDirtyWithOverlaps();
}

void HyperlinkWidget::MouseLeave() {
    ButtonWidget::MouseLeave();
    MarkDirtyWithOverlaps();
}

}  // namespace Lumo
