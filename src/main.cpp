// Process entry: creates the one application object, runs it and deletes it.
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/SdlVideo.h"
#include "platform/WebAddress.h"
#include "base/CRand.h"
#include "game/GameApp.h"
#include "game/Quotes.h"
#include "game/ShortcutFile.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    // Without a display the game would run unseen until killed: it says so and ends.
    if (!plat::DisplayFound()) {
        std::fputs("torvanel: no display found (DISPLAY/WAYLAND_DISPLAY not set or unreachable)\n", stderr);
        return 1;
    }
    Lumo::gCRand.Seed(plat::TickMs());
    Lumo::ResetQuotesShown();

    {
        auto app = std::make_unique<Lumo::GameApp>();
        app->SetCommandLine(Lumo::LumoAppBase::JoinCommandLine(argc, argv));
        app->Init();
        app->Start();
    }

    // The publisher's page named in "play.url" beside the program, when there is one.
    // Nothing else is started.
    const std::string address = Lumo::ShortcutAddress(plat::ProgramDir() + "play.url");
    if (!address.empty()) plat::OpenWebAddress(address);
    return 0;
}
