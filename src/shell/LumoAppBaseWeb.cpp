// Web addresses opened once at a time, and the product version.
#include "shell/LumoAppBase.h"

#include "platform/Clock.h"
#include "platform/WebAddress.h"
#include "shell/ProductVersion.h"

#include <filesystem>

namespace Lumo {

bool LumoAppBase::OpenWebAddress(const std::string& address, bool quitAfter)
{
    // No second browser window for the address already being opened.
    if (mUrlPending && address == mPendingUrl)
        return true;
    mQuitAfterUrl = quitAfter;
    mUrlPending = true;
    mPendingUrl = address;
    mUrlOpenTick = plat::TickMs();
    if (plat::OpenWebAddress(address))
        return true;
    ClearUrlPending(address);
    return false;
}

void LumoAppBase::ClearUrlPending(const std::string&) { mUrlPending = false; }

void LumoAppBase::ClearUrlPendingAndQuit(const std::string& address)
{
    ClearUrlPending(address);
    if (mQuitAfterUrl)
        Shutdown();
}

std::string LumoAppBase::ReadFileProductVersion(const std::string& path)
{
    // Only the program itself carries a version: the one compiled into it.
    std::error_code error;
    const auto file = std::filesystem::weakly_canonical(path, error);
    const auto self = std::filesystem::weakly_canonical("/proc/self/exe", error);
    if (!error && !file.empty() && file == self)
        return kProductVersion;
    return std::string();
}

}  // namespace Lumo
