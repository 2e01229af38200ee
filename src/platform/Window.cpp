#include "platform/Window.h"

#include "platform/Cp1251.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <atomic>

namespace plat {

namespace {

SDL_Window* Sdl(void* handle) { return static_cast<SDL_Window*>(handle); }

// A user time of zero on a window not yet mapped asks the window manager not to focus it
// when it is; SDL has no such request on X11.
void AskNotToFocusWhenMapped(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* display = info.info.x11.display;
    const long zero = 0;
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&zero), 1);
    XFlush(display);
}

// A window manager tells the frame it puts around a new window soon after the window shows;
// the window's size and place are fitted with it. Without a window manager there is no
// frame to wait for, and a driver without frames says so at once.
void WaitForFrame(SDL_Window* window)
{
    for (int i = 0; i < 10; ++i) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 || top + left + bottom + right > 0)
            return;
        SDL_Delay(10);
        SDL_PumpEvents();
    }
}

}  // namespace

Size DesktopSize()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
    SDL_DisplayMode mode;
    Size size;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) size = {mode.w, mode.h};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return size;
}

namespace {
WorkArea gStandInWorkArea;
std::optional<bool> gStandInInputFocus;
std::atomic<Window*> gMainWindow{nullptr};
}

void SetStandInWorkArea(const WorkArea& area) { gStandInWorkArea = area; }

void SetStandInInputFocus(std::optional<bool> focused) { gStandInInputFocus = focused; }

WorkArea DesktopWorkArea()
{
    if (gStandInWorkArea.width > 0) return gStandInWorkArea;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
    SDL_Rect r;
    WorkArea area;
    if (SDL_GetDisplayUsableBounds(0, &r) == 0) area = {r.x, r.y, r.w, r.h};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return area;
}

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, bool fullScreen,
                                     std::string& error, bool takeFocus)
{
    // Closing the window is a request the program answers (it asks first), never an
    // automatic end of the session.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Uint32 flags = takeFocus ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_DisplayMode desktop;
    if (fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Without a window manager nothing grows the window to the screen: it covers the
        // desktop from the start, as the display then draws at the desktop's size.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            x = y = 0;
            width = desktop.w;
            height = desktop.h;
        }
    }
    // Made for OpenGL from the start where it can be: the renderer would otherwise make the
    // window anew, and the window manager put the new one elsewhere.
    SDL_Window* window = SDL_CreateWindow(Cp1251ToUtf8(title).c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
    if (!window) window = SDL_CreateWindow(Cp1251ToUtf8(title).c_str(), x, y, width, height, flags);
    if (!window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (!takeFocus) {
        AskNotToFocusWhenMapped(window);
        SDL_ShowWindow(window);
    }
    if (!fullScreen) WaitForFrame(window);
    std::unique_ptr<Window> opened(new Window(window));
    gMainWindow = opened.get();
    return opened;
}

Window* Window::Main() { return gMainWindow.load(); }

Window::~Window()
{
    Window* self = this;
    gMainWindow.compare_exchange_strong(self, nullptr);
    // SDL leaves the renderer the presenters share on the window behind when the window goes.
    if (SDL_Renderer* renderer = SDL_GetRenderer(Sdl(mHandle))) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(Sdl(mHandle));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::SetFullScreen(bool fullScreen, int windowWidth, int windowHeight)
{
    if (SDL_SetWindowFullscreen(Sdl(mHandle), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    if (!fullScreen) SDL_SetWindowSize(Sdl(mHandle), windowWidth, windowHeight);
    return true;
}

bool Window::IsFullScreen() const
{
    return (SDL_GetWindowFlags(Sdl(mHandle)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

Size Window::ClientSize() const
{
    Size size;
    SDL_GetWindowSize(Sdl(mHandle), &size.width, &size.height);
    return size;
}

void Window::SetClientSize(int width, int height) { SDL_SetWindowSize(Sdl(mHandle), width, height); }

FrameMetrics Window::Frame() const
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(Sdl(mHandle), &top, &left, &bottom, &right) != 0) return {};
    return {left, bottom, top > bottom ? top - bottom : 0};
}

int Window::RefreshRate() const
{
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(Sdl(mHandle));
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
}

uint32_t Window::Id() const { return SDL_GetWindowID(Sdl(mHandle)); }

void Window::Show() { SDL_ShowWindow(Sdl(mHandle)); }

void Window::Hide() { SDL_HideWindow(Sdl(mHandle)); }

void Window::Raise()
{
    if (IsMinimized()) SDL_RestoreWindow(Sdl(mHandle));
    SDL_RaiseWindow(Sdl(mHandle));
}

bool Window::IsMinimized() const { return (SDL_GetWindowFlags(Sdl(mHandle)) & SDL_WINDOW_MINIMIZED) != 0; }

bool WindowHasInputFocus(uint32_t windowId)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return false;
    if (gStandInInputFocus) return *gStandInInputFocus;
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool Window::HasInputFocus() const { return WindowHasInputFocus(Id()); }

void Window::SetPosition(int x, int y) { SDL_SetWindowPosition(Sdl(mHandle), x, y); }

void Window::Position(int& x, int& y) const { SDL_GetWindowPosition(Sdl(mHandle), &x, &y); }

bool Window::ConfineMouse(int left, int top, int right, int bottom)
{
    // SDL takes the rectangle relative to the client area.
    int x = 0, y = 0;
    Position(x, y);
    const SDL_Rect rect{left - x, top - y, right - left, bottom - top};
    return SDL_SetWindowMouseRect(Sdl(mHandle), &rect) == 0;
}

void Window::ReleaseMouse() { SDL_SetWindowMouseRect(Sdl(mHandle), nullptr); }

bool Window::IsMouseConfined() const { return SDL_GetWindowMouseRect(Sdl(mHandle)) != nullptr; }

}  // namespace plat
