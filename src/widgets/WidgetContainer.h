// A node of the widget tree: its children sorted by z-order (front of the list drawn first),
// the rules by which a change marks widgets for repainting, and the update and draw
// traversals. The widget manager is the root; every other node is a widget.
#pragma once
#include <list>

#include "graphics/Point.h"
#include "graphics/Rect.h"
#include "widgets/WidgetFlags.h"

namespace Lumo {

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer {
public:
    using WidgetList = std::list<Widget*>;

    WidgetList mWidgets;  // not owned
    WidgetManager* mWidgetManager = nullptr;
    WidgetContainer* mParent = nullptr;
    // Valid during a traversal; a removal or reordering of the child it stands on advances
    // it and sets mUpdateIteratorModified.
    WidgetList::iterator mUpdateIterator;
    bool mUpdateIteratorModified = false;
    int mLastWMUpdateCount = 0;
    int mUpdateCnt = 0;
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    bool mClip = true;
    FlagsChange mWidgetFlagsMod;
    int mPriority = 0;
    int mZOrder = 0;

    WidgetContainer() : mUpdateIterator(mWidgets.end()) {}
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    virtual ~WidgetContainer() = default;

    virtual Rect GetRect();
    virtual bool Intersects(WidgetContainer* other);
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget);
    virtual void ReleaseWidgetRefs(Widget*) {}
    virtual void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
    virtual void SetFocus(Widget*) {}
    // True when a is met before b walking the subtree depth first, bottom to top.
    virtual bool LiesBelow(Widget* a, Widget* b);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void BringToBack(Widget* widget);
    virtual void PlaceBelow(Widget* widget, Widget* reference);
    virtual void PlaceAbove(Widget* widget, Widget* reference);
    virtual Point GetScreenPosition();
    virtual void MarkDirty(Widget* child);
    virtual void MarkDirty();
    virtual void MarkDirtyWithOverlaps(Widget* child);
    virtual void MarkDirtyWithOverlaps();
    virtual void OnAttached(WidgetManager* manager);
    virtual void OnDetached(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateTree(ModalState& state);
    virtual void UpdateSmooth(float) {}
    virtual void UpdateSmoothTree(ModalState& state, float fraction);
    virtual void Draw(Graphics*) {}
    virtual void DrawTree(ModalState& state, Graphics* g);
    virtual void SystemColoursChangedTree();
    virtual void SystemColoursChanged() {}

    // The widget under a point in this container's coordinates, or null; localX and localY
    // receive the point in the found widget's coordinates.
    Widget* FindWidgetAtStep(int x, int y, int flags, int* localX, int* localY);

private:
    // Unlinks a child, stepping a traversal that stands on it past it.
    void Unlink(WidgetList::iterator it);
    void InsertByDepth(WidgetList::iterator start, Widget* widget);
    bool LiesBelowStep(Widget* a, Widget* b, bool& decided);
    void MoveChild(Widget* widget, bool fromEnd, Widget* reference, bool above);
};

}  // namespace Lumo
