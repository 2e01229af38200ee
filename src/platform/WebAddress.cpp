/*
 * Opens web addresses by spawning a launcher program directly. The address must be http or https
 * with no blanks or control bytes; the launcher name is copied under its mutex, the address is
 * converted to UTF-8, and a detached thread reaps the child. SetWebLauncher swaps the name under
 * that same mutex.
 */
#include "platform/WebAddress.h"

#include "platform/Cp1251.h"

#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace plat {
namespace {

std::mutex gLauncherMutex;
std::string gLauncher = "xdg-open";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool IsWebAddress(std::string_view address)
{
    size_t schemeLength = 0;
    if (StartsWithNoCase(address, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(address, "https://"))
        schemeLength = 8;
    if (schemeLength == 0 || address.size() == schemeLength)
        return false;
    // Bytes at 0x80 and above pass, so Windows-1251 letters are allowed.
    for (char c : address) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

bool OpenWebAddress(std::string_view address)
{
    if (!IsWebAddress(address))
        return false;
    std::string program;
    {
        std::lock_guard<std::mutex> lock(gLauncherMutex);
        // Copied so the lock is not held while spawning.
        program = gLauncher;
    }
    std::string argument = Cp1251ToUtf8(address);
    // The program name doubles as argv[0].
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // A failed exec is reported here (and its child reaped) by posix_spawnp itself.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // The launcher may wait for the browser; reap it without holding up the caller.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void SetWebLauncher(std::string program)
{
    std::lock_guard<std::mutex> lock(gLauncherMutex);
    gLauncher = std::move(program);
}

}  // namespace plat
