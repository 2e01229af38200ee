/*
 * Base behaviour shared by the widgets: visibility, colours, enabled state and geometry, each of
 * which marks the affected area dirty and, for visibility and geometry, lets the manager recheck
 * the hover. Mouse presses and releases arrive with one signed click count, which is split into a
 * button and a count before reaching the four-argument handlers. Tab and Shift+Tab move focus
 * along mTabNext and mTabPrev. The drawing helpers centre lines, draw colour-tagged text and draw
 * numbers from a digit strip. Layout places a widget relative to another, and DetachFromManager
 * takes a widget and its children out of the manager's bookkeeping.
 */
#include "widgets/Widget.h"

#include <cstdlib>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/WindowMessages.h"
#include "widgets/WidgetAppLink.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

void Widget::Update() { WidgetContainer::Update(); }

void Widget::SetVisible(bool visible) {
    if (mVisible == visible) return;
    mVisible = visible;
    if (visible) {
        // Nothing of it was drawn while it was hidden, whatever marked it meanwhile: it
        // starts clean, so that the marking reaches its parent and the widgets above it.
        mDirty = false;
        MarkDirty();
    } else {
        MarkDirtyWithOverlaps();  // what it covered shows again
    }
    // The widget under the pointer may have changed, so the manager rechecks the hover.
    if (mWidgetManager) mWidgetManager->RefreshHover();
}

void Widget::SetColors(const int colors[][4], int count) {
    // Clearing first drops colours beyond count that an earlier call set.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    MarkDirty();
}

void Widget::SetColors(const int colors[][3], int count) {
    mColors.clear();
    for (int i = 0; i < count; ++i) SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2]));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
    // Indices past the end grow the list with Color(): SetColor(3) on an empty list gives four
    // entries, the first three default.
    if (index >= int(mColors.size())) mColors.resize(index + 1, Color());
    mColors[index] = color;
    MarkDirty();
}

Color Widget::GetColor(int index, const Color& fallback) {
    // Out-of-range indices, negative ones included, return the fallback; the one-argument form
    // uses Color().
    if (index < 0 || index >= int(mColors.size())) return fallback;
    return mColors[index];
}

Color Widget::GetColor(int index) { return GetColor(index, Color()); }

void Widget::SetDisabled(bool disabled) {
    if (mDisabled == disabled) return;
    mDisabled = disabled;
    // Only disabling, and only while attached, asks the manager to release its references to this
    // widget; the redraw follows in both directions.
    if (disabled && mWidgetManager) mWidgetManager->ReleaseWidgetRefs(this);
    MarkDirty();
    // Enabled under a resting mouse: hovered at once.
    if (!disabled && mWidgetManager &&
        Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
        mWidgetManager->MousePosition(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

void Widget::SelectAppCursor(int cursor) {
    if (mWidgetManager && mWidgetManager->mApp) mWidgetManager->mApp->SelectCursor(cursor);
}

void Widget::SetHandCursor(bool hand) { SelectAppCursor(hand ? CURSOR_HAND : CURSOR_POINTER); }

void Widget::Resize(const Rect& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

void Widget::Resize(int x, int y, int width, int height) {
    // An unchanged rectangle returns early, so repeated layout causes no redraw.
    if (mX == x && mY == y && mWidth == width && mHeight == height) return;
    MarkDirtyWithOverlaps();  // the old area
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    // Marks the new area. The hover is rechecked because the widget may have moved under or away
    // from the pointer.
    MarkDirty();
    if (mWidgetManager) mWidgetManager->RefreshHover();
}

void Widget::Move(int x, int y) { Resize(x, y, mWidth, mHeight); }

bool Widget::AcceptsFocus() { return mWantsFocus; }

// The int argument is ignored and the call goes to the one-argument DrawOverlay.
void Widget::DrawOverlay(Graphics* g, int) { DrawOverlay(g); }

void Widget::GotFocus() { mHasFocus = true; }

void Widget::LostFocus() { mHasFocus = false; }

void Widget::KeyDown(int key) {
    // Only Tab is handled: with Shift down focus moves to mTabPrev, otherwise to mTabNext. A
    // missing target or manager leaves focus as it is.
    if (key != plat::VK_TAB || !mWidgetManager) return;
    Widget* target = mWidgetManager->mKeyDown[plat::VK_SHIFT] ? mTabPrev : mTabNext;
    if (target) mWidgetManager->SetFocus(target);
}

namespace {

// The manager's signed click count as (button, count).
void SplitClickCount(int clickCount, int& button, int& count) {
    // Trace: 3 gives button 2 with one click, -2 gives button 1 with two clicks, 2 gives button 0
    // with two clicks, and 0 gives button 0 with none.
    if (clickCount == 3) {
        button = 2;
        count = 1;
    } else if (clickCount < 0) {
        button = 1;
        count = -clickCount;
    } else {
        button = 0;
        count = clickCount;
    }
}

}  // namespace

void Widget::MouseDown(int x, int y, int clickCount) {
    int button, count;
    SplitClickCount(clickCount, button, count);
    MouseDown(x, y, button, count);
}

void Widget::MouseUp(int x, int y, int clickCount) {
    // Both release handlers run: the two-argument one first, then the four-argument one with the
    // split count.
    MouseUp(x, y);
    int button, count;
    SplitClickCount(clickCount, button, count);
    MouseUp(x, y, button, count);
}

Rect Widget::DrawCenteredLine(Graphics* g, int y, const std::string& text) {
    Font* font = g->GetFont();
    const int width = font ? font->TextWidth(text) : 0;
    // Centred in the widget's width: width 200 and text 50 wide put x at 75. y is the baseline, so
    // the returned box starts an ascent above it.
    const int x = (mWidth - width) / 2;
    g->DrawString(text, x, y);
    // Without a font the box is empty, with width and height 0.
    if (!font) return Rect(x, y, width, 0);
    return Rect(x, y - font->GetAscent(), width, font->GetHeight());
}

Rect Widget::DrawCenteredLine(Graphics* g, int y, const std::string& text, const Color& color,
                              const Color& shadowColor, const Point& shadowOffset) {
    Font* font = g->GetFont();
    const int width = font ? font->TextWidth(text) : 0;
    const int x = (mWidth - width) / 2;
    const int dx = shadowOffset.mX, dy = shadowOffset.mY;
    g->SetColor(shadowColor);
    g->DrawString(text, x + dx, y + dy);
    g->SetColor(color);
    g->DrawString(text, x, y);
    const int ascent = font ? font->GetAscent() : 0;
    const int height = font ? font->GetHeight() : 0;
    // The box covers text and shadow: an offset of (2, -1) keeps x, starts one pixel higher, and
    // grows the width by 2 and the height by 1.
    return Rect(x + std::min(dx, 0), y - ascent + std::min(dy, 0), width + std::abs(dx),
                height + std::abs(dy));
}

int Widget::DrawTaggedText(Graphics* g, const std::string& text, int x, int y, int width,
                           int justification, bool draw, int start, int length) {
    const bool saved = g->mWriteColoredString;
    g->mWriteColoredString = true;  // colour tags in widget texts are always interpreted
    const int result =
        g->DrawTaggedText(text, x, y, width, justification, draw, start, length, -1);
    // Restoring the flag keeps the caller's setting for later drawing with g.
    g->mWriteColoredString = saved;
    return result;
}

int Widget::DrawWrappedText(Graphics* g, const Rect& rect, const std::string& text,
                            int lineSpacing, int justification) {
    const bool saved = g->mWriteColoredString;
    g->mWriteColoredString = true;
    const int height =
        g->DrawWrappedText(rect, text, lineSpacing, justification, nullptr, -1, nullptr);
    g->mWriteColoredString = saved;
    return height;
}

int Widget::MeasureWrappedText(Graphics* g, int width, const std::string& text,
                               int lineSpacing) {
    return g->MeasureWrappedText(width, text, lineSpacing);
}

int Widget::CountDigits(int number) {
    int digits = 1;
    // power is a long long so it cannot overflow for numbers near the int limit. For 345 it passes
    // 10 and 100 and stops at 1000, giving 3; 0 and negatives give 1.
    for (long long power = 10; power <= number; power *= 10) ++digits;
    return digits;
}

void Widget::DrawNumberFromDigitStrip(Graphics* g, int number, int x, int y, Image* strip,
                                      int spacing) {
    // The strip has no minus sign: negative numbers are not drawn.
    if (!strip || number < 0) return;
    // The strip holds ten equal cells, and digit d is drawn from cell d.
    const int cellWidth = strip->GetWidth() / 10;
    const int digits = CountDigits(number);
    int divisor = 1;
    for (int i = 1; i < digits; ++i) divisor *= 10;
    for (int i = 0; i < digits; ++i, divisor /= 10) {
        // For 407 the divisor starts at 100 and yields 4, 0 and 7.
        const int digit = number / divisor % 10;
        const int cellX = x + i * (cellWidth + spacing);
        // Each digit gets its own graphics copy so its clip stays on its cell. The strip is drawn
        // shifted left by the digit's cells so only the wanted cell falls in the clip, and the
        // copy is deleted here.
        Graphics* copy = g->Create();
        copy->ClipRect(cellX, y, cellWidth, strip->GetHeight());
        copy->DrawImage(strip, cellX - digit * cellWidth, y);
        delete copy;
    }
}

bool Widget::Contains(int x, int y) {
    // Half-open, in the same coordinates as mX and mY: x 10 and width 5 take 10 to 14.
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

Rect Widget::GetInnerRect() {
    // The widget's rectangle, shrunk on each side by its mouse insets.
    return Rect(mX + mMouseInsets.mLeft, mY + mMouseInsets.mTop,
                mWidth - mMouseInsets.mLeft - mMouseInsets.mRight,
                mHeight - mMouseInsets.mTop - mMouseInsets.mBottom);
}

void Widget::Layout(int flags, Widget* reference, int leftPad, int topPad, int widthPad,
                    int heightPad) {
    int rx = reference->mX, ry = reference->mY;
    // A parent's own position is in other coordinates than its children's, so as the reference it
    // counts from 0, 0.
    if (reference == mParent) rx = ry = 0;
    const int rw = reference->mWidth, rh = reference->mHeight;
    const int right = rx + rw, bottom = ry + rh;
    int x = mX, y = mY, w = mWidth, h = mHeight;
    // Flags apply in increasing bit order, each seeing x, y, w and h as the lower bits left them,
    // so a flag that uses w or h sees a size set by a lower bit. Bits not named below are ignored.
    for (int bit = 1; bit <= LAY_CenterVertical; bit <<= 1) {
        if (!(flags & bit)) continue;
        switch (bit) {
            case LAY_SameWidth: w = rw + widthPad; break;
            case LAY_SameHeight: h = rh + heightPad; break;
            case LAY_SetLeft: x = leftPad; break;
            case LAY_SetTop: y = topPad; break;
            case LAY_SetWidth: w = widthPad; break;
            case LAY_SetHeight: h = heightPad; break;
            case LAY_Above: y = ry - h + topPad; break;
            case LAY_Below: y = bottom + topPad; break;
            case LAY_RightOf: x = right + leftPad; break;
            case LAY_LeftOf: x = rx - w + leftPad; break;
            case LAY_SameLeft: x = rx + leftPad; break;
            case LAY_SameRight: x = right - w + leftPad; break;
            case LAY_SameTop: y = ry + topPad; break;
            case LAY_SameBottom: y = bottom - h + topPad; break;
            case LAY_GrowToRight: w = right - x + widthPad; break;
            case LAY_GrowToLeft: w = rx - x + widthPad; break;
            case LAY_GrowToTop: h = ry - y + heightPad; break;
            case LAY_GrowToBottom: h = bottom - y + heightPad; break;
            case LAY_CenterHorizontal: x = rx + (rw - w) / 2 + leftPad; break;
            case LAY_CenterVertical: y = ry + (rh - h) / 2 + topPad; break;
            default: break;
        }
    }
    // One Resize at the end gives a single dirty marking for the whole layout.
    Resize(x, y, w, h);
}

void Widget::DetachFromManager() {
    WidgetManager* manager = mWidgetManager;
    // A widget already detached returns at once, so repeated calls do nothing.
    if (!manager) return;
    // Children go first, while this widget still points at the manager.
    for (Widget* child : mWidgets) child->DetachFromManager();
    manager->ReleaseWidgetRefs(this);
    // Modal stack entries that remember this widget are cleared so they no longer point at it once
    // it is detached.
    for (ModalStackEntry& entry : manager->mModalStack) {
        if (entry.mPrevBaseModalWidget == this) entry.mPrevBaseModalWidget = nullptr;
        if (entry.mPrevFocusWidget == this) entry.mPrevFocusWidget = nullptr;
    }
    OnDetached(manager);
    // The area is marked while mWidgetManager is still set; only then is it cleared.
    MarkDirtyWithOverlaps(this);
    mWidgetManager = nullptr;
}

}  // namespace Lumo
