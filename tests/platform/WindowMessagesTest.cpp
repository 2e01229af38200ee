/*
 * Tests how SDL events for an open window become Windows-style messages read with
 * PeekWindowMessage. Keys become virtual keys followed by character messages, and Alt combinations
 * become system keys. Typed UTF-8 becomes Windows-1251 characters, and buttons, motion, wheel and
 * window events become mouse and state messages. Posted messages, timers, registered message
 * numbers and packed coordinates are covered too. The Translation fixture opens a window and
 * empties both SDL's queue and the message queue. Tests then push synthetic events with the Push
 * helpers and collect the results with Messages. The last two tests read the real pointer position
 * only under the X11 driver.
 */
#include "platform/WindowMessages.h"

#include "platform/Clock.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace plat;

namespace {

class Translation : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        window = Window::Open("messages", 320, 200, false, error);
        ASSERT_TRUE(window) << error;
        // Drain discards events from opening the window, then ClearWindowMessages drops any
        // messages already translated, so tests see only what they push.
        Drain();
        ClearWindowMessages();
    }
    void TearDown() override
    {
        // Resets the focus override so a test that set it cannot affect the tests after it.
        SetStandInInputFocus(std::nullopt);
        ClearWindowMessages();
        window.reset();
    }

    static void Drain()
    {
        SDL_PumpEvents();
        // PumpEvents first moves pending system events into SDL's queue, so the flush removes
        // those too.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Collects every message PeekWindowMessage yields until it reports none; the pushed SDL events
    // are translated along the way.
    std::vector<WindowMessage> Messages()
    {
        std::vector<WindowMessage> out;
        WindowMessage m;
        while (PeekWindowMessage(m)) out.push_back(m);
        return out;
    }

    void PushKey(uint32_t type, SDL_Keycode key, uint16_t mod, uint8_t repeat = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window->Id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        // The scancode is derived from the key so both fields of the keysym agree.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void PushWindowEvent(uint8_t event, int data1 = 0, int data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->Id();
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        SDL_PushEvent(&e);
    }
    void PushButton(uint32_t type, uint8_t button, uint8_t clicks, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->Id();
        e.button.button = button;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<Window> window;
};

struct Expected {
    uint32_t message;
    uintptr_t wParam;
};

// Checks the count, then each message's kind, wParam and target window in order. The size
// assertion returns early, so the loop never indexes past got.
void ExpectMessages(const std::vector<WindowMessage>& got, const std::vector<Expected>& want, uint32_t window)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].message, want[i].message) << "message " << i;
        EXPECT_EQ(got[i].wParam, want[i].wParam) << "message " << i;
        EXPECT_EQ(got[i].window, window) << "message " << i;
    }
}

}  // namespace

// A letter key is reported by its capital, 'A', as the virtual key, and its key-up carries no
// character.
TEST_F(Translation, KeysBecomeVirtualKeysWithTheirCharacters)
{
    PushKey(SDL_KEYDOWN, SDLK_a, KMOD_NONE);
    PushKey(SDL_KEYUP, SDLK_a, KMOD_NONE);
    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE);
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE);
    // Ctrl+C gives character 3, just as RETURN gave '\r' and BACKSPACE gave 8.
    PushKey(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL);
    // A repeat-flagged arrow key still gives a key-down but no character message.
    PushKey(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, 1);
    ExpectMessages(Messages(),
                   {{WM_KEYDOWN, 'A'},
                    {WM_KEYUP, 'A'},
                    {WM_KEYDOWN, VK_RETURN},
                    {WM_CHAR, '\r'},
                    {WM_KEYDOWN, VK_BACK},
                    {WM_CHAR, 8},
                    {WM_KEYDOWN, 'C'},
                    {WM_CHAR, 3},
                    {WM_KEYDOWN, VK_LEFT}},
                   window->Id());
}

TEST_F(Translation, AltKeysAreSystemKeysAndAltEnterGivesASystemCharacter)
{
    // While Alt is held every key-down becomes a system key. Alt+Enter and Alt+R add a system
    // character, while F4 adds none.
    PushKey(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDLK_F4, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDLK_r, KMOD_LALT);
    // Releasing Alt is itself a system key-up.
    PushKey(SDL_KEYUP, SDLK_LALT, KMOD_NONE);
    // F10 with no modifier is still a system key.
    PushKey(SDL_KEYDOWN, SDLK_F10, KMOD_NONE);
    ExpectMessages(Messages(),
                   {{WM_SYSKEYDOWN, VK_MENU},
                    {WM_SYSKEYDOWN, VK_RETURN},
                    {WM_SYSCHAR, '\r'},
                    {WM_SYSKEYDOWN, VK_F4},
                    {WM_SYSKEYDOWN, 'R'},
                    {WM_SYSCHAR, 'r'},
                    {WM_SYSKEYUP, VK_MENU},
                    {WM_SYSKEYDOWN, VK_F10}},
                   window->Id());
}

TEST_F(Translation, TypedTextBecomesWindows1251Characters)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window->Id();
    SDL_strlcpy(e.text.text, "Жa№", sizeof(e.text.text));
    SDL_PushEvent(&e);
    // Each UTF-8 character becomes one WM_CHAR, and the two non-ASCII ones map to the single bytes
    // 0xC6 and 0xB9.
    ExpectMessages(Messages(), {{WM_CHAR, 0xC6}, {WM_CHAR, 'a'}, {WM_CHAR, 0xB9}}, window->Id());
}

TEST_F(Translation, MouseButtonsClicksAndWheel)
{
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20);
    // A click count of 2 gives a double-click, while a count of 3 comes back as a plain down; a
    // right button with count 2 is also a double-click.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 10, 20);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 10, 20);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 10, 20);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 10, 20);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window->Id();
    e.motion.x = -3;
    e.motion.y = 7;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window->Id();
    e.wheel.y = -2;
    SDL_PushEvent(&e);

    const std::vector<WindowMessage> got = Messages();
    ASSERT_EQ(got.size(), 8u);
    const uint32_t kinds[] = {WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_LBUTTONDOWN,
                              WM_RBUTTONDBLCLK, WM_MBUTTONUP, WM_MOUSEMOVE,     WM_MOUSEWHEEL};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(got[i].message, kinds[i]) << i;
    // The position is packed into lParam as two signed 16-bit halves, so the motion's x of -3
    // survives.
    EXPECT_EQ(LowWordSigned(got[0].lParam), 10);
    EXPECT_EQ(HighWordSigned(got[0].lParam), 20);
    EXPECT_EQ(LowWordSigned(got[6].lParam), -3);
    EXPECT_EQ(HighWordSigned(got[6].lParam), 7);
    // The wheel delta sits in the high word of wParam: -2 notches times 120 gives -240.
    EXPECT_EQ(int16_t(got[7].wParam >> 16), -240);
    // The last motion is also kept as the last mouse point.
    EXPECT_EQ(LastMousePoint().x, -3);
}

TEST_F(Translation, WindowEventsBecomeWindowStateMessages)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    // MOVED carries its new position in lParam with wParam 0, and the negative y survives the
    // packing.
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 100, -20);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    const std::vector<WindowMessage> got = Messages();
    ExpectMessages(got,
                   {{WM_ACTIVATEAPP, 1},
                    {WM_ACTIVATEAPP, 0},
                    {WM_SIZE, SIZE_MINIMIZED},
                    {WM_SIZE, SIZE_RESTORED},
                    {WM_SIZE, SIZE_MAXIMIZED},
                    {WM_MOVE, 0},
                    {WM_PAINT, 0},
                    {WM_CLOSE, 0}},
                   window->Id());
    EXPECT_EQ(LowWordSigned(got[5].lParam), 100);
    EXPECT_EQ(HighWordSigned(got[5].lParam), -20);
}

TEST_F(Translation, DisplayChangesAndRendererResetsBecomeADisplayChange)
{
    for (const uint32_t type : {uint32_t(SDL_DISPLAYEVENT), uint32_t(SDL_RENDER_TARGETS_RESET),
                                uint32_t(SDL_RENDER_DEVICE_RESET)}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_DISPLAYEVENT) e.display.event = SDL_DISPLAYEVENT_CONNECTED;
        SDL_PushEvent(&e);
        // Each event is read before the next is pushed, so each must yield exactly one message.
        const std::vector<WindowMessage> got = Messages();
        ASSERT_EQ(got.size(), 1u) << type;
        EXPECT_EQ(got[0].message, WM_DISPLAYCHANGE) << type;
        // Display and renderer events belong to no window, so their target is 0.
        EXPECT_EQ(got[0].window, 0u) << type;
    }
}

TEST_F(Translation, TimerTicksOnlyWhenDueAndPostedMessagesComeFirst)
{
    // A virtual clock at 5000 ms makes timer dues exact, and installing it makes the message code
    // read time from it.
    VirtualClock clock(5000);
    clock.Install();
    // Timer id 100 with a period of 10 ms; nothing is due at once.
    SetWindowTimer(window->Id(), 100, 10);
    WindowMessage m;
    EXPECT_FALSE(PeekWindowMessage(m));
    clock.AdvanceMs(25);  // missed ticks are not made up
    PostWindowMessage({window->Id(), WM_CLOSE, 0, 0});
    // The posted message comes out before the due timer.
    ASSERT_TRUE(PeekWindowMessage(m));
    EXPECT_EQ(m.message, WM_CLOSE);
    ASSERT_TRUE(PeekWindowMessage(m));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 100u);
    // 25 ms covered two periods, but only one tick is given.
    EXPECT_FALSE(PeekWindowMessage(m));
    // A period of 0 stops the timer, so nothing arrives 100 ms later.
    SetWindowTimer(window->Id(), 100, 0);
    clock.AdvanceMs(100);
    EXPECT_FALSE(PeekWindowMessage(m));
}

TEST(WindowMessageNames, RegisteredNamesKeepTheirNumbers)
{
    const uint32_t a = RegisterWindowMessage("TestNotifyA");
    const uint32_t b = RegisterWindowMessage("TestNotifyB");
    // Registered numbers start at 0xC000, differ between names and repeat for the same name.
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("TestNotifyA"), a);
}

TEST(WindowMessageWords, SignedHalvesRoundTrip)
{
    // The -1 in the low half must not spill sign bits into the high half.
    const intptr_t l = MakeLParam(-1, 32767);
    EXPECT_EQ(LowWordSigned(l), -1);
    EXPECT_EQ(HighWordSigned(l), 32767);
}

// A window that moves under a resting pointer: SDL still stamps a click with the place it
// last saw the pointer move, before the move. Only X11 tells where the pointer really is;
// run with SDL_VIDEODRIVER=x11 on a display (a bare Xvfb will do).
TEST_F(Translation, ClickAfterTheWindowMovedUnderARestingPointerIsWhereThePointerIs)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // Skipped unless the X11 driver is in use, since only it reports where the pointer really is.
    if (!driver || std::string(driver) != "x11") GTEST_SKIP() << "needs the X11 video driver";
    SDL_Window* sdlWindow = SDL_GetWindowFromID(window->Id());
    SDL_SetWindowPosition(sdlWindow, 100, 100);
    // The pointer rests at screen (150,140), which is (50,40) inside the window at (100,100).
    SDL_WarpMouseGlobal(150, 140);
    SDL_Delay(200);
    // Moving the window to (80,90) puts the resting pointer at (70,50) in window terms, while SDL
    // still holds (50,40).
    SDL_SetWindowPosition(sdlWindow, 80, 90);
    SDL_Delay(200);
    Drain();
    ClearWindowMessages();
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(sdlWindow, &windowX, &windowY);
    ASSERT_EQ(windowX, 80);
    ASSERT_EQ(windowY, 90);

    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 80, 90);
    // The click is stamped with SDL's stale (50,40), but the message must carry (70,50).
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 50, 40);
    const std::vector<WindowMessage> got = Messages();
    // The MOVED message comes first, then the click.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, uint32_t(WM_LBUTTONDOWN));
    EXPECT_EQ(LowWordSigned(got[1].lParam), 70);
    EXPECT_EQ(HighWordSigned(got[1].lParam), 50);
}

// Full screen on a desktop of another shape: the picture is confined with bands above and
// below, and a move that slipped past the confinement (as a diagonal one does where its
// edge meets the screen's) reaches the program on the picture's nearest point, the pointer
// put back there; a window without the focus, or not confined, leaves the pointer alone.
// Under X11 the server's pointer is placed first (a warp passes the confinement) and is the
// one put back; elsewhere the pushed move stands for where the pointer went.
TEST_F(Translation, APointerOffTheConfinedPictureIsHeldOnItsNearestPoint)
{
    using Point = std::pair<int, int>;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver && std::string(driver) == "x11";
    SDL_Window* sdlWindow = SDL_GetWindowFromID(window->Id());
    const auto confine = [&] {
        int left = 0, top = 0;
        window->Position(left, top);
        // Confines the pointer to rows 12 through 188 below the window's top across all 320
        // columns, leaving 12-pixel bands above and below the 200-high window.
        return window->ConfineMouse(left, top + 12, left + 320, top + 188);
    };
    // Where the pointer is, in the window.
    const auto pointer = [&] {
        Point at;
        if (x11) {
            int left = 0, top = 0;
            SDL_GetWindowPosition(sdlWindow, &left, &top);
            SDL_GetGlobalMouseState(&at.first, &at.second);
            at.first -= left;
            at.second -= top;
        } else {
            SDL_GetMouseState(&at.first, &at.second);
        }
        return at;
    };
    // The pointer moved to (x, y); the last point the program was given.
    const auto move = [&](int x, int y) {
        if (x11) {
            int left = 0, top = 0;
            SDL_GetWindowPosition(sdlWindow, &left, &top);
            // Under X11 the server pointer is moved first, since a warp passes the confinement.
            SDL_WarpMouseGlobal(left + x, top + y);
        }
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->Id();
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        // The pointer put back moves again, onto the point the program was given.
        Point last{-1000, -1000};
        for (const WindowMessage& m : Messages()) {
            if (m.message == WM_MOUSEMOVE) last = {LowWordSigned(m.lParam), HighWordSigned(m.lParam)};
        }
        return last;
    };
    // Nothing holds the pointer: the program is given the pushed move, or under X11 the
    // pointer stays where it went (SDL itself may still report it on the rectangle).
    const auto expectLeftAlone = [&](int x, int y) {
        const Point given = move(x, y);
        EXPECT_EQ(x11 ? pointer() : given, Point(x, y));
    };
    ASSERT_TRUE(confine());

    // Not the focused window: SDL's own confinement would not hold it either.
    SetStandInInputFocus(false);
    // Unfocused, a move into the lower band reaches the program unchanged.
    expectLeftAlone(10, 199);

    SetStandInInputFocus(true);
    // Each point is clamped into x 0 to 319 and y 12 to 187. The right and bottom edges are
    // exclusive, so y 188 and y 199 both become 187, while points already inside, such as
    // (160,100) and (0,12), stay put.
    const struct {
        Point from, held;
    } cases[] = {
        {{10, 199}, {10, 187}}, {{10, 0}, {10, 12}},      {{0, 11}, {0, 12}},       {{319, 188}, {319, 187}},
        {{-4, -30}, {0, 12}},   {{400, 250}, {319, 187}}, {{160, 100}, {160, 100}}, {{0, 12}, {0, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.first << "," << c.from.second);
        EXPECT_EQ(move(c.from.first, c.from.second), c.held);
        EXPECT_EQ(LastMousePoint().x, c.held.first);
        EXPECT_EQ(LastMousePoint().y, c.held.second);
        // A pushed move leaves SDL's own idea of the pointer alone, so only a pointer put
        // back can be asked for where it is.
        if (x11 || c.from != c.held) {
            EXPECT_EQ(pointer(), c.held);
        }
    }

    // A press there too.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 30, 195);
    std::vector<WindowMessage> got = Messages();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().message, uint32_t(WM_LBUTTONDOWN));
    EXPECT_EQ(LowWordSigned(got.front().lParam), 30);
    // A press in the lower band at y 195 is moved to 187 as well and keeps its x of 30.
    EXPECT_EQ(HighWordSigned(got.front().lParam), 187);

    // Once released, the pointer is left alone again; confined again but unfocused, it is left
    // alone too.
    window->ReleaseMouse();
    expectLeftAlone(10, 199);
    ASSERT_TRUE(confine());
    SetStandInInputFocus(false);
    expectLeftAlone(10, 195);
    // Returns focus to the default; TearDown resets it as well if an assertion ends the test
    // first.
    SetStandInInputFocus(std::nullopt);
}
