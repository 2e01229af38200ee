// The main window. SDL calls happen on the main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace plat {

struct Size {
    int width = 0;
    int height = 0;
};

// Sizes of the window decoration: side frame, bottom frame and caption bar, in pixels.
struct FrameMetrics {
    int frameX = 0;
    int frameY = 0;
    int caption = 0;
};

// Size of the desktop (the primary display's current mode); {0, 0} when unknown.
Size DesktopSize();

// The desktop area windows may use (without panels), in screen pixels.
struct WorkArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// {0, 0, 0, 0} when unknown; the stand-in area instead while one is set.
WorkArea DesktopWorkArea();
// Sets the area DesktopWorkArea answers with (width 0: the desktop's own again). Tests run on
// SDL's offscreen desktop, whose size is fixed; they choose the desktop the game fits into.
void SetStandInWorkArea(const WorkArea& area);

// What HasInputFocus answers for every window while one is set (nullopt: the system's own
// answer again). SDL's offscreen driver never gives a window the focus; tests choose whether
// a new window comes up focused.
void SetStandInInputFocus(std::optional<bool> focused);
// Whether the window with this id has the keyboard focus (the stand-in answer while one is
// set); false for no such window.
bool WindowHasInputFocus(uint32_t windowId);

class Window {
public:
    // title is Windows-1251. Windowed windows open at the given client size, centred;
    // full-screen windows cover the desktop. Null on failure, with the reason in error.
    // Without takeFocus the window manager is asked to show it without focusing it (an X11
    // one that keeps the desktop's conventions does; with none, X11 focuses it anyway).
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height,
                                        bool fullScreen, std::string& error, bool takeFocus = true);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The main window: the one opened last that is still open (a window re-created for
    // another screen mode opens before the old one closes); null while none is. Message
    // boxes belong to it, so that they show above it, in full screen too.
    static Window* Main();

    // Desktop full screen (the desktop's own mode) or back to a window of the given
    // client size. False when the system refused.
    bool SetFullScreen(bool fullScreen, int windowWidth, int windowHeight);
    bool IsFullScreen() const;
    Size ClientSize() const;
    void SetClientSize(int width, int height);
    FrameMetrics Frame() const;
    // The refresh rate SDL reports for the window's display, in Hz; 0 when unknown.
    int RefreshRate() const;

    // The number window messages carry for this window.
    uint32_t Id() const;
    void Show();
    void Hide();
    // Restores the window when minimized and brings it to the front.
    void Raise();
    bool IsMinimized() const;
    // True when the window has the keyboard focus, i.e. it is the active window.
    bool HasInputFocus() const;
    // Position of the client area's top-left corner on the desktop.
    void SetPosition(int x, int y);
    void Position(int& x, int& y) const;
    // Keeps the mouse inside the rectangle (desktop pixels, right and bottom exclusive);
    // false when the system refused. The release lets it go anywhere again.
    bool ConfineMouse(int left, int top, int right, int bottom);
    void ReleaseMouse();
    bool IsMouseConfined() const;

private:
    friend class Presenter;
    friend struct MessageBoxOwner;
    explicit Window(void* handle) : mHandle(handle) {}
    void* mHandle;  // the SDL window, kept opaque so no SDL type leaves the platform layer
};

}  // namespace plat
