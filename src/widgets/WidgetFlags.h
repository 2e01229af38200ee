// The widget flags in force during a traversal, and how containers and modality change them.
#pragma once

namespace Lumo {

enum WidgetFlag {
    WIDGETFLAGS_UPDATE = 1,
    WIDGETFLAGS_MARK_DIRTY = 2,  // marked dirty on every update
    WIDGETFLAGS_DRAW = 4,
    WIDGETFLAGS_CLIP = 8,
    WIDGETFLAGS_ALLOW_MOUSE = 16,
    WIDGETFLAGS_ALLOW_FOCUS = 32,
};

struct FlagsChange {
    int mAddFlags = 0;
    int mRemoveFlags = 0;

    int Apply(int flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};

// Flags above and below the base modal widget; mIsOver turns true once a traversal has
// passed the base modal widget.
struct ModalState {
    int mOverFlags = 0;
    int mUnderFlags = 0;
    bool mIsOver = false;

    int InForce() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

}  // namespace Lumo
