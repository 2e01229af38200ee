// The system mouse cursor over the main window. Main thread only.
#pragma once

namespace plat {

enum class SystemCursor {
    Arrow,
    IBeam,
    Wait,
    Hand,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    PointingHand,  // the framework's own hand, hot spot (11, 4)
    Drag,          // the framework's own drag cursor, hot spot (15, 10)
    Hidden,
};

// Shows the cursor (made on first use, kept for the process) or hides it.
void SetSystemCursor(SystemCursor cursor);
// The cursor last set (Arrow before any).
SystemCursor CurrentSystemCursor();

}  // namespace plat
