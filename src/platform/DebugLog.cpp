/*
 * Appends each trace to a mutex-guarded string, which starts afresh when a trace would take it
 * past kDebugCaptureLimit. Traces are also copied to stderr when the environment asks for it.
 */
#include "platform/DebugLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace plat {
namespace {

std::mutex gSinkMutex;
std::string gCaptured;

bool EchoToStderr()
{
    // The environment is read once, on the first trace.
    static const bool echo = std::getenv("TORVANEL_DEBUG") != nullptr;
    return echo;
}

}  // namespace

void DebugOutput(std::string_view text)
{
    std::lock_guard<std::mutex> lock(gSinkMutex);
    if (gCaptured.size() + text.size() > kDebugCaptureLimit)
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
