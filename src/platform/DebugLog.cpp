#include "platform/DebugLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace plat {
namespace {

std::mutex gSinkMutex;
std::string gCaptured;
// The sink only keeps the latest traces; a long run must not grow it without end.
constexpr size_t kCaptureLimit = 1 << 20;

bool EchoToStderr()
{
    static const bool echo = std::getenv("TORVANEL_DEBUG") != nullptr;
    return echo;
}

}  // namespace

void DebugOutput(std::string_view text)
{
    std::lock_guard<std::mutex> lock(gSinkMutex);
    if (gCaptured.size() + text.size() > kCaptureLimit)
        gCaptured.clear();
    gCaptured.append(text);
    if (EchoToStderr())
        std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string DebugCaptured()
{
    std::lock_guard<std::mutex> lock(gSinkMutex);
    return gCaptured;
}

void DebugClearCaptured()
{
    std::lock_guard<std::mutex> lock(gSinkMutex);
    gCaptured.clear();
}

}  // namespace plat
