#include "platform/WindowMessages.h"

#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace plat {

namespace {

struct Timer {
    uint32_t window;
    uint32_t id;
    uint32_t period;
    uint32_t last;
};

std::deque<WindowMessage> gPending;
std::vector<Timer> gTimers;
std::map<std::string, uint32_t> gRegistered;

std::atomic<int> gMouseX{0};
std::atomic<int> gMouseY{0};
std::atomic<bool> gMouseInside{false};
// The window moved or changed size since SDL last saw the pointer move: SDL's idea of the
// pointer's place in the window is that of before.
bool gPointerStale = false;

void Post(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    gPending.push_back({window, message, wParam, lParam});
}

uint32_t MouseKeyState(uint32_t buttons)
{
    uint32_t state = 0;
    if (buttons & SDL_BUTTON_LMASK) state |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) state |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) state |= MK_MBUTTON;
    const SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) state |= MK_SHIFT;
    if (mod & KMOD_CTRL) state |= MK_CONTROL;
    return state;
}

void NoteMouse(int x, int y)
{
    gMouseX = x;
    gMouseY = y;
}

void TranslateWindowEvent(const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED: Post(e.windowID, WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_MOVED:
        gPointerStale = true;
        Post(e.windowID, WM_MOVE, 0, MakeLParam(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        gPointerStale = true;
        Post(e.windowID, WM_SIZE, SIZE_RESTORED, MakeLParam(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED: Post(e.windowID, WM_SIZE, SIZE_MINIMIZED, 0); break;
    case SDL_WINDOWEVENT_MAXIMIZED: Post(e.windowID, WM_SIZE, SIZE_MAXIMIZED, 0); break;
    case SDL_WINDOWEVENT_RESTORED: Post(e.windowID, WM_SIZE, SIZE_RESTORED, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: Post(e.windowID, WM_ACTIVATEAPP, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: Post(e.windowID, WM_ACTIVATEAPP, 0, 0); break;
    case SDL_WINDOWEVENT_CLOSE: Post(e.windowID, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_ENTER: gMouseInside = true; break;
    case SDL_WINDOWEVENT_LEAVE: gMouseInside = false; break;
    default: break;
    }
}

// The character a key gives that no text event reports: Enter, Backspace, Tab, Escape,
// and Ctrl with a letter (1 to 26), as the system's keyboard translation gives them.
int ControlCharacter(const SDL_Keysym& key)
{
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return '\r';
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return '\t';
    case SDLK_ESCAPE: return 27;
    default: break;
    }
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z)
        return int(key.sym - SDLK_a) + 1;
    return -1;
}

void TranslateKeyEvent(const SDL_KeyboardEvent& e)
{
    uint32_t vk = VirtualKeyFromSdl(e.keysym.sym);
    // Letter keys of a non-Latin layout are named by their position, as the system does.
    if (vk == 0 && e.keysym.scancode >= SDL_SCANCODE_A && e.keysym.scancode <= SDL_SCANCODE_Z)
        vk = 'A' + uint32_t(e.keysym.scancode - SDL_SCANCODE_A);
    if (vk == 0) return;
    const bool down = e.type == SDL_KEYDOWN;
    // With Alt held (or for Alt and F10 themselves) the system sends its "system" keys.
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    const bool system = alt || vk == VK_MENU || vk == VK_F10;
    intptr_t lParam = 1;
    if (e.repeat) lParam |= intptr_t(1) << 30;
    if (!down) lParam = intptr_t(int32_t(0xC0000001u));
    const uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    Post(e.windowID, message, vk, lParam);
    if (!down) return;
    if (alt) {
        // Alt with a character key: the character as a system character, lower case.
        if (vk == VK_RETURN) Post(e.windowID, WM_SYSCHAR, '\r', lParam);
        else if (e.keysym.sym > 32 && e.keysym.sym < 127) Post(e.windowID, WM_SYSCHAR, uintptr_t(e.keysym.sym), lParam);
        return;
    }
    const int c = ControlCharacter(e.keysym);
    if (c >= 0) Post(e.windowID, WM_CHAR, uintptr_t(c), lParam);
}

void TranslateText(const SDL_TextInputEvent& e)
{
    // Alt combinations were sent as system characters with their key.
    if (SDL_GetModState() & KMOD_LALT) return;
    for (unsigned char c : Utf8ToCp1251(e.text)) Post(e.windowID, WM_CHAR, c, 1);
}

bool OnX11()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

// Where the X server has the pointer, in the window's client coordinates.
void PointerInWindow(SDL_Window* window, int& x, int& y)
{
    int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
}

// SDL gives a button the place where it last saw the pointer move. A window that moved or
// went full screen under a resting pointer (a window manager placing it, a switch of screen
// mode) leaves that place wrong; on X11 the server knows where the pointer is.
void ButtonPoint(const SDL_MouseButtonEvent& e, int& x, int& y)
{
    x = e.x;
    y = e.y;
    SDL_Window* window = SDL_GetWindowFromID(e.windowID);
    if (gPointerStale && window && OnX11()) PointerInWindow(window, x, y);
}

// While the window confines the pointer, a point outside its rectangle is taken as the
// nearest point on it, and the pointer is put back there. On X11 the rectangle is made of
// pointer barriers, which a diagonal move lets through where the rectangle's edge meets the
// screen's (full screen with bands above and below the picture); SDL then reports the move
// on the rectangle's edge while the pointer itself rests in the band, so the server is
// asked where it is (only then: a move reported inside the rectangle is where the pointer
// is, and asking costs a round trip to the server). The game must never see or draw the
// pointer in a band. As with SDL's own rectangle, only a window with the focus holds the
// pointer, so it is never taken from another program.
void HoldOnMouseRect(uint32_t windowId, int& x, int& y)
{
    if (!WindowHasInputFocus(windowId)) return;
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    const SDL_Rect* rect = SDL_GetWindowMouseRect(window);
    if (!rect || rect->w <= 0 || rect->h <= 0) return;
    const auto holdX = [rect](int value) { return std::clamp(value, rect->x, rect->x + rect->w - 1); };
    const auto holdY = [rect](int value) { return std::clamp(value, rect->y, rect->y + rect->h - 1); };
    const bool inside = x > rect->x && x < rect->x + rect->w - 1 && y > rect->y && y < rect->y + rect->h - 1;
    const bool x11 = OnX11();
    int pointerX = x, pointerY = y;
    if (x11 && !inside) PointerInWindow(window, pointerX, pointerY);
    x = holdX(x);
    y = holdY(y);
    if (holdX(pointerX) == pointerX && holdY(pointerY) == pointerY) return;
    if (x11) {
        // SDL warps nothing inside a window while its barriers stand; a warp from the
        // root window passes them.
        int windowX = 0, windowY = 0;
        SDL_GetWindowPosition(window, &windowX, &windowY);
        SDL_WarpMouseGlobal(windowX + holdX(pointerX), windowY + holdY(pointerY));
    } else {
        SDL_WarpMouseInWindow(window, holdX(pointerX), holdY(pointerY));
    }
}

void TranslateButton(const SDL_MouseButtonEvent& e)
{
    if (e.which == SDL_TOUCH_MOUSEID) return;
    uint32_t base;
    switch (e.button) {
    case SDL_BUTTON_LEFT: base = WM_LBUTTONDOWN; break;
    case SDL_BUTTON_RIGHT: base = WM_RBUTTONDOWN; break;
    case SDL_BUTTON_MIDDLE: base = WM_MBUTTONDOWN; break;
    default: return;
    }
    int x, y;
    ButtonPoint(e, x, y);
    HoldOnMouseRect(e.windowID, x, y);
    NoteMouse(x, y);
    uint32_t message;
    if (e.type == SDL_MOUSEBUTTONUP) message = base + 1;
    else message = (e.clicks >= 2 && e.clicks % 2 == 0) ? base + 2 : base;  // every second click is a double
    Post(e.windowID, message, MouseKeyState(SDL_GetMouseState(nullptr, nullptr)), MakeLParam(x, y));
}

void Translate(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKeyEvent(e.key); break;
    case SDL_TEXTINPUT: TranslateText(e.text); break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        gPointerStale = false;
        int x = e.motion.x, y = e.motion.y;
        HoldOnMouseRect(e.motion.windowID, x, y);
        NoteMouse(x, y);
        Post(e.motion.windowID, WM_MOUSEMOVE, MouseKeyState(e.motion.state), MakeLParam(x, y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(e.button); break;
    case SDL_MOUSEWHEEL: {
        int y = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        const uint32_t delta = uint32_t(uint16_t(int16_t(y * 120)));
        Post(e.wheel.windowID, WM_MOUSEWHEEL, (delta << 16) | MouseKeyState(SDL_GetMouseState(nullptr, nullptr)),
             MakeLParam(gMouseX, gMouseY));
        break;
    }
    case SDL_DISPLAYEVENT:
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // A display came, went or turned, or the renderer lost what it had drawn: the
        // program hears of a display change, which draws everything anew. It concerns no
        // one window.
        Post(0, WM_DISPLAYCHANGE, 0, 0);
        break;
    case SDL_QUIT:
        // The session asks the program to end (a signal or the desktop logging out).
        Post(0, WM_ENDSESSION, 1, 0);
        break;
    default: break;
    }
}

}  // namespace

bool PeekWindowMessage(WindowMessage& message)
{
    if (gPending.empty() && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event e;
        while (gPending.empty() && SDL_PollEvent(&e)) Translate(e);
    }
    if (gPending.empty()) {
        const uint32_t now = TickMs();
        for (Timer& t : gTimers) {
            if (now - t.last >= t.period) {
                t.last = now;
                message = {t.window, WM_TIMER, t.id, 0};
                return true;
            }
        }
        return false;
    }
    message = gPending.front();
    gPending.pop_front();
    return true;
}

void PostWindowMessage(const WindowMessage& message) { gPending.push_back(message); }

void ClearWindowMessages()
{
    gPending.clear();
    gTimers.clear();
}

void SetWindowTimer(uint32_t window, uint32_t id, uint32_t periodMs)
{
    for (auto it = gTimers.begin(); it != gTimers.end(); ++it) {
        if (it->window == window && it->id == id) {
            gTimers.erase(it);
            break;
        }
    }
    if (periodMs > 0) gTimers.push_back({window, id, periodMs, TickMs()});
}

uint32_t RegisterWindowMessage(const std::string& name)
{
    auto [it, inserted] = gRegistered.emplace(name, 0);
    if (inserted) it->second = 0xC000 + uint32_t(gRegistered.size() - 1);
    return it->second;
}

MousePoint LastMousePoint() { return {gMouseX, gMouseY, gMouseInside}; }

uint32_t VirtualKeyFromSdl(int32_t sdlKey)
{
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return uint32_t(sdlKey - SDLK_a) + 'A';
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return uint32_t(sdlKey);
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return VK_F1 + uint32_t(sdlKey - SDLK_F1);
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9) return VK_NUMPAD0 + 1 + uint32_t(sdlKey - SDLK_KP_1);
    switch (sdlKey) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

}  // namespace plat
