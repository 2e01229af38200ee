/*
 * Finds the per-user data and settings roots from the XDG variables, falling back to HOME, and the
 * running program's folder from /proc/self/exe.
 */
#include "platform/Folders.h"

#include <cstdlib>
#include <unistd.h>

namespace plat {
namespace {

std::string XdgDir(const char* variable, const char* fallbackUnderHome)
{
    const char* dir = std::getenv(variable);
    if (dir && *dir)
        return dir;
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    return std::string(home) + fallbackUnderHome;
}

}  // namespace

std::string LocalAppDataDir() { return XdgDir("XDG_DATA_HOME", "/.local/share"); }

std::string ConfigDir() { return XdgDir("XDG_CONFIG_HOME", "/.config"); }

std::string ProgramDir()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "./";
    // readlink writes no terminating NUL, so n bounds the string.
    std::string exe(path, static_cast<size_t>(n));
    // Cutting after the last '/' keeps the separator: /opt/t/game gives /opt/t/.
    return exe.substr(0, exe.rfind('/') + 1);
}

}  // namespace plat
