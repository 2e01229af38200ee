/*
 * Implements a message box that draws a header, wrapped body text and a footer, and owns up to two
 * DialogButton widgets whose presses come back through OnButtonPressed and OnButtonReleased. The
 * buttons live in the widget manager beside the dialog, so attach, detach and depth changes are
 * mirrored onto them, and Resize lays them out along the bottom. GetPreferredHeight follows the
 * same vertical layout as Draw, so a caller can size the dialog before drawing it. WaitForResult
 * runs the application loop until a release stores a result.
 */
#include "widgets/Dialog.h"

#include "fonts/SysFont.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/DialogButton.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetAppLink.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

// Button labels: the yes/no mode uses the first two, the OK/cancel mode the last two.
std::string gDialogYesLabel = "\xC4\xC0";                  // ДА
std::string gDialogNoLabel = "\xCD\xC5\xD2";               // НЕТ
std::string gDialogOkLabel = "OK";
std::string gDialogCancelLabel = "\xCE\xD2\xCC\xC5\xCD\xC0";  // ОТМЕНА

// One row per dialog colour index, shared by every dialog.
int gDialogColors[7][3] = {{255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255},
                           {255, 0, 0},     {80, 80, 80},  {255, 255, 255}};

// Button height is the button image's height, or 24 without an image; the listener is taken from
// the global application link at construction.
Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal,
               const std::string& header, const std::string& lines, const std::string& footer,
               int buttonMode)
    : mApp(gWidgetAppLink),
      mDialogListener(gWidgetAppLink ? gWidgetAppLink->GetDialogListener() : nullptr),
      mComponentImage(componentImage),
      mDialogHeader(header),
      mDialogFooter(footer),
      mDialogLines(lines),
      mButtonMode(buttonMode),
      mButtonHeight(buttonComponentImage ? buttonComponentImage->GetHeight() : 24),
      mId(id),
      mIsModal(isModal) {
    if (buttonMode == BUTTONS_YES_NO || buttonMode == BUTTONS_OK_CANCEL) {
        mYesButton = new DialogButton(buttonComponentImage, IdYes, this);
        mNoButton = new DialogButton(buttonComponentImage, IdNo, this);
        const bool yesNo = buttonMode == BUTTONS_YES_NO;
        mYesButton->mLabel = yesNo ? gDialogYesLabel : gDialogOkLabel;
        mNoButton->mLabel = yesNo ? gDialogNoLabel : gDialogCancelLabel;
    } else if (buttonMode == BUTTONS_FOOTER) {
        mYesButton = new DialogButton(buttonComponentImage, IdYes, this);
        mYesButton->mLabel = footer;
    }
    mHasTransparencies = true;
    mHasAlpha = true;
    mPriority = 1;
    // Plain grey buttons need dark labels. The shared table keeps the change, so later
    // dialogs start with it too.
    if (!buttonComponentImage) {
        for (int c = 0; c < 3; ++c) {
            gDialogColors[COLOR_BUTTON_TEXT][c] = 0;
            gDialogColors[COLOR_BUTTON_TEXT_HILITE][c] = 0;
        }
    }
    SetColors(gDialogColors, 7);
}

// The buttons and both fonts are owned; SetButtonFont gives each button its own copy.
Dialog::~Dialog() {
    delete mYesButton;
    delete mNoButton;
    delete mHeaderFont;
    delete mLinesFont;
}

// Button text colours are forwarded to both buttons, so their labels follow the dialog's colours.
void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    for (DialogButton* button : {mYesButton, mNoButton}) {
        if (!button) continue;
        if (index == COLOR_BUTTON_TEXT) button->SetColor(ButtonWidget::COLOR_LABEL, color);
        if (index == COLOR_BUTTON_TEXT_HILITE)
            button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, color);
    }
}

void Dialog::SetButtonFont(Font* font) {
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button) button->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font) {
    delete mHeaderFont;
    mHeaderFont = font ? font->Clone() : nullptr;
}

void Dialog::SetLinesFont(Font* font) {
    delete mLinesFont;
    mLinesFont = font ? font->Clone() : nullptr;
}

void Dialog::EnsureFonts() {
    if (!mHeaderFont) mHeaderFont = new SysFont("Arial Unicode MS", 14, false, false, false);
    if (!mLinesFont) mLinesFont = new SysFont("Arial Unicode MS", 12, false, false, false);
}

bool Dialog::IsModal() { return mIsModal; }

void Dialog::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    // The buttons are the dialog's siblings, above it.
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button) manager->AddWidget(button);
}

void Dialog::OnDetached(WidgetManager* manager) {
    Widget::OnDetached(manager);
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button) manager->RemoveWidget(button);
}

// When the dialog moves in the stacking order, each button is put back directly above it.
void Dialog::OnDepthChanged() {
    if (!mWidgetManager) return;
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button) mWidgetManager->PlaceAbove(button, this);
}

void Dialog::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    const Insets& bg = mBackgroundInsets;
    const Insets& content = mContentInsets;
    // Buttons sit on the bottom edge inside both insets. Two buttons split the width: width 400,
    // zero insets, side padding 20 and spacing 10 give (400 - 40 - 10) / 2 = 175 each, at x + 20
    // and x + 205.
    const int buttonY = y + height - content.mBottom - bg.mBottom - mButtonHeight;
    if (mYesButton && mNoButton) {
        const int buttonWidth = (width - bg.mLeft - content.mLeft - content.mRight - bg.mRight -
                                 2 * mButtonSidePadding - mButtonHorzSpacing) /
                                2;
        const int yesX = x + bg.mLeft + content.mLeft + mButtonSidePadding;
        mYesButton->Resize(yesX, buttonY, buttonWidth, mButtonHeight);
        mNoButton->Resize(yesX + buttonWidth + mButtonHorzSpacing, buttonY, buttonWidth,
                          mButtonHeight);
    } else if (mYesButton) {
        // A single button spans the content width with no side padding.
        mYesButton->Resize(x + content.mLeft + bg.mLeft, buttonY,
                           width - content.mLeft - content.mRight - bg.mLeft - bg.mRight,
                           mButtonHeight);
    }
}

// Only a single click starts a drag; it records the grab point and switches to the dragging
// cursor.
void Dialog::MouseDown(int x, int y, int, int clickCount) {
    if (clickCount != 1) return;
    SelectAppCursor(CURSOR_DRAGGING);
    mDragging = true;
    mDragMouseX = x;
    mDragMouseY = y;
}

// A release outside a drag leaves the cursor alone.
void Dialog::MouseUp(int, int, int, int) {
    if (!mDragging) return;
    SelectAppCursor(CURSOR_POINTER);
    mDragging = false;
}

void Dialog::Draw(Graphics* g) {
    EnsureFonts();
    const Insets& bg = mBackgroundInsets;
    const Insets& content = mContentInsets;
    const int w = mWidth, h = mHeight;
    // With an image the frame is a nine-slice inside the background insets; otherwise a 12-pixel
    // margin holds an outlined box, and two half-transparent black strips along the right and
    // bottom form a drop shadow.
    if (mComponentImage) {
        g->DrawNineSlice(Rect(bg.mLeft, bg.mTop, w - bg.mLeft - bg.mRight,
                              h - bg.mTop - bg.mBottom),
                         mComponentImage);
    } else {
        const int* outline = gDialogColors[COLOR_OUTLINE];
        g->SetColor(GetColor(COLOR_OUTLINE, Color(outline[0], outline[1], outline[2])));
        g->DrawRect(12, 12, w - 25, h - 25);
        g->SetColor(GetColor(COLOR_BKG));
        g->FillRect(13, 13, w - 26, h - 26);
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(w - 12, 24, 12, h - 36);
        g->FillRect(24, h - 12, w - 24, 12);
    }

    // The header baseline sits its ascent minus ascent padding below the content top; the next y
    // is the header's bottom plus mSpaceAfterHeader.
    int y = content.mTop + bg.mTop;
    if (!mDialogHeader.empty()) {
        y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(COLOR_HEADER));
        DrawCenteredLine(g, y, mDialogHeader);
        y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
    }
    g->SetFont(mLinesFont);
    g->SetColor(GetColor(COLOR_LINES));
    // The body wraps to the content width less 4, starting 2 pixels in; DrawWrappedText returns
    // the height it used, which places the footer.
    const Rect linesRect(bg.mLeft + 2 + content.mLeft, y,
                         w - content.mLeft - content.mRight - bg.mLeft - bg.mRight - 4, 0);
    const int linesHeight =
        DrawWrappedText(g, linesRect, mDialogLines,
                        mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);
    // The footer baseline is 8 pixels plus one header line below the body.
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        y += linesHeight + 8 + mHeaderFont->GetLineSpacing();
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(COLOR_FOOTER));
        DrawCenteredLine(g, y, mDialogFooter);
    }
}

// Sums the insets, header, body, footer and buttons, adding an 8-pixel gap before the footer and
// before the buttons only when something precedes them. With zero insets and only a button of
// height 24, the result is 8 + 24 = 32.
int Dialog::GetPreferredHeight(int width) {
    EnsureFonts();
    const Insets& bg = mBackgroundInsets;
    const Insets& content = mContentInsets;
    int height = content.mTop + content.mBottom + bg.mTop + bg.mBottom;
    bool somethingBefore = false;
    if (!mDialogHeader.empty()) {
        height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        somethingBefore = true;
    }
    if (!mDialogLines.empty()) {
        if (!mDialogHeader.empty()) height += mSpaceAfterHeader;
        // A scratch Graphics measures with the lines font without drawing.
        Graphics measure;
        measure.SetFont(mLinesFont);
        height += MeasureWrappedText(
            &measure, width - content.mLeft - content.mRight - bg.mLeft - bg.mRight - 4,
            mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        somethingBefore = true;
    }
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        if (somethingBefore) height += 8;
        height += mHeaderFont->GetLineSpacing();
        somethingBefore = true;
    }
    if (mYesButton) {
        if (somethingBefore) height += 8;
        height += 8 + mButtonHeight;
    }
    return height;
}

// Ids other than yes and no are ignored; a press only notifies and sets no result.
void Dialog::OnButtonPressed(int id) {
    if (id != IdYes && id != IdNo) return;
    if (mDialogListener) mDialogListener->OnDialogButtonPressed(mId, id);
}

// A release stores the id as the result, which ends the loop in WaitForResult.
void Dialog::OnButtonReleased(int id) {
    if (id != IdYes && id != IdNo) return;
    mResult = id;
    if (mDialogListener) mDialogListener->OnDialogButtonReleased(mId, id);
}

int Dialog::WaitForResult(bool autoClose) {
    if (!mApp) return mResult;
    // Each call runs one step of the application loop. The wait also ends when the loop stops or
    // the dialog has no manager, returning whatever result is set. Without an application link it
    // returns at once.
    while (mApp->RunLoopStep() && mWidgetManager && mResult == NoResult) {
    }
    if (autoClose) mApp->CloseDialogById(mId);
    return mResult;
}

}  // namespace Lumo
