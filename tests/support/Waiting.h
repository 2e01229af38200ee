// Waiting in real time for what another thread or process does. The limit only keeps a broken
// run from hanging: a busy machine (or a sanitized build) may take many times as long as a
// quiet one, so it lies far beyond what any healthy run needs. The pauses between looks are
// real sleeps even under a virtual clock, which plat::SleepMs would only move on.
#pragma once
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace waiting {

inline constexpr std::chrono::seconds kGenerous{120};

// True once done() holds; false when the limit passed first.
template <class Done>
bool Until(Done&& done, std::chrono::milliseconds limit = kGenerous)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether no process runs with that text in its command line (a stand-in launcher's path, say).
// A process that has ended counts as gone, reaped or not. Waiting for this tells that
// whatever it would have written is written, so a test can say what was not done.
inline bool NoneRunning(const std::string& commandPart)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string pid = it->path().filename().string();
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
        std::string command = FileText("/proc/" + pid + "/cmdline");
        for (char& c : command)
            if (c == '\0') c = ' ';
        if (command.find(commandPart) != std::string::npos) return false;
    }
    return true;
}

}  // namespace waiting
