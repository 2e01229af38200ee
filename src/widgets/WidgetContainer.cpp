/*
 * Keeps each container's children sorted by z-order and maintains the widget tree: it adds,
 * removes and restacks children, spreads repaint marks to overlapping siblings, and runs the
 * recursive update, smooth-update, draw and hit-test walks. Each walk saves the flags it receives,
 * applies its node's FlagsChange and restores the flags afterwards, so a change stays within its
 * subtree. The update walks step through children with a member iterator that Unlink advances when
 * the current child leaves, so a child may be removed or restacked during its own update. Overlaps
 * are tracked only among the manager's direct children, because drawing a top-level widget redraws
 * its whole subtree.
 */
#include "widgets/WidgetContainer.h"

#include <algorithm>
#include <iterator>

#include "graphics/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The logical screen; drawing of a clipped widget never leaves it.
constexpr int kGameWidth = 1280;
constexpr int kGameHeight = 720;

}  // namespace

// In the parent's coordinates, since mX and mY are offsets from the parent.
Rect WidgetContainer::GetRect() { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(WidgetContainer* other) {
    return GetRect().Intersects(other->GetRect());
}

// The start decides where the widget lands among children with the same z-order: from the end it
// goes above its equals, from the beginning below them. For z-orders [0, 1, 2] and a new 1 from
// the end, the forward walk stops at once and the backward walk passes 2, giving [0, 1, new, 2].
// From the beginning it stops at the old 1 and inserts before it.
void WidgetContainer::InsertByDepth(WidgetList::iterator start, Widget* widget) {
    const int z = widget->mZOrder;
    auto it = start;
    while (it != mWidgets.end() && (*it)->mZOrder < z) ++it;
    // The forward stop is only right when the child before it is not higher; a start placed past
    // higher children falls through to the backward search.
    if (it != mWidgets.end() &&
        (it == mWidgets.begin() || (*std::prev(it))->mZOrder <= z)) {
        mWidgets.insert(it, widget);
        return;
    }
    // Backward: just after the nearest child at or below the widget's z-order.
    while (it != mWidgets.begin()) {
        --it;
        if ((*it)->mZOrder <= z) {
            mWidgets.insert(std::next(it), widget);
            return;
        }
    }
    // Every child is above the widget, or the list is empty.
    mWidgets.push_front(widget);
}

// Erasing the node the loop stands on would leave its iterator invalid. The flag tells the loop in
// UpdateTree or UpdateSmoothTree that the iterator already points at the next child.
void WidgetContainer::Unlink(WidgetList::iterator it) {
    if (it == mUpdateIterator) {
        ++mUpdateIterator;
        mUpdateIteratorModified = true;
    }
    mWidgets.erase(it);
}

void WidgetContainer::AddWidget(Widget* widget) {
    // Adding a child twice is ignored, so a widget has at most one place in this list.
    if (HasWidget(widget)) return;
    // Starting from the end puts a new widget above existing children with the same z-order.
    InsertByDepth(mWidgets.end(), widget);
    widget->mWidgetManager = mWidgetManager;
    widget->mParent = this;
    // Only an attached tree tells the subtree about its manager, repaints the siblings the widget
    // overlaps, and recomputes hover so the widget lights up if it appears under the mouse.
    if (mWidgetManager) {
        widget->OnAttached(mWidgetManager);
        widget->MarkDirtyWithOverlaps();
        mWidgetManager->RefreshHover();
    }
    MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    // Not a child: nothing happens.
    if (it == mWidgets.end()) return;
    widget->DetachFromManager();
    widget->mParent = nullptr;
    // Detaching may have reordered the list (a dialog's buttons leave with it).
    it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (it != mWidgets.end()) Unlink(it);
}

bool WidgetContainer::HasWidget(Widget* widget) {
    return std::find(mWidgets.begin(), mWidgets.end(), widget) != mWidgets.end();
}

// Always takes the front child, so removals during the loop leave no iterator to invalidate. With
// recursive set, each child's subtree is emptied after the child leaves this container and before
// it is deleted.
void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive) {
    while (!mWidgets.empty()) {
        Widget* child = mWidgets.front();
        RemoveWidget(child);
        if (recursive) child->RemoveAllWidgets(doDelete, recursive);
        if (doDelete) delete child;
    }
}

// Walks children front to back, testing each child before descending into its subtree. The first
// of a and b met settles the answer, and decided stops every enclosing loop. An ancestor of b is
// met before b, so it counts as below. When neither is found the result is false.
bool WidgetContainer::LiesBelowStep(Widget* a, Widget* b, bool& decided) {
    for (Widget* child : mWidgets) {
        if (child == a || child == b) {
            decided = true;
            return child == a;
        }
        const bool below = child->LiesBelowStep(a, b, decided);
        if (decided) return below;
    }
    return false;
}

bool WidgetContainer::LiesBelow(Widget* a, Widget* b) {
    bool decided = false;
    return LiesBelowStep(a, b, decided);
}

// Children's flags are set directly rather than through MarkDirty(child), which stops at an
// already dirty child and spreads to siblings. The recursion reaches every descendant.
void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : mWidgets) {
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

// Unlinking first means a widget named as its own reference is no longer found. InsertByDepth
// keeps the list sorted, so a move never lifts a widget past a child with a higher z-order or
// below one with a lower z-order. A widget that is not a child is left alone.
void WidgetContainer::MoveChild(Widget* widget, bool fromEnd, Widget* reference, bool above) {
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (it == mWidgets.end()) return;
    Unlink(it);
    auto start = fromEnd ? mWidgets.end() : mWidgets.begin();
    if (reference) {
        // A reference that is not a child starts the search at the end.
        start = std::find(mWidgets.begin(), mWidgets.end(), reference);
        if (above && start != mWidgets.end()) ++start;
    }
    InsertByDepth(start, widget);
    widget->OnDepthChanged();
}

// The search starts at the end, so the widget goes to the top of its z-order group.
void WidgetContainer::BringToFront(Widget* widget) { MoveChild(widget, true, nullptr, false); }

// The search starts at the beginning, so the widget goes to the bottom of its z-order group.
void WidgetContainer::BringToBack(Widget* widget) { MoveChild(widget, false, nullptr, false); }

// Searching from the reference's own node puts the widget just before it when the z-orders allow;
// PlaceAbove starts one node later, just after it.
void WidgetContainer::PlaceBelow(Widget* widget, Widget* reference) {
    MoveChild(widget, true, reference, false);
}

void WidgetContainer::PlaceAbove(Widget* widget, Widget* reference) {
    MoveChild(widget, true, reference, true);
}

// Sums mX and mY up the parent chain, including the root's own position. A child at (10, 5) inside
// a widget at (100, 50), under a root at (0, 0), gives (110, 55).
Point WidgetContainer::GetScreenPosition() {
    if (!mParent) return Point{mX, mY};
    const Point p = mParent->GetScreenPosition();
    return Point{mX + p.mX, mY + p.mY};
}

// The root has no parent, so it only records that something is dirty.
void WidgetContainer::MarkDirty() {
    if (mParent)
        mParent->MarkDirty(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyWithOverlaps() {
    if (mParent)
        mParent->MarkDirtyWithOverlaps(static_cast<Widget*>(this));
    else
        mDirty = true;
}

// An already dirty child returns at once, which ends the recursion when siblings mark each other.
// The mark first climbs to the root. Siblings are checked only among the root's children, because
// a parent draws all its children whenever it is drawn. There, a child with alpha also repaints
// what lies below it. An opaque child repaints only the intersecting visible siblings after it,
// which are drawn over it.
void WidgetContainer::MarkDirty(Widget* child) {
    if (child->mDirty) return;
    MarkDirty();
    child->mDirty = true;
    if (mParent) return;
    if (child->mHasAlpha) {
        MarkDirtyWithOverlaps(child);
        return;
    }
    auto it = std::find(mWidgets.begin(), mWidgets.end(), child);
    if (it == mWidgets.end()) return;
    for (++it; it != mWidgets.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->mVisible && sibling->Intersects(child)) MarkDirty(sibling);
    }
}

// Unlike MarkDirty(child), this does not stop at an already dirty child, so it always reaches the
// siblings. The backward walk goes down through the siblings below the child. The forward walk
// starts at the child itself, which is already dirty, and then marks the intersecting siblings
// above it.
void WidgetContainer::MarkDirtyWithOverlaps(Widget* child) {
    MarkDirtyWithOverlaps();
    child->mDirty = true;
    if (mParent) return;
    auto at = std::find(mWidgets.begin(), mWidgets.end(), child);
    if (at == mWidgets.end()) return;

    // Clipped to the root's size, so a child that is partly off screen can still be covered by an
    // opaque sibling.
    const Rect area = child->GetRect().Intersection(Rect(0, 0, mWidth, mHeight));
    for (auto it = at; it != mWidgets.begin();) {
        Widget* sibling = *--it;
        if (!sibling->mVisible) continue;
        // Contains is asked about the area's top-left and bottom-right pixels; for a rectangular
        // sibling, passing both means it covers the whole area.
        if (!sibling->mHasTransparencies && !sibling->mHasAlpha &&
            sibling->Contains(area.mX, area.mY) &&
            sibling->Contains(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1)) {
            // Opaque and covering: nothing below it can show through.
            sibling->MarkDirty();
            break;
        }
        // A sibling that only partly overlaps is repainted and the walk continues downward, since
        // the child may let what lies beneath show through.
        if (sibling->Intersects(child)) MarkDirty(sibling);
    }
    for (auto it = at; it != mWidgets.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->mVisible && sibling->Intersects(child)) MarkDirty(sibling);
    }
}

// Each child gets the manager before its own OnAttached, so the child's subtree receives it too.
void WidgetContainer::OnAttached(WidgetManager* manager) {
    for (Widget* child : mWidgets) {
        child->mWidgetManager = manager;
        child->OnAttached(manager);
        MarkDirty();
    }
}

// For each child, the manager drops its hover, capture, focus and modal references first, then the
// child's subtree is detached, and the child's manager is cleared last.
void WidgetContainer::OnDetached(WidgetManager* manager) {
    for (Widget* child : mWidgets) {
        // A child that left with its own detachment has been told already.
        if (!child->mWidgetManager) continue;
        manager->ReleaseWidgetRefs(child);
        child->OnDetached(manager);
        child->mWidgetManager = nullptr;
    }
    if (manager->mPopupCommandWidget == this) manager->mPopupCommandWidget = nullptr;
}

// The base form only counts calls.
void WidgetContainer::Update() { ++mUpdateCnt; }

// Both flag sets take this node's FlagsChange. The set in force depends on whether the walk has
// already passed the base modal widget. Both sets are restored at the end, so siblings see the
// parent's flags. Update runs at most once per manager update count, so a widget restacked ahead
// of the loop is not updated twice in one pass. Children are walked only in an attached tree.
void WidgetContainer::UpdateTree(ModalState& state) {
    const int over = state.mOverFlags, under = state.mUnderFlags;
    state.mOverFlags = mWidgetFlagsMod.Apply(over);
    state.mUnderFlags = mWidgetFlagsMod.Apply(under);
    const int flags = state.InForce();
    if (flags & WIDGETFLAGS_MARK_DIRTY) MarkDirty();
    if (mWidgetManager) {
        if ((flags & WIDGETFLAGS_UPDATE) &&
            mLastWMUpdateCount != mWidgetManager->mUpdateCnt) {
            mLastWMUpdateCount = mWidgetManager->mUpdateCnt;
            Update();
        }
        for (mUpdateIterator = mWidgets.begin(); mUpdateIterator != mWidgets.end();) {
            mUpdateIteratorModified = false;
            Widget* child = *mUpdateIterator;
            // The flag is never reset within a pass, so the modal widget and everything after it
            // in the walk use the over flags.
            if (child == mWidgetManager->mBaseModalWidget) state.mIsOver = true;
            child->UpdateTree(state);
            // Unlink has already moved the iterator if the current child was removed or restacked
            // during its update.
            if (!mUpdateIteratorModified) ++mUpdateIterator;
        }
        mUpdateIteratorModified = false;
    }
    state.mOverFlags = over;
    state.mUnderFlags = under;
}

// The same walk as UpdateTree, but it passes a fraction, has no once-per-count guard and does not
// require an attached tree.
void WidgetContainer::UpdateSmoothTree(ModalState& state, float fraction) {
    const int over = state.mOverFlags, under = state.mUnderFlags;
    state.mOverFlags = mWidgetFlagsMod.Apply(over);
    state.mUnderFlags = mWidgetFlagsMod.Apply(under);
    if (state.InForce() & WIDGETFLAGS_UPDATE) UpdateSmooth(fraction);
    Widget* baseModal = mWidgetManager ? mWidgetManager->mBaseModalWidget : nullptr;
    for (mUpdateIterator = mWidgets.begin(); mUpdateIterator != mWidgets.end();) {
        mUpdateIteratorModified = false;
        Widget* child = *mUpdateIterator;
        if (child == baseModal) state.mIsOver = true;
        child->UpdateSmoothTree(state, fraction);
        if (!mUpdateIteratorModified) ++mUpdateIterator;
    }
    mUpdateIteratorModified = false;
    state.mOverFlags = over;
    state.mUnderFlags = under;
}

// Pending overlays with a priority below this node's are drawn first, so this node appears over
// them.
void WidgetContainer::DrawTree(ModalState& state, Graphics* g) {
    if (mWidgetManager && mPriority > mWidgetManager->mMinDeferredOverlayPriority)
        mWidgetManager->DrawPendingOverlays(mPriority);
    const int over = state.mOverFlags, under = state.mUnderFlags;
    state.mOverFlags = mWidgetFlagsMod.Apply(over);
    state.mUnderFlags = mWidgetFlagsMod.Apply(under);
    const int flags = state.InForce();
    // With the clip flag in force, drawing is limited to the logical screen size.
    if (mClip && (flags & WIDGETFLAGS_CLIP)) g->ClipRect(0, 0, kGameWidth, kGameHeight);

    // A leaf needs no saved state, because nothing draws after it here.
    if (mWidgets.empty()) {
        if (flags & WIDGETFLAGS_DRAW) Draw(g);
    } else {
        if (flags & WIDGETFLAGS_DRAW) {
            // The own face leaves no clip or colour behind for the children.
            g->PushState();
            Draw(g);
            g->PopState();
        }
        Widget* baseModal = mWidgetManager ? mWidgetManager->mBaseModalWidget : nullptr;
        for (Widget* child : mWidgets) {
            if (!child->mVisible) continue;
            if (child == baseModal) state.mIsOver = true;
            // Each child draws through its own copy translated by its offset, so one child's
            // translation or state never reaches the next.
            Graphics copy(*g);
            copy.Translate(child->mX, child->mY);
            child->DrawTree(state, &copy);
            // Every visible child is drawn whether or not it was dirty, which is why dirtiness is
            // tracked only among the manager's children.
            child->mDirty = false;
        }
    }
    state.mOverFlags = over;
    state.mUnderFlags = under;
}

void WidgetContainer::SystemColoursChangedTree() {
    SystemColoursChanged();
    for (Widget* child : mWidgets) child->SystemColoursChangedTree();
}

// Searches children from top to bottom, deepest first: a descendant under the point wins over its
// parent. A child without ALLOW_MOUSE is neither searched nor able to hide lower siblings. Once
// the base modal widget has been passed, each lower sibling also takes the manager's below-modal
// change, which can remove ALLOW_MOUSE.
Widget* WidgetContainer::FindWidgetAtStep(int x, int y, int flags, int* localX, int* localY) {
    const int inForce = mWidgetFlagsMod.Apply(flags);
    Widget* baseModal = mWidgetManager ? mWidgetManager->mBaseModalWidget : nullptr;
    bool belowModal = false;
    for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
        Widget* w = *it;
        int childFlags = w->mWidgetFlagsMod.Apply(inForce);
        if (belowModal) childFlags = mWidgetManager->mBelowModalFlagsMod.Apply(childFlags);
        if ((childFlags & WIDGETFLAGS_ALLOW_MOUSE) && w->mVisible) {
            if (Widget* found =
                    w->FindWidgetAtStep(x - w->mX, y - w->mY, childFlags, localX, localY))
                return found;
            const Rect inner = w->GetInnerRect();
            // mMouseVisible false skips only the child itself, because its descendants were
            // already searched above. The inner rectangle is compared in this container's
            // coordinates and HitsPoint in the child's.
            if (w->mMouseVisible && x >= inner.mX && y >= inner.mY &&
                x < inner.mX + inner.mWidth && y < inner.mY + inner.mHeight &&
                w->HitsPoint(x - w->mX, y - w->mY)) {
                *localX = x - w->mX;
                *localY = y - w->mY;
                return w;
            }
        }
        // Set after the modal widget's own test, so the modal widget keeps its normal flags.
        if (w == baseModal) belowModal = true;
    }
    return nullptr;
}

}  // namespace Lumo
