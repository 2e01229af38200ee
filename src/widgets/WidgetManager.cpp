/*
 * Routes mouse, keyboard and focus events from the application into the widget tree, and drives
 * the update and paint passes. Hover, the widget holding a pressed button, the focus widget and
 * the base modal widget each have their own pointer. Hover and capture are cleared before the
 * MouseLeave or MouseUp that reports their loss, and ReleaseWidgetRefs clears all four when a
 * widget leaves the tree. Modal widgets stack, and the below-modal FlagsChange decides what the
 * widgets under a modal widget may still receive. Painting redraws only dirty top-level widgets,
 * then draws deferred overlays lowest priority first, with coordinates mapped through
 * SetMouseMapping.
 */
#include "widgets/WidgetManager.h"

#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "platform/WindowMessages.h"
#include "widgets/Widget.h"
#include "widgets/WidgetAppLink.h"

namespace Lumo {

namespace {

// The largest int. It marks that no overlay is pending, and as a limit it lets DrawPendingOverlays
// drain every overlay.
constexpr int kNoOverlay = 0x7FFFFFFF;

// The button bit of a signed click count: left 1, right 2, middle 4.
int ButtonBit(int clickCount) {
    // A right double click, count -2, gives 2; a left double click, count 2, gives 1.
    if (clickCount == 3) return 4;
    return clickCount < 0 ? 2 : 1;
}

}  // namespace

// The manager is the root and its own manager, so AddWidget hands this pointer to top-level
// widgets.
WidgetManager::WidgetManager(WidgetAppLink* app) : mApp(app) { mWidgetManager = this; }

WidgetManager::~WidgetManager() = default;

// While the application window lacks focus, the lost-focus change is applied to the base flags.
int WidgetManager::EffectiveFlags() const {
    return mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags);
}

// With no modal widget the pass starts already over, so every widget uses the full flags.
// Otherwise, widgets met before the modal widget use the below-modal change.
void WidgetManager::BeginModalPass(ModalState& state) const {
    state.mIsOver = mBaseModalWidget == nullptr;
    state.mOverFlags = EffectiveFlags();
    state.mUnderFlags = mBelowModalFlagsMod.Apply(state.mOverFlags);
}

// Either output pointer may be null.
Widget* WidgetManager::FindAnyWidgetAt(int x, int y, int* localX, int* localY) {
    int lx = 0, ly = 0;
    Widget* found = FindWidgetAtStep(x, y, EffectiveFlags(), &lx, &ly);
    if (localX) *localX = lx;
    if (localY) *localY = ly;
    return found;
}

Widget* WidgetManager::FindWidgetAt(int x, int y, int* localX, int* localY) {
    Widget* found = FindAnyWidgetAt(x, y, localX, localY);
    // A disabled widget also hides the widgets below it.
    return found && found->mDisabled ? nullptr : found;
}

void WidgetManager::EnterWidget(Widget* widget) {
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->mDoFinger) widget->SetHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget) {
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mDoFinger) widget->SetHandCursor(false);
}

// When the same widget stays under the mouse, it receives MouseMove only if the point changed. On
// a change, the old widget is left before the new one is entered, and mOverWidget is cleared first
// so MouseLeave runs with no widget hovered. The new widget then gets MouseMove in its local
// coordinates.
void WidgetManager::MousePosition(int x, int y) {
    const int lastX = mLastMouseX, lastY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int localX = 0, localY = 0;
    Widget* widget = FindWidgetAt(x, y, &localX, &localY);
    if (widget == mOverWidget) {
        if (widget && (x != lastX || y != lastY)) widget->MouseMove(localX, localY);
        return;
    }
    if (Widget* old = mOverWidget) {
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    mOverWidget = widget;
    if (widget) {
        EnterWidget(widget);
        widget->MouseMove(localX, localY);
    }
}

// With no held button, the hit test is repeated at the last point unless the mouse is outside the
// window. With a held button, hover is only ever removed, when the widget under the mouse is no
// longer the holder; MouseDrag is where the holder regains it.
void WidgetManager::RefreshHover() {
    if (!mLastDownWidget) {
        if (mMouseIn) MousePosition(mLastMouseX, mLastMouseY);
        return;
    }
    if (mOverWidget && FindWidgetAt(mLastMouseX, mLastMouseY) != mLastDownWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
}

// Each of these mouse events bumps mMouseInputCount, which MouseUp uses to notice input that
// arrived during its own callback. Any routed button held down turns a move into a drag, even when
// no widget holds the mouse.
bool WidgetManager::MouseMove(int x, int y) {
    mLastInputUpdateCnt = mUpdateCnt;
    ++mMouseInputCount;
    if (mDownButtons == 0) {
        mMouseIn = true;
        MousePosition(x, y);
    } else {
        MouseDrag(x, y);
    }
    return true;
}

// The holder receives coordinates relative to its screen position. A press on empty space sets a
// button bit with no holder, so moves until the release only drop the hover.
void WidgetManager::MouseDrag(int x, int y) {
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mOverWidget && mOverWidget != mLastDownWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    Widget* holder = mLastDownWidget;
    if (!holder) return;
    const Point p = holder->GetScreenPosition();
    holder->MouseDrag(x - p.mX, y - p.mY);
    // A held widget shows as hovered only while the mouse is over it.
    if (FindWidgetAt(x, y) == holder) {
        if (mOverWidget != holder) {
            mOverWidget = holder;
            EnterWidget(holder);
        }
    } else if (Widget* old = mOverWidget) {
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
}

// The pointer is cleared before removal, so OnDetached finds no popup to clear.
void WidgetManager::DismissPopupWidget() {
    Widget* popup = mPopupCommandWidget;
    mPopupCommandWidget = nullptr;
    RemoveWidget(popup);
}

// Hover is brought up to date first. Then a popup is dismissed if the press lands outside it, and
// only after that is the target looked up, so the press reaches whatever lay under the popup. A
// button pressed while another is held goes to the widget already holding the mouse. Focus moves
// before the widget's MouseDown runs.
bool WidgetManager::MouseDown(int x, int y, int clickCount) {
    mLastInputUpdateCnt = mUpdateCnt;
    ++mMouseInputCount;
    const int bit = ButtonBit(clickCount);
    mActualDownButtons |= bit;
    MousePosition(x, y);
    if (mPopupCommandWidget && !mPopupCommandWidget->Contains(x, y)) DismissPopupWidget();
    int localX = 0, localY = 0;
    Widget* widget = FindWidgetAt(x, y, &localX, &localY);
    if (mLastDownWidget) widget = mLastDownWidget;
    // Left 1, right -1, middle 2, kept apart from the bit mask.
    mLastDownButtonId = clickCount == 3 ? 2 : (clickCount < 0 ? -1 : 1);
    mDownButtons |= bit;
    mLastDownWidget = widget;
    if (widget) {
        if (widget->AcceptsFocus()) SetFocus(widget);
        widget->mIsDown = true;
        widget->MouseDown(localX, localY, clickCount);
    }
    return true;
}

// Only a button that was routed to the holder is delivered. Capture ends when the last such button
// is released, before the widget's MouseUp runs, so a handler that opens a dialog or removes
// widgets leaves no stale capture.
bool WidgetManager::MouseUp(int x, int y, int clickCount) {
    mLastInputUpdateCnt = mUpdateCnt;
    const unsigned inputCount = ++mMouseInputCount;
    const int bit = ButtonBit(clickCount);
    mActualDownButtons &= ~bit;
    if (mLastDownWidget && (mDownButtons & bit)) {
        mDownButtons &= ~bit;
        Widget* widget = mLastDownWidget;
        if (mDownButtons == 0) mLastDownWidget = nullptr;
        widget->mIsDown = false;
        // The widget's position in its parent, not on the screen.
        widget->MouseUp(x - widget->mX, y - widget->mY, clickCount);
    } else {
        mDownButtons &= ~bit;
    }
    // A release that asked a question and waited for the answer (a modal loop) let newer
    // mouse input in: the hover stays with where the mouse is now, not with this point.
    if (mMouseInputCount == inputCount) MousePosition(x, y);
    return true;
}

// With mMouseIn false, RefreshHover does not restore hover until the mouse moves again.
bool WidgetManager::MouseLeftWindow() {
    mLastInputUpdateCnt = mUpdateCnt;
    ++mMouseInputCount;
    mMouseIn = false;
    if (Widget* old = mOverWidget) {
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    return true;
}

// The wheel goes to the focus widget, not to the widget under the mouse.
bool WidgetManager::MouseWheel(int delta) {
    mLastInputUpdateCnt = mUpdateCnt;
    if (mFocusWidget) mFocusWidget->MouseWheel(delta);
    return true;
}

// Sends one MouseUp for each bit in the mask, using the click count ButtonBit maps back to it (1
// left, -1 right, 3 middle), at the last mouse point in the widget's parent coordinates. Mask 6
// sends a right release, then a middle release.
void WidgetManager::ReleaseHeldButtons(Widget* widget, int mask) {
    static constexpr int kButtons[3][2] = {{1, 1}, {2, -1}, {4, 3}};
    for (const auto& [bit, count] : kButtons) {
        if (!(mask & bit)) continue;
        widget->mIsDown = false;
        widget->MouseUp(mLastMouseX - widget->mX, mLastMouseY - widget->mY, count);
    }
}

// State is cleared before the releases are sent, so a MouseUp handler that calls back here finds
// no capture and returns.
void WidgetManager::ReleaseMouseCapture() {
    if (!mLastDownWidget || mDownButtons == 0) return;
    Widget* holder = mLastDownWidget;
    const int mask = mDownButtons;
    mDownButtons = 0;
    mLastDownWidget = nullptr;
    ReleaseHeldButtons(holder, mask);
}

// Ctrl+Tab goes to the default tab widget instead of the focus widget; KeyDown fills the mKeyDown
// table.
bool WidgetManager::KeyChar(char c) {
    mLastInputUpdateCnt = mUpdateCnt;
    if (c == plat::VK_TAB && mKeyDown[plat::VK_CONTROL]) {
        if (mDefaultTab) mDefaultTab->KeyChar(c);
    } else if (mFocusWidget) {
        mFocusWidget->KeyChar(c);
    }
    return true;
}

bool WidgetManager::KeyDown(int key) {
    mLastInputUpdateCnt = mUpdateCnt;
    // Key codes outside the table are still forwarded but not recorded.
    if (key >= 0 && key < kNumKeys) mKeyDown[key] = true;
    if (mFocusWidget) mFocusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(int key) {
    mLastInputUpdateCnt = mUpdateCnt;
    if (key >= 0 && key < kNumKeys) mKeyDown[key] = false;
    // The Tab release of a Ctrl+Tab is recorded but not forwarded.
    if (key == plat::VK_TAB && mKeyDown[plat::VK_CONTROL]) return true;
    if (mFocusWidget) mFocusWidget->KeyUp(key);
    return true;
}

// The old widget's LostFocus runs while it is still mFocusWidget. A null widget, or one from
// another tree, leaves nothing focused. GotFocus is held back while the window lacks focus, and
// GotFocus() sends it when focus returns.
void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget) return;
    if (mFocusWidget) mFocusWidget->LostFocus();
    if (widget && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        if (mHasFocus) widget->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::GotFocus() {
    if (mHasFocus) return;
    mHasFocus = true;
    if (mFocusWidget) mFocusWidget->GotFocus();
}

// Every key still down gets a KeyUp first, so the focus widget sees each release. The physical
// button mask is cleared, but routed buttons and capture are kept.
void WidgetManager::LostFocus() {
    if (!mHasFocus) return;
    mActualDownButtons = 0;
    for (int key = 0; key < kNumKeys; ++key)
        if (mKeyDown[key]) KeyUp(key);
    mHasFocus = false;
    if (mFocusWidget) mFocusWidget->LostFocus();
}

// Called for each widget that leaves the tree. Each pointer is cleared before the widget's
// callback, and held buttons get synthetic MouseUps. The modal stack keeps its entry, and
// PopModalWidget unwinds such levels.
void WidgetManager::ReleaseWidgetRefs(Widget* widget) {
    if (mOverWidget == widget) {
        mOverWidget = nullptr;
        LeaveWidget(widget);
    }
    if (mLastDownWidget == widget) {
        mLastDownWidget = nullptr;
        const int mask = mDownButtons;
        mDownButtons = 0;
        ReleaseHeldButtons(widget, mask);
    }
    if (mFocusWidget == widget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (mBaseModalWidget == widget) mBaseModalWidget = nullptr;
}

// Drops hover and capture but keeps focus and the modal state.
void WidgetManager::ReleaseWidgetRefs() {
    if (Widget* old = mOverWidget) {
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    ReleaseMouseCapture();
}

// Hover, capture and focus that the new below-modal change would cut off are taken away now rather
// than at the next event. LiesBelow decides which widgets are under the modal widget.
void WidgetManager::SetModalWidget(Widget* widget, const FlagsChange& belowModalFlagsMod) {
    mBaseModalWidget = widget;
    mBelowModalFlagsMod = belowModalFlagsMod;
    if (belowModalFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) {
        if (mOverWidget && LiesBelow(mOverWidget, widget)) {
            Widget* old = mOverWidget;
            mOverWidget = nullptr;
            LeaveWidget(old);
        }
        if (mLastDownWidget && LiesBelow(mLastDownWidget, widget)) {
            Widget* holder = mLastDownWidget;
            const int mask = mDownButtons;
            mDownButtons = 0;
            mLastDownWidget = nullptr;
            ReleaseHeldButtons(holder, mask);
        }
    }
    if ((belowModalFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_FOCUS) && mFocusWidget &&
        LiesBelow(mFocusWidget, widget)) {
        Widget* old = mFocusWidget;
        mFocusWidget = nullptr;
        old->LostFocus();
    }
}

void WidgetManager::PushModalWidget(Widget* widget) {
    PushModalWidget(widget, mDefaultBelowModalFlagsMod);
}

// The entry saves the previous modal widget, focus widget and below-modal change for
// PopModalWidget to restore.
void WidgetManager::PushModalWidget(Widget* widget, const FlagsChange& belowModalFlagsMod) {
    mModalStack.push_back({widget, mBaseModalWidget, mFocusWidget, mBelowModalFlagsMod});
    SetModalWidget(widget, belowModalFlagsMod);
}

// Only the modal widget on top of the stack can be popped; any other widget is ignored. The saved
// focus returns only if nothing holds focus after the restore. Example: push A, A leaves the tree
// so the base modal widget becomes null, then push B. Popping B finds a null previous widget with
// two levels on the stack, so A's level is unwound too.
void WidgetManager::PopModalWidget(Widget* widget) {
    if (mModalStack.empty() || mModalStack.back().mBaseModalWidget != widget) return;
    for (;;) {
        const ModalStackEntry entry = mModalStack.back();
        SetModalWidget(entry.mPrevBaseModalWidget, entry.mPrevBelowModalFlagsMod);
        if (!mFocusWidget) {
            mFocusWidget = entry.mPrevFocusWidget;
            if (mFocusWidget) mFocusWidget->GotFocus();
        }
        // A level whose modal widget has left the tree is unwound as well.
        const bool unwindFurther = !entry.mPrevBaseModalWidget && mModalStack.size() > 1;
        mModalStack.pop_back();
        if (!unwindFurther) break;
    }
    // The widgets below are within the mouse's reach again: the one under it lights up now,
    // not at the next move, and one lit before the modal widget came goes out.
    RefreshHover();
}

// The manager's size assumes the logical rectangle is centred: logical (80, 0, 1120, 720) gives
// 1280 by 720.
void WidgetManager::SetMouseMapping(const Rect& logical, const Rect& window) {
    mMouseDestRect = logical;
    mMouseSourceRect = window;
    mWidth = logical.mWidth + 2 * logical.mX;
    mHeight = logical.mHeight + 2 * logical.mY;
}

// Scales from the window rectangle to the logical one with integer division. With a window 1280
// wide and a logical width of 640, x 101 becomes 101 * 640 / 1280 = 50.
void WidgetManager::MapMousePosition(int& x, int& y) const {
    // Before a mapping is set, or while the window is minimised, there is nothing to scale.
    if (mMouseSourceRect.mWidth == 0 || mMouseSourceRect.mHeight == 0) return;
    x = (x - mMouseSourceRect.mX) * mMouseDestRect.mWidth / mMouseSourceRect.mWidth +
        mMouseDestRect.mX;
    y = (y - mMouseSourceRect.mY) * mMouseDestRect.mHeight / mMouseSourceRect.mHeight +
        mMouseDestRect.mY;
}

// The inverse scaling, for rectangles: with window (0, 0, 640, 360) and logical (0, 0, 1280, 720),
// logical (200, 100, 40, 20) becomes (100, 50, 20, 10).
Rect WidgetManager::MapToWindow(const Rect& logical) const {
    if (mMouseDestRect.mWidth == 0 || mMouseDestRect.mHeight == 0) return logical;
    const Rect& window = mMouseSourceRect;
    const Rect& screen = mMouseDestRect;
    return Rect((logical.mX - screen.mX) * window.mWidth / screen.mWidth + window.mX,
                (logical.mY - screen.mY) * window.mHeight / screen.mHeight + window.mY,
                logical.mWidth * window.mWidth / screen.mWidth,
                logical.mHeight * window.mHeight / screen.mHeight);
}

// The count rises before the walk and mLastWMUpdateCount takes the new value too, so UpdateTree
// skips the manager's own Update, whose base form would raise the count again. Returns whether the
// root is marked dirty.
bool WidgetManager::UpdateWidgets() {
    ModalState state;
    BeginModalPass(state);
    ++mUpdateCnt;
    mLastWMUpdateCount = mUpdateCnt;
    UpdateTree(state);
    return mDirty;
}

bool WidgetManager::UpdateWidgetsSmooth(float fraction) {
    ModalState state;
    BeginModalPass(state);
    UpdateSmoothTree(state, fraction);
    return mDirty;
}

// Only top-level widgets are checked, since a dirty one redraws its whole subtree. When anything
// visible is dirty, backdrops are marked as well, and MarkDirty spreads that to the visible
// widgets above them that intersect. Overlays left over from an earlier pass are dropped before
// drawing.
bool WidgetManager::PaintDirtyWidgets() {
    ModalState state;
    BeginModalPass(state);
    bool drawn = false;
    int dirtyCount = 0;
    // A hidden widget is never drawn, so its flag asks for nothing.
    for (Widget* widget : mWidgets)
        if (widget->mDirty && widget->mVisible) ++dirtyCount;
    if (dirtyCount > 0)
        for (Widget* widget : mWidgets)
            if (widget->mRedrawnWithAnyChange && widget->mVisible) MarkDirty(widget);
    mDeferredOverlays.clear();
    mMinDeferredOverlayPriority = kNoOverlay;

    Graphics g(mImage);
    mCurrentGraphics = &g;
    // A display surface stays locked for the whole pass rather than once per drawing.
    DDImage* surfaceImage = dynamic_cast<DDImage*>(mImage);
    // Unlocked at the end only if this lock succeeded.
    const bool locked = surfaceImage && surfaceImage->LockSurface();
    if (dirtyCount > 0) {
        Graphics translated(g);
        // Widgets draw in manager coordinates; this shift puts the mapped rectangle's corner at
        // the image's origin.
        translated.Translate(-mMouseDestRect.mX, -mMouseDestRect.mY);
        // Accelerated drawing smooths stretched images; otherwise the quicker stretch is used.
        const bool accelerated = mApp && mApp->MarkDisplayChanged();
        for (Widget* widget : mWidgets) {
            // Checked before the dirty test, so a clean modal widget still switches later widgets
            // to the over flags.
            if (widget == mBaseModalWidget) state.mIsOver = true;
            if (!widget->mDirty || !widget->mVisible) continue;
            Graphics copy(translated);
            copy.SetQuickStretch(!accelerated);
            copy.SetSmoothFilter(accelerated);
            copy.Translate(widget->mX, widget->mY);
            widget->DrawTree(state, &copy);
            widget->mDirty = false;
            drawn = true;
        }
    }
    // Every overlay still pending is drawn over everything.
    DrawPendingOverlays(kNoOverlay);
    if (locked) surfaceImage->UnlockSurface();
    mCurrentGraphics = nullptr;
    // True only when at least one top-level widget was drawn; overlays alone do not count.
    return drawn;
}

// Outside a paint pass there is no graphics, so nothing is drawn. Each round draws every overlay
// at the lowest pending priority and finds the next lowest; drawn entries are nulled rather than
// erased. Example: priorities 2, 5, 5, 9 with limit 6 draw the 2, then both 5s, and stop with the
// 9 still pending, since 9 is not below 6.
void WidgetManager::DrawPendingOverlays(int limit) {
    if (!mCurrentGraphics) return;
    const bool accelerated = mApp && mApp->MarkDisplayChanged();
    do {
        const int current = mMinDeferredOverlayPriority;
        int next = kNoOverlay;
        for (PendingOverlay& overlay : mDeferredOverlays) {
            if (!overlay.mWidget) continue;
            if (overlay.mPriority != current) {
                if (overlay.mPriority < next) next = overlay.mPriority;
                continue;
            }
            Graphics copy(*mCurrentGraphics);
            copy.Translate(-mMouseDestRect.mX, -mMouseDestRect.mY);
            // Only the overlay widget's own offset is added, after the shift to the mapped
            // rectangle's origin.
            copy.Translate(overlay.mWidget->mX, overlay.mWidget->mY);
            copy.SetQuickStretch(!accelerated);
            copy.SetSmoothFilter(accelerated);
            overlay.mWidget->DrawOverlay(&copy, overlay.mPriority);
            overlay.mWidget = nullptr;
        }
        mMinDeferredOverlayPriority = next;
        // Nothing is left, so the list is emptied and the marker stays at no overlay.
        if (next == kNoOverlay) {
            mDeferredOverlays.clear();
            return;
        }
    } while (mMinDeferredOverlayPriority < limit);
}

}  // namespace Lumo
