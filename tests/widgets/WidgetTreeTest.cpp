/*
 * Exercises the widget tree and painting through a WidgetManager bound to a FakeApp, using
 * ProbeWidget children whose names, update and draw counts record what the manager did to them.
 * TreeTest owns every widget it makes and offers helpers to read child order and dirty flags. The
 * tests cover z-order placement, adding twice, removal during updates, the LiesBelow walk, how
 * dirtiness spreads to overlapping siblings, and modal and lost-focus flags. PaintTest adds a
 * RecordingImage as the screen, so the tests can check which widgets PaintDirtyWidgets redraws and
 * the destination rectangles, clips and colours it produces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ProbeWidget.h"
#include "WidgetTestSupport.h"
#include "widgets/WidgetManager.h"

using namespace widgettest;
using Lumo::Widget;
using Lumo::WidgetContainer;
using Lumo::WidgetManager;

namespace {

// Builds a string from the children's names, bottom to top in mWidgets order. Every child must be
// a ProbeWidget, because the cast is unchecked.
std::string Order(Lumo::WidgetContainer& c) {
    std::string out;
    for (Widget* w : c.mWidgets) out += static_cast<ProbeWidget*>(w)->name;
    return out;
}

// app is declared before manager, so it is already built when the manager receives its address.
struct TreeTest : ::testing::Test {
    FakeApp app;
    WidgetManager manager{&app};
    std::vector<std::string> log;
    std::vector<std::unique_ptr<ProbeWidget>> owned;

    // The fixture keeps ownership in owned, so the returned raw pointer stays valid for the whole
    // test. Only the z-order is set here; the widget is not added anywhere.
    ProbeWidget* Make(const std::string& name, int x = 0, int y = 0, int w = 0, int h = 0,
                      int z = 0) {
        owned.push_back(std::make_unique<ProbeWidget>(name, &log, x, y, w, h));
        owned.back()->mZOrder = z;
        return owned.back().get();
    }
    // Resets the manager's and all owned widgets' dirty flags, so a following check sees only the
    // marks caused by the next call.
    void ClearDirty() {
        manager.mDirty = false;
        for (auto& w : owned) w->mDirty = false;
    }
    // Lists dirty widgets in creation order, not tree order, so the expected strings follow the
    // order of the Make calls.
    std::string Dirty() {
        std::string out;
        for (auto& w : owned)
            if (w->mDirty) out += w->name;
        return out;
    }
};

// owned is [W, X, Y, Z], and W alone has z-order 1. It is added first yet ends last, above the
// z-order 0 group, whose members keep their adding order.
TEST_F(TreeTest, ChildrenStaySortedByZOrderWhenAddedAndMoved) {
    ProbeWidget* w = Make("W", 0, 0, 0, 0, 1);
    manager.AddWidget(w);
    for (const char* name : {"X", "Y", "Z"}) manager.AddWidget(Make(name));
    EXPECT_EQ(Order(manager), "XYZW");

    // owned[3] is Z and owned[1] is X, so Z drops to the bottom of its group, then X rises to the
    // top of the z-order 0 group but stays under W.
    manager.BringToBack(owned[3].get());
    EXPECT_EQ(Order(manager), "ZXYW");
    manager.BringToFront(owned[1].get());
    EXPECT_EQ(Order(manager), "ZYXW");

    // A higher z-order never goes below a lower one, whatever the reference.
    manager.PlaceBelow(w, owned[3].get());
    EXPECT_EQ(Order(manager), "ZYXW");
    manager.PlaceBelow(owned[1].get(), owned[3].get());
    EXPECT_EQ(Order(manager), "XZYW");
    manager.PlaceAbove(owned[1].get(), owned[3].get());
    EXPECT_EQ(Order(manager), "ZXYW");
    // A reference that is not a child: from the end, the top of the z-order group.
    ProbeWidget* stranger = Make("S");
    // The stranger is never added, so Z goes to the top of its own group. This gives XYZW and
    // still keeps Z below W.
    manager.PlaceAbove(owned[3].get(), stranger);
    EXPECT_EQ(Order(manager), "XYZW");
}

TEST_F(TreeTest, AddingTwiceDoesNothingTheSecondTime) {
    ProbeWidget* a = Make("A", 0, 0, 10, 10);
    manager.AddWidget(a);
    // Cleared first, so the check below shows that the second add did not mark the manager dirty.
    ClearDirty();
    manager.AddWidget(a);
    EXPECT_EQ(Order(manager), "A");
    EXPECT_FALSE(manager.mDirty);
    EXPECT_EQ(a->mParent, &manager);
    EXPECT_EQ(a->mWidgetManager, &manager);
}

TEST_F(TreeTest, RemovalDuringUpdateContinuesWithTheNextChild) {
    ProbeWidget* a = Make("A");
    ProbeWidget* b = Make("B");
    ProbeWidget* c = Make("C");
    for (ProbeWidget* w : {a, b, c}) manager.AddWidget(w);
    // b removes itself while it is being updated. c must still get its update, and b's manager
    // pointer must be cleared.
    b->onUpdate = [&] { manager.RemoveWidget(b); };
    manager.UpdateWidgets();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(Order(manager), "AC");
    EXPECT_EQ(b->mWidgetManager, nullptr);

    // Moving the updated child to the front does not update it twice or skip the rest.
    a->onUpdate = [&] { manager.BringToFront(a); };
    manager.UpdateWidgets();
    EXPECT_EQ(a->updates, 2);
    EXPECT_EQ(c->updates, 2);
}

TEST_F(TreeTest, LiesBelowWalksDepthFirst) {
    ProbeWidget* a = Make("A");
    ProbeWidget* child = Make("c");
    ProbeWidget* b = Make("B");
    ProbeWidget* absent = Make("N");
    manager.AddWidget(a);
    a->AddWidget(child);
    manager.AddWidget(b);
    // A parent lies below its own child, and a child lies below a later top-level sibling of its
    // parent.
    EXPECT_TRUE(manager.LiesBelow(a, child));
    EXPECT_TRUE(manager.LiesBelow(child, b));
    EXPECT_FALSE(manager.LiesBelow(b, child));
    // A widget in the tree counts as lying below one that is not found. Two widgets that are both
    // outside the tree give false.
    EXPECT_TRUE(manager.LiesBelow(child, absent));
    EXPECT_FALSE(manager.LiesBelow(absent, Make("M")));
}

// From bottom to top the widgets are B, C, T, A, F. T is translucent, so the widgets under it must
// be marked too. C is opaque and covers all of T's rectangle (0..100 against 10..60), so the walk
// stops at C and B stays clean. A overlaps T (40..90), while F at 300 overlaps nothing.
TEST_F(TreeTest, OpaqueCoveringWidgetStopsTheDownwardWalk) {
    ProbeWidget* bottom = Make("B", 0, 0, 200, 200);
    ProbeWidget* cover = Make("C", 0, 0, 100, 100);
    ProbeWidget* changed = Make("T", 10, 10, 50, 50);
    changed->mHasAlpha = true;
    ProbeWidget* above = Make("A", 40, 40, 50, 50);
    ProbeWidget* apart = Make("F", 300, 300, 10, 10);
    manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 720));
    for (ProbeWidget* w : {bottom, cover, changed, above, apart}) manager.AddWidget(w);
    ClearDirty();

    changed->MarkDirty();
    EXPECT_EQ(Dirty(), "CTA");
    EXPECT_TRUE(manager.mDirty);

    // A translucent cover lets the walk go on to what lies below.
    ClearDirty();
    cover->mHasAlpha = true;
    changed->MarkDirty();
    EXPECT_EQ(Dirty(), "BCTA");
}

TEST_F(TreeTest, OpaqueChangeDirtiesOnlyTheSiblingsAboveItOnce) {
    // T is opaque, so nothing below it is marked. A overlaps it and is marked. H overlaps it
    // equally but is hidden, so it is skipped.
    ProbeWidget* below = Make("B", 0, 0, 100, 100);
    ProbeWidget* changed = Make("T", 10, 10, 50, 50);
    ProbeWidget* above = Make("A", 40, 40, 50, 50);
    ProbeWidget* hidden = Make("H", 40, 40, 50, 50);
    hidden->mVisible = false;
    for (ProbeWidget* w : {below, changed, above, hidden}) manager.AddWidget(w);
    ClearDirty();
    changed->MarkDirty();
    EXPECT_EQ(Dirty(), "TA");

    // Only A is cleared, so T is still dirty when it is marked again.
    above->mDirty = false;
    changed->MarkDirty();  // already dirty: the siblings above are left alone
    EXPECT_EQ(Dirty(), "T");
}

TEST_F(TreeTest, NestedChangeMarksTheTopLevelWidgetAndItsOverlaps) {
    // inner sits at 5..15 inside P, and that rectangle never reaches O's 50..150. O is marked
    // because it overlaps P, the top-level widget that contains the change.
    ProbeWidget* panel = Make("P", 0, 0, 100, 100);
    ProbeWidget* inner = Make("i", 5, 5, 10, 10);
    ProbeWidget* over = Make("O", 50, 50, 100, 100);
    manager.AddWidget(panel);
    panel->AddWidget(inner);
    manager.AddWidget(over);
    ClearDirty();
    inner->MarkDirty();
    EXPECT_EQ(Dirty(), "PiO");
}

TEST_F(TreeTest, ModalAndLostFocusModifiersDecideWhatIsUpdated) {
    // Records the last fraction passed to UpdateSmooth, so the test can tell which widgets took
    // part in a smooth update.
    struct Smooth : ProbeWidget {
        using ProbeWidget::ProbeWidget;
        float last = 0;
        void UpdateSmooth(float fraction) override { last = fraction; }
    };
    Smooth below("B", &log), modal("M", &log), above("A", &log);
    for (Smooth* w : {&below, &modal, &above}) manager.AddWidget(w);
    // The FlagsChange here takes WIDGETFLAGS_UPDATE away from widgets below the modal one. B
    // therefore gets neither kind of update, while the modal widget and A above it get both.
    manager.PushModalWidget(&modal, Lumo::FlagsChange{0, Lumo::WIDGETFLAGS_UPDATE});
    manager.UpdateWidgets();
    manager.UpdateWidgetsSmooth(0.5f);
    EXPECT_EQ(below.updates, 0);
    EXPECT_EQ(below.last, 0.0f);
    EXPECT_EQ(modal.updates, 1);
    EXPECT_EQ(above.updates, 1);
    EXPECT_EQ(above.last, 0.5f);

    manager.PopModalWidget(&modal);
    // While focus is lost, WIDGETFLAGS_UPDATE is removed from every widget, so the modal widget's
    // count stays at 1 until GotFocus.
    manager.mLostFocusFlagsMod = Lumo::FlagsChange{0, Lumo::WIDGETFLAGS_UPDATE};
    manager.LostFocus();
    manager.UpdateWidgets();
    EXPECT_EQ(modal.updates, 1);
    manager.GotFocus();
    manager.UpdateWidgets();
    EXPECT_EQ(below.updates, 1);
    EXPECT_EQ(modal.updates, 2);
    // These widgets live on the stack, so they are removed before the test body ends. Afterwards
    // the manager holds no pointers to them.
    for (Smooth* w : {&below, &modal, &above}) manager.RemoveWidget(w);
}

struct PaintTest : TreeTest {
    RecordingImage screen;
    // Draws into a 1280x720 recording image and uses an identity mouse mapping, so logical and
    // screen coordinates match unless a test sets another mapping.
    PaintTest() {
        manager.mImage = &screen;
        manager.SetMouseMapping(Rect(0, 0, 1280, 720), Rect(0, 0, 1280, 720));
    }
};

TEST_F(PaintTest, OnlyDirtyTopLevelWidgetsAreRepainted) {
    ProbeWidget* a = Make("A", 0, 0, 50, 50);
    ProbeWidget* b = Make("B", 100, 0, 50, 50);
    ProbeWidget* child = Make("c", 1, 1, 5, 5);
    manager.AddWidget(a);
    manager.AddWidget(b);
    b->AddWidget(child);
    // Newly added widgets are all painted the first time. The next call finds nothing dirty,
    // returns false and draws nothing.
    EXPECT_TRUE(manager.PaintDirtyWidgets());
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 1);
    EXPECT_EQ(child->draws, 1);

    EXPECT_FALSE(manager.PaintDirtyWidgets());
    EXPECT_EQ(a->draws + b->draws + child->draws, 3);

    // The child's change marks its top-level parent B. B is redrawn with its whole subtree, and A,
    // which lies apart, is not.
    child->MarkDirty();
    EXPECT_TRUE(manager.PaintDirtyWidgets());
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 2);
    EXPECT_EQ(child->draws, 2);  // the whole subtree of a dirty top-level widget

    b->SetVisible(false);  // the area it covered is repainted, itself not
    a->mDirty = true;
    manager.PaintDirtyWidgets();
    EXPECT_EQ(b->draws, 2);
    EXPECT_EQ(a->draws, 2);
}

TEST_F(PaintTest, MarkDirtyEachUpdateRepaintsEveryUpdate) {
    ProbeWidget* a = Make("A", 0, 0, 50, 50);
    // The added WIDGETFLAGS_MARK_DIRTY flag makes every UpdateWidgets mark A again. That gives one
    // first paint plus three update paints, so 4 draws.
    a->mWidgetFlagsMod.mAddFlags = Lumo::WIDGETFLAGS_MARK_DIRTY;
    manager.AddWidget(a);
    manager.PaintDirtyWidgets();
    for (int i = 0; i < 3; ++i) {
        manager.UpdateWidgets();
        EXPECT_TRUE(manager.PaintDirtyWidgets());
    }
    EXPECT_EQ(a->draws, 4);
}

TEST_F(PaintTest, ABackdropIsRepaintedWithEverythingOverItOnlyWhenSomethingChanged) {
    ProbeWidget* backdrop = Make("K", 0, 0, 1280, 720);
    // mRedrawnWithAnyChange makes the full-screen backdrop redraw whenever anything changes. It is
    // not redrawn when nothing changes.
    backdrop->mRedrawnWithAnyChange = true;
    ProbeWidget* over = Make("O", 100, 100, 50, 50);
    ProbeWidget* other = Make("P", 400, 100, 50, 50);
    for (ProbeWidget* w : {backdrop, over, other}) manager.AddWidget(w);
    EXPECT_TRUE(manager.PaintDirtyWidgets());
    for (int i = 0; i < 3; ++i) {
        manager.UpdateWidgets();
        EXPECT_FALSE(manager.PaintDirtyWidgets());  // nothing changed: nothing drawn
    }
    other->MarkDirty();
    EXPECT_TRUE(manager.PaintDirtyWidgets());
    EXPECT_EQ(backdrop->draws, 2);
    EXPECT_EQ(over->draws, 2);  // over the backdrop, so drawn again though unchanged
    EXPECT_EQ(other->draws, 2);

    // Hiding the backdrop repaints the area it covered, which draws P a third time. The later mark
    // draws P a fourth time, while the backdrop's count stays at 2.
    backdrop->SetVisible(false);
    manager.PaintDirtyWidgets();
    other->MarkDirty();
    manager.PaintDirtyWidgets();
    EXPECT_EQ(backdrop->draws, 2);  // a hidden backdrop stays hidden
    EXPECT_EQ(other->draws, 4);
}

// However it was marked while hidden, a widget shown again is drawn, and so is a top-level
// widget lying over it.
TEST_F(PaintTest, AWidgetShownAgainIsDrawnWithWhatLiesOverIt) {
    // The three ways the widget was hidden: hidden after adding, added while already hidden, and
    // disabled while hidden. Each way runs both as a top-level widget and as a child of P.
    enum Route { kHidden, kAddedHidden, kDisabledWhileHidden };
    for (bool nested : {false, true}) {
        for (Route route : {kHidden, kAddedHidden, kDisabledWhileHidden}) {
            // Labels any failure with the nesting and the route of the current case.
            SCOPED_TRACE(std::to_string(nested) + " " + std::to_string(route));
            // Destroys the previous case's widgets, which were removed from the manager at the end
            // of that case, so each case starts fresh.
            owned.clear();
            ProbeWidget* parent = Make("P", 0, 0, 200, 200);
            ProbeWidget* shown = Make("W", 10, 10, 50, 50);
            ProbeWidget* over = Make("O", 30, 30, 50, 50);
            WidgetContainer* home = nested ? static_cast<WidgetContainer*>(parent) : &manager;
            manager.AddWidget(parent);
            if (route == kAddedHidden) shown->SetVisible(false);
            home->AddWidget(shown);
            manager.AddWidget(over);
            manager.PaintDirtyWidgets();
            shown->SetVisible(false);
            manager.PaintDirtyWidgets();
            if (route == kDisabledWhileHidden) {
                shown->SetDisabled(true);
                manager.PaintDirtyWidgets();
            }
            const int shownDraws = shown->draws, overDraws = over->draws;

            shown->SetVisible(true);
            EXPECT_TRUE(manager.PaintDirtyWidgets());
            EXPECT_EQ(shown->draws, shownDraws + 1);
            EXPECT_EQ(over->draws, overDraws + 1);
            manager.RemoveWidget(over);
            manager.RemoveWidget(parent);
            manager.RemoveWidget(shown);
        }
    }
}

// H is hidden before it is added, and L is hidden after the first paint. Only that first paint and
// the one that follows hiding L draw the backdrop, so three idle updates add nothing.
TEST_F(PaintTest, AHiddenWidgetDoesNotKeepABackdropRepainting) {
    ProbeWidget* backdrop = Make("K", 0, 0, 1280, 720);
    backdrop->mRedrawnWithAnyChange = true;
    ProbeWidget* hidden = Make("H", 100, 100, 50, 50);
    hidden->SetVisible(false);
    ProbeWidget* hiddenLater = Make("L", 300, 100, 50, 50);
    for (ProbeWidget* w : {backdrop, hidden, hiddenLater}) manager.AddWidget(w);
    manager.PaintDirtyWidgets();
    hiddenLater->SetVisible(false);
    manager.PaintDirtyWidgets();
    for (int i = 0; i < 3; ++i) {
        manager.UpdateWidgets();
        EXPECT_FALSE(manager.PaintDirtyWidgets()) << i;
    }
    EXPECT_EQ(backdrop->draws, 2);
}

TEST_F(PaintTest, DrawingIsTranslatedByTheLogicalOffsetAndClippedToTheScreen) {
    struct Filler : ProbeWidget {
        using ProbeWidget::ProbeWidget;
        void Draw(Lumo::Graphics* g) override {
            g->SetColor(Color(1, 2, 3));
            g->FillRect(-5, 0, 2000, 10);
        }
    } filler("F", nullptr, 30, 20, 10, 10);
    // The logical area starts at x 10, so every x is shifted by -10. The widget at logical 30
    // lands at screen x 20.
    manager.SetMouseMapping(Rect(10, 0, 1260, 720), Rect(0, 0, 1280, 720));
    manager.AddWidget(&filler);
    manager.PaintDirtyWidgets();
    ASSERT_EQ(screen.ops.size(), 1u);
    // Widget at logical 30 drawn at 20; the clip runs from the widget's origin.
    EXPECT_EQ(screen.ops[0].rect, Rect(20, 20, 1260, 10));
    manager.RemoveWidget(&filler);
}

TEST_F(PaintTest, WidgetsBelowAModalWidgetTakeTheBelowModalFlags) {
    ProbeWidget* below = Make("B", 0, 0, 50, 50);
    ProbeWidget* modal = Make("M", 100, 0, 50, 50);
    ProbeWidget* above = Make("A", 200, 0, 50, 50);
    for (ProbeWidget* w : {below, modal, above}) manager.AddWidget(w);
    // Removing WIDGETFLAGS_DRAW below the modal widget keeps B from being drawn. B is still left
    // clean rather than dirty.
    manager.PushModalWidget(modal, Lumo::FlagsChange{0, Lumo::WIDGETFLAGS_DRAW});
    EXPECT_TRUE(manager.PaintDirtyWidgets());
    EXPECT_EQ(below->draws, 0);
    EXPECT_EQ(modal->draws, 1);
    EXPECT_EQ(above->draws, 1);
    EXPECT_FALSE(below->mDirty);
}

TEST_F(PaintTest, PendingOverlaysOfLowerPriorityAreDrawnBeforeAWidgetAndTheRestAtTheEnd) {
    struct Layer : ProbeWidget {
        using ProbeWidget::ProbeWidget;
        using Widget::DrawOverlay;
        std::vector<int> queued;  // overlay priorities queued while drawing
        // Mimics queuing overlays during drawing: each priority is added to the manager's deferred
        // list, and the minimum priority is lowered to match.
        void Draw(Lumo::Graphics*) override {
            Say("draw");
            for (int priority : queued) {
                mWidgetManager->mDeferredOverlays.push_back({this, priority});
                mWidgetManager->mMinDeferredOverlayPriority =
                    std::min(mWidgetManager->mMinDeferredOverlayPriority, priority);
            }
        }
        void DrawOverlay(Lumo::Graphics* g, int priority) override {
            Say("overlay " + std::to_string(priority) + " at " + std::to_string(int(g->mTransX)));
        }
    };
    Layer low("L", &log, 30, 0, 10, 10);
    // L queues priorities 20 and 5. H has priority 10, so the overlay at 5 must be drawn before H
    // and the one at 20 after all widgets.
    low.queued = {20, 5};
    Layer high("H", &log, 100, 0, 10, 10);
    high.mPriority = 10;
    manager.SetMouseMapping(Rect(10, 0, 1260, 720), Rect(0, 0, 1280, 720));
    manager.AddWidget(&low);
    manager.AddWidget(&high);
    EXPECT_TRUE(manager.PaintDirtyWidgets());
    // Both overlays are drawn with L's translation, logical 30 minus 10 = 20, not with the
    // translation of the widget drawn just before them.
    EXPECT_EQ(log, (std::vector<std::string>{"L draw", "L overlay 5 at 20", "H draw",
                                             "L overlay 20 at 20"}));
    EXPECT_TRUE(manager.mDeferredOverlays.empty());
    // After painting, the deferred list is empty and the minimum is back at the largest int, which
    // is the start value that std::min in Layer::Draw needs.
    EXPECT_EQ(manager.mMinDeferredOverlayPriority, 0x7FFFFFFF);
    manager.RemoveWidget(&low);
    manager.RemoveWidget(&high);
}

TEST_F(PaintTest, AParentsOwnDrawingLeavesNoClipOrColourForItsChildren) {
    struct Painter : ProbeWidget {
        using ProbeWidget::ProbeWidget;
        // The parent narrows the clip to one pixel and sets colour 9,9,9 before its fill. The
        // child's fill shows whether that state leaks into it.
        bool setsState = false;  // clips itself tight and picks its own colour first
        void Draw(Lumo::Graphics* g) override {
            if (setsState) {
                g->ClipRect(0, 0, 1, 1);
                g->SetColor(Color(9, 9, 9));
            }
            g->FillRect(0, 0, mWidth, mHeight);
        }
    };
    Painter parent("P", nullptr, 10, 10, 100, 100);
    parent.setsState = true;
    Painter child("c", nullptr, 20, 20, 30, 30);
    parent.AddWidget(&child);
    manager.AddWidget(&parent);
    manager.PaintDirtyWidgets();
    ASSERT_EQ(screen.ops.size(), 2u);
    // The parent's 100x100 fill at screen 10,10 is cut by its own clip to 1x1.
    EXPECT_EQ(screen.ops[0].rect, Rect(10, 10, 1, 1));
    EXPECT_EQ(screen.ops[0].color, Color(9, 9, 9));
    // The child is neither cut by the parent's clip nor drawn in its colour.
    EXPECT_EQ(screen.ops[1].rect, Rect(30, 30, 30, 30));
    EXPECT_EQ(screen.ops[1].color, Color(0, 0, 0));
    // Both painters are stack objects, so they are detached from the manager and from each other
    // before they are destroyed.
    manager.RemoveWidget(&parent);
    parent.RemoveWidget(&child);
}

}  // namespace
