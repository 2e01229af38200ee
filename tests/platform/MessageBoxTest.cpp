/*
 * Checks message boxes in headless runs. With TORVANEL_TEST set, or with SDL's offscreen video
 * driver, ShowMessageBox shows nothing, writes one line to the captured debug log and returns the
 * answer from SetHeadlessMessageAnswer, fitted to the buttons offered. The tests share the process
 * environment and the headless answer, so each puts back what it changes. The last test checks
 * that Window::Main follows the newest open window.
 */
#include "platform/MessageBox.h"

#include "platform/DebugLog.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using plat::MessageAnswer;
using plat::MessageButtons;

TEST(MessageBox, WithoutADisplayLogsAndGivesTheConfiguredAnswer)
{
    setenv("TORVANEL_TEST", "1", 1);
    struct Case {
        MessageButtons buttons;
        MessageAnswer configured;
        MessageAnswer expected;
    };
    // A configured answer that the buttons lack falls to the nearest one: an Ok-only box always
    // answers Ok, No becomes Cancel, Ok becomes Yes and Cancel becomes No.
    const Case cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok, MessageAnswer::Ok},
        {MessageButtons::Ok, MessageAnswer::No, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Cancel, MessageAnswer::Cancel},
        {MessageButtons::OkCancel, MessageAnswer::No, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::Yes, MessageAnswer::Yes},
        {MessageButtons::YesNo, MessageAnswer::Ok, MessageAnswer::Yes},
        {MessageButtons::YesNo, MessageAnswer::No, MessageAnswer::No},
        {MessageButtons::YesNo, MessageAnswer::Cancel, MessageAnswer::No},
    };
    for (const Case& c : cases) {
        plat::SetHeadlessMessageAnswer(c.configured);
        EXPECT_EQ(plat::ShowMessageBox("T", "x", c.buttons, plat::MessageIcon::Information),
                  c.expected);
    }
    // Back to the default Ok, which the Yes/No box below turns into Yes.
    plat::SetHeadlessMessageAnswer(MessageAnswer::Ok);

    // Cleared so that the capture holds only the next box's line.
    plat::DebugClearCaptured();
    // "Критическая ошибка" in Windows-1251 reaches the log unchanged.
    const std::string caption = "\xCA\xF0\xE8\xF2\xE8\xF7\xE5\xF1\xEA\xE0\xFF \xEE\xF8\xE8\xE1\xEA\xE0";
    EXPECT_EQ(plat::ShowMessageBox(caption, "No DirectX", MessageButtons::YesNo,
                                   plat::MessageIcon::Error),
              MessageAnswer::Yes);
    EXPECT_EQ(plat::DebugCaptured(), "Message box \"" + caption + "\": No DirectX [Yes]\n");
}

// TORVANEL_TEST is removed so that only the offscreen driver makes the run headless. It is put
// back at the end only if it was set before.
TEST(MessageBox, HeadlessVideoDriverShowsNothing)
{
    const bool inTests = std::getenv("TORVANEL_TEST") != nullptr;
    unsetenv("TORVANEL_TEST");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    plat::SetHeadlessMessageAnswer(MessageAnswer::No);
    plat::DebugClearCaptured();
    EXPECT_EQ(plat::ShowMessageBox("Q", "Keep?", MessageButtons::YesNo, plat::MessageIcon::Warning),
              MessageAnswer::No);
    EXPECT_EQ(plat::DebugCaptured(), "Message box \"Q\": Keep? [No]\n");
    plat::SetHeadlessMessageAnswer(MessageAnswer::Ok);
    if (inTests)
        setenv("TORVANEL_TEST", "1", 1);
}

// Expects no window to be open when the test starts.
TEST(MessageBox, BelongsToTheMainWindowWhileOneIsOpen)
{
    EXPECT_EQ(plat::Window::Main(), nullptr);
    std::string error;
    std::unique_ptr<plat::Window> first = plat::Window::Open("first", 320, 200, false, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(plat::Window::Main(), first.get());
    // A window re-created for another screen mode opens before the old one closes.
    std::unique_ptr<plat::Window> second = plat::Window::Open("second", 320, 200, false, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(plat::Window::Main(), second.get());
    first.reset();
    EXPECT_EQ(plat::Window::Main(), second.get());
    second.reset();
    EXPECT_EQ(plat::Window::Main(), nullptr);
}
