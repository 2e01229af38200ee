/*
 * Draws a dialog button from its component image, then the centred label. The image is drawn in
 * one of two ways: the whole image stretched as a nine-slice frame, or the button's current state
 * rectangle cut from it. While the button is pressed, the drawing is shifted by the translate
 * offsets, and the shift is undone at the end. Without an image, drawing falls back to the plain
 * button.
 */
#include "widgets/DialogButton.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Lumo {

namespace {

const int kDialogButtonColors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                       {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};

}  // namespace

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
    mDoFinger = true;
    // These six default colours replace the button's own at construction.
    SetColors(kDialogButtonColors, 6);
}

void DialogButton::Draw(Graphics* g) {
    if (mBtnNoDraw) return;
    if (!mComponentImage) {
        ButtonWidget::Draw(g);
        return;
    }
    EnsureFont(12);
    const bool pressed = IsPressed();
    const Rect box(0, 0, mWidth, mHeight);

    // With no normal rectangle set, the whole image is the frame, and it moves with the label
    // while pressed.
    if (mNormalRect.mWidth == 0) {
        if (pressed) g->Translate(mTranslateX, mTranslateY);
        g->DrawNineSlice(box, mComponentImage);
    } else {
        if (mDisabled && mDisabledRect.mWidth >= 1 && mDisabledRect.mHeight >= 1) {
            g->DrawNineSlice(mDisabledRect, box, mComponentImage);
        } else if (pressed) {
            g->DrawNineSlice(mDownRect, box, mComponentImage);
        } else if (mOverAlpha > 0) {
            // While the over state is part-way faded in, the normal frame is drawn first and the
            // over frame is tinted over it at that alpha. At full alpha only the over frame shows.
            if (mOverAlpha < 1.0) g->DrawNineSlice(mNormalRect, box, mComponentImage);
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, int(mOverAlpha * 255)));
            g->DrawNineSlice(mOverRect, box, mComponentImage);
            g->SetTintImages(false);
        } else if (mIsOver) {
            g->DrawNineSlice(mOverRect, box, mComponentImage);
        } else {
            g->DrawNineSlice(mNormalRect, box, mComponentImage);
        }
        // Only the label moves while pressed.
        if (pressed) g->Translate(mTranslateX, mTranslateY);
    }

    if (mFont) {
        g->SetFont(mFont);
        g->SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
        const int ascent = mFont->GetAscent();
        const int x = (mWidth - mFont->TextWidth(mLabel)) / 2 + mTextOffsetX;
        // Gives the baseline for vertical centring. For example, height 30, ascent 12 and padding
        // 0 give (30 + 12 - 0 - 2 - 1) / 2 = 19, plus the text offset.
        const int y =
            (mHeight + ascent - mFont->GetAscentPadding() - ascent / 6 - 1) / 2 + mTextOffsetY;
        g->DrawString(mLabel, x, y);
    }
    // Undoes the single press shift made in either branch, so the caller's origin comes back
    // unchanged.
    if (pressed) g->Translate(-mTranslateX, -mTranslateY);
}

}  // namespace Lumo
