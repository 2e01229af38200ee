// Process entry: creates the one application object, runs it and deletes it.
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/SdlVideo.h"
#include "platform/WebAddress.h"
#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "shell/LumoAppBase.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The address in a shortcut file ("URL=..." in its [InternetShortcut] section), or "".
std::string ShortcutAddress(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        line = Lumo::TrimSpaces(line);
        if (line.compare(0, 4, "URL=") == 0) return line.substr(4);
    }
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    // Without a display the game would run unseen until killed: it says so and ends.
    if (!plat::DisplayFound()) {
        std::fputs("torvanel: no display found (DISPLAY/WAYLAND_DISPLAY not set or unreachable)\n", stderr);
        return 1;
    }
    Lumo::gCRand.Seed(plat::TickMs());

    {
        auto app = std::make_unique<Lumo::LumoAppBase>();
        // What the game's application sets until it exists: its titles, full screen and
        // vertical-sync pacing.
        app->mProductName = "Torvanel";
        app->mTitle = "Torvanel";
        app->mIsWindowed = false;
        app->mVsyncPacing = true;
        app->SetCommandLine(Lumo::LumoAppBase::JoinCommandLine(argc, argv));
        app->Init();
        app->Start();
    }

    // The publisher's page named in "play.url" beside the program, when there is one.
    // Nothing else is started.
    const std::string address = ShortcutAddress(plat::ProgramDir() + "play.url");
    if (!address.empty()) plat::OpenWebAddress(address);
    return 0;
}
