/*
 * Shows modal boxes through SDL over the main window, converting the Windows-1251 title and text
 * to UTF-8. ShowMessageBox first checks whether a box can be shown at all, then tries SDL. If
 * either step fails, it logs the text and returns the configured fallback answer. That answer is
 * one atomic accepted flag set by SetHeadlessMessageAnswer. Answer maps an accepted or declined
 * flag onto the box's button set.
 */
#include "platform/MessageBox.h"

#include "platform/Cp1251.h"
#include "platform/DebugLog.h"
#include "platform/SdlVideo.h"
#include "platform/Window.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace plat {

// The SDL window a box is shown over.
struct MessageBoxOwner {
    static SDL_Window* Get()
    {
        const Window* main = Window::Main();
        return main ? static_cast<SDL_Window*>(main->mHandle) : nullptr;
    }
};

namespace {

// Atomic, so it can be set and read from different threads without a lock.
std::atomic<bool> gHeadlessAccepts{true};

// An OK-only box gives Ok whether accepted or not, so a declining fallback still answers it Ok.
MessageAnswer Answer(MessageButtons buttons, bool accept)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
        return accept ? MessageAnswer::Ok : MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return accept ? MessageAnswer::Yes : MessageAnswer::No;
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

const char* AnswerName(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok: return "OK";
    case MessageAnswer::Cancel: return "Cancel";
    case MessageAnswer::Yes: return "Yes";
    case MessageAnswer::No: return "No";
    }
    return "?";
}

bool CanShowBoxes()
{
    // The environment variable forces the fallback even with a display; short-circuiting means SDL
    // video is not started then.
    return !std::getenv("TORVANEL_TEST") && StartSdlVideo() && !SdlVideoIsHeadless();
}

Uint32 IconFlag(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::Information: break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

// Shows the box; false when SDL could not. The button ids are "accepted" flags.
bool ShowSdlBox(std::string_view title, std::string_view text, MessageButtons buttons,
                MessageIcon icon, bool& accepted)
{
    const std::string utf8Title = Cp1251ToUtf8(title);
    const std::string utf8Text = Cp1251ToUtf8(text);
    // Button id 1 means accept and 0 decline in every set, so the single check of pressed == 1
    // below decides the answer.
    const SDL_MessageBoxButtonData okButton = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"};
    SDL_MessageBoxButtonData pair[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    if (buttons == MessageButtons::YesNo) {
        pair[0].text = "Yes";
        pair[1].text = "No";
    }
    const bool single = buttons == MessageButtons::Ok;
    const SDL_MessageBoxData box = {
        IconFlag(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT, MessageBoxOwner::Get(), utf8Title.c_str(),
        utf8Text.c_str(), single ? 1 : 2, single ? &okButton : pair, nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return false;
    accepted = pressed == 1;  // -1: closed without a button
    return true;
}

}  // namespace

MessageAnswer ShowMessageBox(std::string_view title, std::string_view text,
                             MessageButtons buttons, MessageIcon icon)
{
    bool accepted = false;
    if (CanShowBoxes() && ShowSdlBox(title, text, buttons, icon, accepted))
        return Answer(buttons, accepted);
    const MessageAnswer answer = Answer(buttons, gHeadlessAccepts.load());
    // The logged line ends with the chosen answer, e.g. [Cancel].
    DebugOutput("Message box \"" + std::string(title) + "\": " + std::string(text) + " [" +
                AnswerName(answer) + "]\n");
    return answer;
}

void SetHeadlessMessageAnswer(MessageAnswer answer)
{
    gHeadlessAccepts = answer == MessageAnswer::Ok || answer == MessageAnswer::Yes;
}

}  // namespace plat
