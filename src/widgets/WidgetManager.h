// The root of the widget tree and the toolkit's entry point from the application: routes
// mouse and keyboard input with hover, capture, focus and modality, runs the update
// traversals and paints the dirty top-level widgets into the target image.
#pragma once
#include <vector>

#include "graphics/Rect.h"
#include "widgets/WidgetContainer.h"

namespace Lumo {

class Graphics;
class Image;
class WidgetAppLink;

struct PendingOverlay {
    Widget* mWidget = nullptr;
    int mPriority = 0;
};

struct ModalStackEntry {
    Widget* mBaseModalWidget = nullptr;
    Widget* mPrevBaseModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagsChange mPrevBelowModalFlagsMod;
};

class WidgetManager : public WidgetContainer {
public:
    static constexpr int kNumKeys = 255;

    Widget* mDefaultTab = nullptr;  // gets the Tab character while Ctrl is held
    Graphics* mCurrentGraphics = nullptr;
    WidgetAppLink* mApp;
    Image* mImage = nullptr;  // the paint target
    Widget* mPopupCommandWidget = nullptr;
    std::vector<PendingOverlay> mDeferredOverlays;
    int mMinDeferredOverlayPriority = 0x7FFFFFFF;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mLastDownWidget = nullptr;  // holds the mouse capture
    Widget* mOverWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    FlagsChange mLostFocusFlagsMod;
    FlagsChange mBelowModalFlagsMod;
    FlagsChange mDefaultBelowModalFlagsMod{0, WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS};
    std::vector<ModalStackEntry> mModalStack;  // last entry on top
    Rect mMouseDestRect;    // logical
    Rect mMouseSourceRect;  // in the window
    bool mMouseIn = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    unsigned mMouseInputCount = 0;  // mouse events taken in, wrapping
    int mDownButtons = 0;        // pressed on the capture holder and still held: 1, 2, 4
    int mActualDownButtons = 0;  // physically held
    int mLastInputUpdateCnt = 0;
    bool mKeyDown[kNumKeys] = {};
    int mLastDownButtonId = 0;  // 1 left, -1 right, 2 middle
    int mWidgetFlags = WIDGETFLAGS_UPDATE | WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP |
                       WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS;

    explicit WidgetManager(WidgetAppLink* app);
    // The widgets still in the tree are not deleted.
    ~WidgetManager() override;

    void ReleaseWidgetRefs(Widget* widget) override;
    // The application lost the focus: the hovered widget is left and the capture released.
    // The focus widget stays; it gets the keys again when the focus comes back.
    void ReleaseWidgetRefs();
    void SetFocus(Widget* widget) override;

    bool UpdateWidgets();
    bool UpdateWidgetsSmooth(float fraction);
    bool PaintDirtyWidgets();

    // Coordinates are logical; a click count is signed: above 0 left (1 single, 2 double),
    // negative right, 3 middle.
    bool MouseMove(int x, int y);
    bool MouseDown(int x, int y, int clickCount);
    bool MouseUp(int x, int y, int clickCount);
    bool MouseLeftWindow();
    bool MouseWheel(int delta);
    // The character is a Windows-1251 byte; keys are Windows virtual-key numbers.
    bool KeyChar(char c);
    bool KeyDown(int key);
    bool KeyUp(int key);

    // A window point to logical coordinates, in place.
    void MapMousePosition(int& x, int& y) const;
    // The other way: a logical rectangle to window pixels.
    Rect MapToWindow(const Rect& logical) const;
    void SetMouseMapping(const Rect& logical, const Rect& window);
    void GotFocus();
    void LostFocus();
    void ReleaseMouseCapture();
    void PushModalWidget(Widget* widget);
    void PushModalWidget(Widget* widget, const FlagsChange& belowModalFlagsMod);
    void PopModalWidget(Widget* widget);

    void RefreshHover();
    void MousePosition(int x, int y);
    void DrawPendingOverlays(int limit);
    // The enabled widget under a logical point; localX and localY receive the point in its
    // coordinates.
    Widget* FindWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr);
    // The same, disabled widgets included.
    Widget* FindAnyWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr);

private:
    int EffectiveFlags() const;
    void BeginModalPass(ModalState& state) const;
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void MouseDrag(int x, int y);
    void ReleaseHeldButtons(Widget* widget, int mask);
    void DismissPopupWidget();
    void SetModalWidget(Widget* widget, const FlagsChange& belowModalFlagsMod);
};

}  // namespace Lumo
