/*
 * Implements a push button that forwards mouse events to its listener tagged with its id,
 * repainting when a state change is visible. Hover drives the over face: entering and leaving
 * reset or seed mOverAlpha, and Update steps it toward 1 while hovered and toward 0 otherwise, by
 * the fade speeds. Draw takes one of two paths. With neither a normal nor a down image it paints a
 * bevelled frame from the colour table. Otherwise it chooses a face per state, where a nonzero
 * rectangle means a part of the normal image sheet.
 */
#include "widgets/ButtonWidget.h"

#include <algorithm>

#include "fonts/SysFont.h"
#include "graphics/Graphics.h"
#include "widgets/ButtonListener.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// Rows follow the Colour enum: black label and highlighted label, black dark outline, white light
// outline, grey medium outline, light grey background.
const int kButtonColors[6][3] = {{0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                                 {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};

// The manager's signed click count back from (button, count).
int SignedClickCount(int button, int clickCount) {
    // Button 1 yields a negative count, so a right single click reports -1; button 2 always
    // reports 3; any other button passes the count through.
    if (button == 1) return -clickCount;
    if (button == 2) return 3;
    return clickCount;
}

}  // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener)
    : mId(id), mButtonListener(listener) {
    mHasAlpha = true;
    SetColors(kButtonColors, 6);
}

ButtonWidget::~ButtonWidget() { delete mFont; }

bool ButtonWidget::HasFaceImage(Image* image, const Rect& rect) const {
    return image != nullptr || rect.mWidth != 0;
}

void ButtonWidget::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    if (HasFaceImage(mDisabledImage, mDisabledRect)) MarkDirty();
}

// The repaint is skipped only when the button is up, has no over face, and the label colour equals
// its highlight colour.
void ButtonWidget::MarkDirtyIfHoverShows() {
    if (!mIsDown && !HasFaceImage(mOverImage, mOverRect) &&
        GetColor(COLOR_LABEL) == GetColor(COLOR_LABEL_HILITE))
        return;
    MarkDirty();
}

void ButtonWidget::MouseEnter() {
    // Without a fade-in speed, alpha is dropped to zero so Draw shows the plain hover face rather
    // than a partly faded one.
    if (mOverAlphaFadeInSpeed == 0 && mOverAlpha > 0) mOverAlpha = 0;
    MarkDirtyIfHoverShows();
    mButtonListener->OnButtonHover(mId);
}

void ButtonWidget::MouseLeave() {
    if (mOverAlphaSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    else if (mOverAlphaSpeed > 0 && mOverAlpha == 0)
        mOverAlpha = 1.0;  // the fade-out starts from a full over face
    MarkDirtyIfHoverShows();
    mButtonListener->OnButtonUnhover(mId);
}

void ButtonWidget::MouseMove(int x, int y) { mButtonListener->OnButtonMouseMove(mId, x, y); }

void ButtonWidget::MouseDown(int, int, int button, int clickCount) {
    mButtonListener->OnButtonPressed(mId, SignedClickCount(button, clickCount));
    MarkDirty();
}

void ButtonWidget::MouseUp(int, int, int, int) {
    // Only a release on the button, while the application has the focus, counts.
    if (mIsOver && mWidgetManager && mWidgetManager->mHasFocus)
        mButtonListener->OnButtonReleased(mId);
    MarkDirty();
}

void ButtonWidget::Update() {
    Widget::Update();
    if (mIsDown && mIsOver) mButtonListener->OnButtonHeld(mId);
    // With fade-out speed 0.25, alpha goes 1, 0.75, 0.5, 0.25, 0 over four updates; a speed of
    // zero or less clears it at once. Fade-in at 0.5 reaches 1 from 0 in two updates, clamped by
    // min.
    if (!mIsDown && !mIsOver && mOverAlpha > 0) {
        mOverAlpha = mOverAlphaSpeed <= 0 ? 0 : std::max(0.0, mOverAlpha - mOverAlphaSpeed);
        MarkDirty();
    } else if (mIsOver && mOverAlphaFadeInSpeed > 0 && mOverAlpha < 1.0) {
        mOverAlpha = std::min(1.0, mOverAlpha + mOverAlphaFadeInSpeed);
        MarkDirty();
    }
}

void ButtonWidget::DrawFacePart(Graphics* g, Image* image, const Rect& rect, int x, int y) {
    // A zero-width rectangle means a separate image; otherwise the rectangle is cut from the
    // normal image and the image argument is not used.
    if (rect.mWidth == 0)
        g->DrawImage(image, x, y);
    else
        g->DrawImage(mButtonImage, x, y, rect);
}

void ButtonWidget::SetFont(Font* font) {
    delete mFont;
    mFont = font ? font->Clone() : nullptr;
}

bool ButtonWidget::IsPressed() { return mIsDown && mIsOver && !mDisabled; }

void ButtonWidget::EnsureFont(int pointSize) {
    if (!mFont && !mLabel.empty())
        mFont = new SysFont("Arial Unicode MS", pointSize, false, false, false);
}

void ButtonWidget::Draw(Graphics* g) {
    if (mBtnNoDraw) return;
    EnsureFont(10);
    // An inverted button draws as up while pressed and as down while released.
    const bool pressed = IsPressed() != mInverted;

    int labelX = 0, labelY = 0;
    if (mFont) {
        const int labelWidth = mFont->TextWidth(mLabel);
        // Justify 0 centres, 1 right-aligns, anything else leaves the label at x 0. The baseline
        // sits a little below centre: height 24 with ascent 12 gives (24 + 12 - 2 - 1) / 2 = 16.
        if (mLabelJustify == 0)
            labelX = (mWidth - labelWidth) / 2;
        else if (mLabelJustify == 1)
            labelX = mWidth - labelWidth;
        const int ascent = mFont->GetAscent();
        labelY = (mHeight + ascent - ascent / 6 - 1) / 2;
        g->SetFont(mFont);
    }
    const int w = mWidth, h = mHeight;

    // Without a normal or down image the button is a bevel: light edges top and left, dark bottom
    // and right, a medium inner shadow, all swapped when pressed, with the label shifted one pixel
    // down-right.
    if (!mButtonImage && !mDownImage) {
        if (!mFrameNoDraw) {
            g->SetColor(GetColor(COLOR_BKG));
            g->FillRect(0, 0, w, h);
            // Pressed, the light and dark edges swap and the shadow moves inside the top left.
            g->SetColor(GetColor(pressed ? COLOR_DARK_OUTLINE : COLOR_LIGHT_OUTLINE));
            g->FillRect(0, 0, w - 1, 1);
            g->FillRect(0, 0, 1, h - 1);
            g->SetColor(GetColor(pressed ? COLOR_LIGHT_OUTLINE : COLOR_DARK_OUTLINE));
            g->FillRect(0, h - 1, w, 1);
            g->FillRect(w - 1, 0, 1, h);
            g->SetColor(GetColor(COLOR_MEDIUM_OUTLINE));
            if (pressed) {
                g->FillRect(1, 1, w - 3, 1);
                g->FillRect(1, 1, 1, h - 3);
            } else {
                g->FillRect(1, h - 2, w - 2, 1);
                g->FillRect(w - 2, 1, 1, h - 2);
            }
        }
        const int shift = pressed ? 1 : 0;
        g->SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
        g->DrawString(mLabel, labelX + shift, labelY + shift);
        return;
    }

    if (!pressed) {
        // Released faces go in order: disabled, then a fading over face blended onto the normal
        // face while alpha is between 0 and 1, then the full over face when hovered or held, then
        // the normal face.
        if (mDisabled && HasFaceImage(mDisabledImage, mDisabledRect)) {
            DrawFacePart(g, mDisabledImage, mDisabledRect, 0, 0);
        } else if (mOverAlpha > 0 && HasFaceImage(mOverImage, mOverRect)) {
            if (HasFaceImage(mButtonImage, mNormalRect) && mOverAlpha < 1.0)
                DrawFacePart(g, mButtonImage, mNormalRect, 0, 0);
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, int(mOverAlpha * 255)));
            DrawFacePart(g, mOverImage, mOverRect, 0, 0);
            g->SetTintImages(false);
        } else if ((mIsOver || mIsDown) && HasFaceImage(mOverImage, mOverRect)) {
            DrawFacePart(g, mOverImage, mOverRect, 0, 0);
        } else if (HasFaceImage(mButtonImage, mNormalRect)) {
            DrawFacePart(g, mButtonImage, mNormalRect, 0, 0);
        }
        g->SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
        g->DrawString(mLabel, labelX, labelY);
    } else {
        // Pressed, the down face is drawn in place; the over or normal face stands in offset by
        // one pixel, like the label.
        if (HasFaceImage(mDownImage, mDownRect))
            DrawFacePart(g, mDownImage, mDownRect, 0, 0);
        else if (HasFaceImage(mOverImage, mOverRect))
            DrawFacePart(g, mOverImage, mOverRect, 1, 1);
        else
            DrawFacePart(g, mButtonImage, mNormalRect, 1, 1);
        g->SetColor(GetColor(COLOR_LABEL_HILITE));
        g->DrawString(mLabel, labelX + 1, labelY + 1);
    }
}

}  // namespace Lumo
