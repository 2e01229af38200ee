// Finding the display starts SDL video for the rest of the program, so that later starts and
// stops (desktop queries, windows) never choose a driver again.
#include "platform/SdlVideo.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

TEST(SdlVideo, AFoundDisplayStaysStartedThroughDesktopQueries)
{
    ASSERT_TRUE(plat::DisplayFound());  // the test environment asks for the offscreen driver
    ASSERT_NE(SDL_GetCurrentVideoDriver(), nullptr);
    const std::string driver = SDL_GetCurrentVideoDriver();
    plat::DesktopSize();  // starts and stops video once more
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const char* after = SDL_GetCurrentVideoDriver();
    EXPECT_EQ(after ? std::string(after) : std::string(), driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // what the program leaves to its end
}
