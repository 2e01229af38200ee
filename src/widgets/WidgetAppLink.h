// What the widgets need of the application. The application object implements it and
// publishes itself in gWidgetAppLink; the widget manager is given it at construction.
#pragma once
#include <string>

#include "graphics/Rect.h"

namespace Lumo {

class DialogListener;

enum CursorId {
    CURSOR_POINTER = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAGGING = 2,
    CURSOR_TEXT = 3,
};

class WidgetAppLink {
public:
    virtual ~WidgetAppLink() = default;

    // Stores the cursor number and shows that cursor at once.
    virtual void SelectCursor(int cursor) = 0;
    // The 8-bit text onto the system clipboard; failures are silent.
    virtual void PutTextOnClipboard(const std::string& text) = 0;
    // One step of the main loop; false once the application is shutting down.
    virtual bool RunLoopStep() = 0;
    // Takes the dialog with the id out of the widget manager and deletes it later; false when
    // no dialog with the id is open.
    virtual bool CloseDialogById(int dialogId) = 0;
    // True when drawing goes through 3-D, where stretched images are smoothed.
    virtual bool MarkDisplayChanged() = 0;
    // Edit fields accept characters 0x80..0xFF only when this is true.
    virtual bool ExtendedCharsAllowed() = 0;
    // The default listener of every new dialog.
    virtual DialogListener* GetDialogListener() = 0;
    // Where typed text goes, in window pixels, so that an input method's window opens by it.
    virtual void SetTextInputRect(const Rect& rect) = 0;
};

// The one application, or null while there is none.
extern WidgetAppLink* gWidgetAppLink;

}  // namespace Lumo
